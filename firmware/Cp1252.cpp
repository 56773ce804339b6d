#include "firmware/Cp1252.h"

#include <QList>

namespace fk::cp1252 {

std::optional<QByteArray> FromQString(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (const char32_t cp : text.toUcs4()) {
    const auto byte = FromUnicode(cp);
    if (!byte || !IsPrintable(*byte)) return std::nullopt;
    out.append(static_cast<char>(*byte));
  }
  return out;
}

}  // namespace fk::cp1252
