#pragma once
// Dialogs of the headless commands: nothing is asked. Questions are answered Yes (running the
// command was the confirmation); boxes are printed to standard error.
#include "core/Dialogs.h"

namespace fk::cli {

class ConsoleTerminal;

class ConsoleDialogs : public Dialogs {
 public:
  explicit ConsoleDialogs(ConsoleTerminal& terminal) : terminal_(terminal) {}
  DlgAnswer message(const QString& caption, const QString& text, DlgIcon icon,
                    DlgButtons buttons) override;
  QString openFile(const QString&, QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, QString&, const QString&, DlgSave = DlgSave::ConfirmReplace,
                   const QString& = {}) override {
    return {};
  }

 private:
  ConsoleTerminal& terminal_;
};

}  // namespace fk::cli
