#pragma once
// --encode-hcx IN.hex OUT.hcx: enciphers an Intel HEX file for distribution, with the key
// strings the program itself decodes with.
#include <QString>

#include "firmware/HcxKeys.h"

namespace fk::cli {

// Exit code: 0 when OUT was written; otherwise 1, with the reason on standard error.
int EncodeHcxCommand(const QString& inPath, const QString& outPath, const HcxKeys& keys);

}  // namespace fk::cli
