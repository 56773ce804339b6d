/*
 * Answers the commands' dialogs without asking and prints plain Ok boxes through the terminal.
 */
#include "ConsoleDialogs.h"

#include "ConsoleTerminal.h"

namespace fk::cli {

DlgAnswer ConsoleDialogs::message(const QString& caption, const QString& text, DlgIcon,
                                  DlgButtons buttons) {
  // Questions are answered without printing their text.
  if (buttons != DlgButtons::Ok) return DlgAnswer::Yes;
  QString oneLine = text;
  oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
  terminal_.printError(caption + QStringLiteral(": ") + oneLine.simplified());
  return DlgAnswer::Ok;
}

}  // namespace fk::cli
