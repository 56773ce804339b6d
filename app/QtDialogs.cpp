#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace fk {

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
                           fk::DlgSave mode, const QString& defaultSuffix) {
  QFileDialog dialog(owner(), caption, dir, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (mode == fk::DlgSave::UpdateInPlace) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDefaultSuffix(defaultSuffix);
#ifndef Q_OS_WIN
  // A desktop's own dialog may ask about the name as typed and get the suffix only after it
  // closed; Qt's asks about the name with the suffix. Windows' dialog adds it itself.
  if (!defaultSuffix.isEmpty()) dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString file = dialog.selectedFiles().constFirst();
  dir = QFileInfo(file).absolutePath();
  return file;
}

}  // namespace fk
