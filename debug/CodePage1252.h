#pragma once
// The debug window's texts (the board's display lines, the legend file) in Windows-1252; the
// five unassigned codes stand for themselves, so that they survive a round trip.
#include "link/Cp1252.h"

namespace fk {

inline QChar FromCp1252(std::uint8_t code) { return cp1252::CharOf(code, cp1252::Unassigned::AsLatin1); }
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
