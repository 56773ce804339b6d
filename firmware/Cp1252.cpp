/*
 * Converts between QString and Windows-1252 bytes, strictly for input that must be exact and with
 * substitutes where something must come out.
 */
#include "firmware/Cp1252.h"

#include <QList>

namespace fk::cp1252 {

std::optional<QByteArray> FromQString(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (const char32_t cp : text.toUcs4()) {
    const auto byte = FromUnicode(cp);
    // One unsuitable character rejects the whole text, so a result has one byte per code point.
    if (!byte || !IsPrintable(*byte)) return std::nullopt;
    out.append(static_cast<char>(*byte));
  }
  return out;
}

QString ToQString(QByteArrayView bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    const char32_t cp = ToUnicode(b);
    // Zero for a non-zero byte marks an unassigned code: 0x81 becomes U+0081, while a real 0 stays
    // 0.
    text += QChar(static_cast<char16_t>(cp != 0 || b == 0 ? cp : b));
  }
  return text;
}

QByteArray FromQStringLossy(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (const char32_t cp : text.toUcs4()) {
    auto byte = FromUnicode(cp);
    // An unassigned code read by ToQString goes back as itself.
    if (!byte && cp >= 0x80 && cp < 0xA0) byte = static_cast<std::uint8_t>(cp);
    out.append(static_cast<char>(byte.value_or('?')));
  }
  return out;
}

}  // namespace fk::cp1252
