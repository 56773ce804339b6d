// .hcx text: any text deciphers without a fault, and enciphering then deciphering gives the
// input back, for the program's keys and for any key string.
//
// Input: the first byte n takes the next n bytes (at most 80) as a key string for the
// single-layer round trip; the rest is the text.
#include <cstdint>

#include "FuzzCheck.h"
#include "firmware/HcxCodec.h"

namespace {

const fk::HcxKeys g_keys = fk::HcxKeys::BuildDefaults();

bool Base64Only(const QByteArray& text) {
  for (const char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '/' || c == '=' || c == '\n';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));

  const auto decoded = fk::DecodeHcxText(all, g_keys);
  FUZZ_CHECK(decoded.has_value());
  FUZZ_CHECK(decoded->size() <= all.size());

  const auto file = fk::EncodeHcxText(all, g_keys);
  FUZZ_CHECK(file.has_value() && Base64Only(*file));
  const auto back = fk::DecodeHcxText(*file, g_keys);
  FUZZ_CHECK(back.has_value() && *back == all);

  if (size < 1) return 0;
  const qsizetype keyLength = std::min<qsizetype>(data[0] % 81, all.size() - 1);
  const QByteArray key = all.mid(1, keyLength);
  const QByteArray text = all.mid(1 + keyLength);
  for (const bool lineBreaks : {false, true}) {
    const QByteArray layer = fk::EncodeHcxLayer(text, key, lineBreaks);
    FUZZ_CHECK(Base64Only(layer));
    FUZZ_CHECK(fk::DecodeHcxLayer(layer, key) == text);
  }
  return 0;
}
