#pragma once
// The board's texts and our text files use the Windows 8-bit code page 1252. Qt has no
// converter for it without ICU, so the 32 codes where it differs from Latin-1 live here.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>

namespace fk {

QChar FromCp1252(std::uint8_t code);
// Characters without a code become '?'.
std::uint8_t ToCp1252(QChar ch);

QString DecodeCp1252(const QByteArray& bytes);
QByteArray EncodeCp1252(const QString& text);

}  // namespace fk
