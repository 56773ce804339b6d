#include "TerminalKeys.h"

#include "core/Cp1252.h"

namespace fk {

QByteArray TerminalKeyBytes(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  // Not every platform turns Ctrl+letter into its control character.
  if ((modifiers & Qt::ControlModifier) && key >= Qt::Key_At && key <= Qt::Key_Underscore)
    return QByteArray(1, char(key - Qt::Key_At));
  // The board's code page, as the terminal shows it.
  QByteArray bytes;
  for (QChar ch : text)
    if (const auto byte = cp1252::FromUnicode(ch.unicode(), cp1252::Unassigned::Replacement))
      bytes.append(static_cast<char>(*byte));
  return bytes;
}

}  // namespace fk
