#pragma once
// .hcx files: Intel HEX text enciphered twice. Each layer is Base64 over Blowfish in the
// chaining used by these files; the Blowfish key is the RIPEMD-256 digest of a key string.
#include <QByteArray>
#include <optional>

#include "firmware/HcxKeys.h"

namespace fk {

// One layer: Base64 text (characters outside the alphabet are skipped) to plain bytes.
QByteArray DecodeHcxLayer(const QByteArray& text, const QByteArray& keyString);
// Its inverse; the Base64 text is padded with '=' and broken into lines when lineBreaks.
QByteArray EncodeHcxLayer(const QByteArray& plain, const QByteArray& keyString,
                          bool lineBreaks = false);

// File text to Intel HEX text. nullopt only when the decoding itself fails (memory, library
// error); a wrong key or a damaged file gives meaningless text instead.
std::optional<QByteArray> DecodeHcxText(const QByteArray& text, const HcxKeys& keys);
// Intel HEX text to file text, so that DecodeHcxText gives it back.
std::optional<QByteArray> EncodeHcxText(const QByteArray& hexText, const HcxKeys& keys);

}  // namespace fk
