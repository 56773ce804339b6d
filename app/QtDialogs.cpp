/*
 * Shows modal message boxes and file dialogs and turns what the user did into the answers of the
 * Dialogs interface. Each call looks up its owner window afresh and blocks until the dialog
 * closes. The file dialogs start in the folder given by dir and write the chosen file's folder
 * back to it, so a caller that keeps dir starts there next time.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace fk {

// A modal widget comes first, so a box raised from inside another dialog opens over that dialog.
// parent_ reads null once its widget is destroyed, and the dialog then has no parent.
QWidget* QtDialogs::owner() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return parent_;
}

namespace {
QMessageBox::Icon QtIcon(fk::DlgIcon icon) {
  switch (icon) {
    case fk::DlgIcon::Error: return QMessageBox::Critical;
    case fk::DlgIcon::Warning: return QMessageBox::Warning;
    case fk::DlgIcon::Question: return QMessageBox::Question;
    case fk::DlgIcon::Information: return QMessageBox::Information;
    case fk::DlgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}
}  // namespace

fk::DlgAnswer QtDialogs::message(const QString& caption, const QString& text, fk::DlgIcon icon,
                                 fk::DlgButtons buttons) {
  const QMessageBox::Icon qtIcon = QtIcon(icon);
  const bool yesNo = buttons != fk::DlgButtons::Ok;
  QMessageBox box(qtIcon, caption, text,
                  yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, owner());
  if (yesNo)
    box.setDefaultButton(buttons == fk::DlgButtons::YesNoDefaultNo ? QMessageBox::No
                                                                   : QMessageBox::Yes);
  const int answer = box.exec();
  if (!yesNo) return fk::DlgAnswer::Ok;
  // Escape on a yes/no box ends as No, since Qt takes the No button as its escape button.
  return answer == QMessageBox::Yes ? fk::DlgAnswer::Yes : fk::DlgAnswer::No;
}

int QtDialogs::choose(const QString& caption, const QString& text, fk::DlgIcon icon,
                      const QStringList& buttons, int defaultButton, int cancelButton) {
  QMessageBox box(QtIcon(icon), caption, text, QMessageBox::NoButton, owner());
  QList<QAbstractButton*> added;
  // added keeps the order of buttons, so a position in it is also the answer. With several
  // buttons, ActionRole does not tell Qt which one Escape means; cancelButton does.
  for (const QString& b : buttons) added << box.addButton(b, QMessageBox::ActionRole);
  if (defaultButton >= 0 && defaultButton < added.size())
    box.setDefaultButton(qobject_cast<QPushButton*>(added[defaultButton]));
  if (cancelButton >= 0 && cancelButton < added.size()) box.setEscapeButton(added[cancelButton]);
  box.exec();
  // indexOf gives -1 when no listed button was clicked, and cancelButton is then returned as
  // passed, even if it is outside the list.
  const int chosen = int(added.indexOf(box.clickedButton()));
  return chosen >= 0 ? chosen : cancelButton;
}

QString QtDialogs::openFile(const QString& caption, QString& dir, const QString& filter) {
  const QString file = QFileDialog::getOpenFileName(owner(), caption, dir, filter);
  // Cancelling gives an empty name and leaves dir as it was.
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
