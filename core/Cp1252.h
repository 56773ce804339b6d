#pragma once
// Windows-1252 text, one byte per character: the board's texts, our text files, key strings
// and firmware files use this code page. Qt has no converter for it without ICU. It differs
// from Latin-1 only in 0x80..0x9F, where five codes (0x81, 0x8D, 0x8F, 0x90, 0x9D) have no
// character; each user names what they become. Constexpr so that the key strings of the
// build are checked when compiling.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace fk::cp1252 {

enum class Unassigned : std::uint8_t {
  Missing,      // no character: never printable, no character has the code
  AsLatin1,     // the control character of the same number, both ways
  Replacement,  // U+FFFD when reading; nothing is written for it
};

// Unicode code points of 0x80..0x9F; 0 marks the five unassigned bytes.
inline constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr bool IsUnassigned(std::uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] == 0;
}

// Code point of a byte; 0 for an unassigned one under Missing.
constexpr char32_t ToUnicode(std::uint8_t byte, Unassigned rule) {
  if (IsUnassigned(byte)) {
    switch (rule) {
      case Unassigned::Missing: return 0;
      case Unassigned::AsLatin1: return byte;
      case Unassigned::Replacement: return 0xFFFD;
    }
  }
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

// Byte of a code point, if the code page (under the rule) has it.
constexpr std::optional<std::uint8_t> FromUnicode(char32_t cp, Unassigned rule) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<std::uint8_t>(cp);
  if (cp < 0xA0 && rule == Unassigned::AsLatin1 && IsUnassigned(static_cast<std::uint8_t>(cp)))
    return static_cast<std::uint8_t>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] != 0 && kHighControls[i] == cp) return static_cast<std::uint8_t>(0x80 + i);
  return std::nullopt;
}

// A character to show: no control code, no unassigned byte.
constexpr bool IsPrintable(std::uint8_t byte) {
  return byte >= 0x20 && byte != 0x7F && ToUnicode(byte, Unassigned::Missing) != 0;
}

template <std::size_t N>
struct Converted {
  std::array<char, N> bytes{};
  std::size_t length = 0;
  bool ok = true;  // valid UTF-8, every character in the code page and printable
};

// UTF-8 text (as a string literal, terminator included in N) to Windows-1252 bytes.
template <std::size_t N>
constexpr Converted<N> FromUtf8Literal(const char (&utf8)[N]) {
  Converted<N> out;
  std::size_t i = 0;
  while (i + 1 < N) {
    const auto b0 = static_cast<std::uint8_t>(utf8[i]);
    const int extra = b0 < 0x80             ? 0
                      : (b0 & 0xE0) == 0xC0 ? 1
                      : (b0 & 0xF0) == 0xE0 ? 2
                      : (b0 & 0xF8) == 0xF0 ? 3
                                            : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= N - 1) {
      out.ok = false;
      return out;
    }
    char32_t cp = extra == 0 ? b0 : b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<std::uint8_t>(utf8[i + k]);
      if ((b & 0xC0) != 0x80) {
        out.ok = false;
        return out;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    const auto byte = FromUnicode(cp, Unassigned::Missing);
    if (!byte || !IsPrintable(*byte)) {
      out.ok = false;
      return out;
    }
    out.bytes[out.length++] = static_cast<char>(*byte);
  }
  return out;
}

// QString to Windows-1252 bytes; nullopt when a character is missing from the code page or
// is not printable.
std::optional<QByteArray> FromQString(const QString& text);

// One byte as a character.
inline QChar CharOf(std::uint8_t byte, Unassigned rule) {
  return QChar(static_cast<char16_t>(ToUnicode(byte, rule)));
}

QString Decode(const QByteArray& bytes, Unassigned rule);
// Characters without a code become missing.
QByteArray Encode(const QString& text, Unassigned rule, char missing = '?');

}  // namespace fk::cp1252

namespace fk {

inline QChar FromCp1252(std::uint8_t code) {
  return cp1252::CharOf(code, cp1252::Unassigned::AsLatin1);
}
// Characters without a code become '?'.
inline std::uint8_t ToCp1252(QChar ch) {
  return cp1252::FromUnicode(ch.unicode(), cp1252::Unassigned::AsLatin1).value_or('?');
}
inline QString DecodeCp1252(const QByteArray& bytes) {
  return cp1252::Decode(bytes, cp1252::Unassigned::AsLatin1);
}
inline QByteArray EncodeCp1252(const QString& text) {
  return cp1252::Encode(text, cp1252::Unassigned::AsLatin1);
}

}  // namespace fk
