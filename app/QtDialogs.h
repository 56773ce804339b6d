#pragma once
// The dialogs a person answers: Qt's message boxes and file dialogs.
#include <QPointer>
#include <QWidget>

#include "core/Dialogs.h"

namespace fk {

class QtDialogs : public fk::Dialogs {
 public:
  // Boxes and file dialogs open over the active window, or over parent when none is active.
  void setParent(QWidget* parent) { parent_ = parent; }

  fk::DlgAnswer message(const QString& caption, const QString& text, fk::DlgIcon icon,
                        fk::DlgButtons buttons) override;
  int choose(const QString& caption, const QString& text, fk::DlgIcon icon,
             const QStringList& buttons, int defaultButton, int cancelButton) override;
  QString openFile(const QString& caption, QString& dir, const QString& filter) override;
  QString saveFile(const QString& caption, QString& dir, const QString& filter,
                   fk::DlgSave mode = fk::DlgSave::ConfirmReplace,
                   const QString& defaultSuffix = {}) override;

 private:
  QWidget* owner() const;
  QPointer<QWidget> parent_;
};

}  // namespace fk
