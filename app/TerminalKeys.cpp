#include "TerminalKeys.h"

#include "debug/CodePage1252.h"

namespace fk {

QByteArray TerminalKeyBytes(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  // Not every platform turns Ctrl+letter into its control character.
  if ((modifiers & Qt::ControlModifier) && key >= Qt::Key_At && key <= Qt::Key_Underscore)
    return QByteArray(1, char(key - Qt::Key_At));
  QByteArray bytes;
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    // The 8-bit control codes are no characters to type.
    if (u >= 0x80 && u < 0xA0) continue;
    const std::uint8_t b = ToCp1252(ch);
    if (b != '?' || u == u'?') bytes.append(char(b));
  }
  return bytes;
}

}  // namespace fk
