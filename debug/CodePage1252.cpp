/*
 * Converts between bytes and text one code at a time: codes outside 0x80..0x9F equal their Unicode
 * values, and those inside go through one table in both directions.
 */
#include "CodePage1252.h"

#include <array>

namespace fk {
namespace {
// 0x80..0x9F; 0 marks the five codes that are unassigned (shown as themselves).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QChar FromCp1252(std::uint8_t code) {
  if (code >= 0x80 && code < 0xA0 && kHigh[code - 0x80] != 0) return QChar(kHigh[code - 0x80]);
  return QChar(char16_t(code));
}

std::uint8_t ToCp1252(QChar ch) {
  const char16_t u = ch.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<std::uint8_t>(u);
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    // U+20AC matches entry 0 and gives 0x80; U+0081 meets the 0 at entry 1 and gives 0x81. U+0080
    // matches neither way and ends as '?'.
    if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i)) return static_cast<std::uint8_t>(0x80 + i);
  }
  return '?';
}

QString DecodeCp1252(const QByteArray& bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i)
    text[i] = FromCp1252(static_cast<std::uint8_t>(bytes[i]));
  return text;
}

// Works on UTF-16 units, so a character stored as a surrogate pair becomes two question marks.
QByteArray EncodeCp1252(const QString& text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>(ToCp1252(text[i]));
  return bytes;
}

}  // namespace fk
