#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

QWidget* QtDialogs::owner() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return parent_;
}

fk::DlgAnswer QtDialogs::message(const QString& caption, const QString& text, fk::DlgIcon icon,
                                 fk::DlgButtons buttons) {
  QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
  switch (icon) {
    case fk::DlgIcon::Error: qtIcon = QMessageBox::Critical; break;
    case fk::DlgIcon::Warning: qtIcon = QMessageBox::Warning; break;
    case fk::DlgIcon::Question: qtIcon = QMessageBox::Question; break;
    case fk::DlgIcon::Information: qtIcon = QMessageBox::Information; break;
    case fk::DlgIcon::None: break;
  }
  const bool yesNo = buttons != fk::DlgButtons::Ok;
  QMessageBox box(qtIcon, caption, text,
                  yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, owner());
  if (yesNo)
    box.setDefaultButton(buttons == fk::DlgButtons::YesNoDefaultNo ? QMessageBox::No
                                                                   : QMessageBox::Yes);
  const int answer = box.exec();
  if (!yesNo) return fk::DlgAnswer::Ok;
  return answer == QMessageBox::Yes ? fk::DlgAnswer::Yes : fk::DlgAnswer::No;
}

QString QtDialogs::openFile(const QString& caption, QString& dir, const QString& filter) {
  const QString file = QFileDialog::getOpenFileName(owner(), caption, dir, filter);
  if (!file.isEmpty()) dir = QFileInfo(file).absolutePath();
  return file;
}

QString QtDialogs::saveFile(const QString& caption, QString& dir, const QString& filter,
                           fk::DlgSave mode) {
  QFileDialog::Options options;
  if (mode == fk::DlgSave::UpdateInPlace) options |= QFileDialog::DontConfirmOverwrite;
  const QString file = QFileDialog::getSaveFileName(owner(), caption, dir, filter, nullptr, options);
  if (!file.isEmpty()) dir = QFileInfo(file).absolutePath();
  return file;
}
