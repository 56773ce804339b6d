/*
 * Converts whole strings to and from Windows-1252: FromQString rejects the entire text at the
 * first unprintable or unmappable character, while Encode substitutes and carries on.
 */
#include "Cp1252.h"

#include <QList>

namespace fk::cp1252 {

std::optional<QByteArray> FromQString(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (const char32_t cp : text.toUcs4()) {
    const auto byte = FromUnicode(cp, Unassigned::Missing);
    if (!byte || !IsPrintable(*byte)) return std::nullopt;
    out.append(static_cast<char>(*byte));
  }
  return out;
}

QString Decode(const QByteArray& bytes, Unassigned rule) {
  QString text(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i)
    text[i] = CharOf(static_cast<std::uint8_t>(bytes[i]), rule);
  return text;
}

QByteArray Encode(const QString& text, Unassigned rule, char missing) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  // Goes by UTF-16 unit, so a character above U+FFFF becomes two missing bytes, and the sizes stay
  // equal.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto byte = FromUnicode(text[i].unicode(), rule);
    bytes[i] = byte ? static_cast<char>(*byte) : missing;
  }
  return bytes;
}

}  // namespace fk::cp1252
