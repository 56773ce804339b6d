#include "ParameterSet.h"

#include "core/Cp1252.h"

namespace fk {

QString ParameterSet::name() const {
  std::size_t n = 0;
  while (n < kNameLength && bytes[Name + n] != 0) ++n;
  return cp1252::Decode(QByteArray(reinterpret_cast<const char*>(bytes.data() + Name), qsizetype(n)),
                        cp1252::Unassigned::AsLatin1);
}

void ParameterSet::setName(const QString& text) {
  QByteArray encoded = cp1252::Encode(text, cp1252::Unassigned::AsLatin1);
  // A zero ends the name; whatever follows it is not part of it.
  if (const qsizetype zero = encoded.indexOf('\0'); zero >= 0) encoded.truncate(zero);
  for (std::size_t i = 0; i < kNameLength; ++i)
    bytes[Name + i] = i < std::size_t(encoded.size()) ? std::uint8_t(encoded[qsizetype(i)]) : 0;
  bytes[NameEnd] = 0;
}

}  // namespace fk
