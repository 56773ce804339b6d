// .hcx text: any text deciphers without a fault, and enciphering then deciphering gives the
// input back, for the program's keys and for any key string. Before the first input, fixed
// vectors are checked byte for byte both ways: computed apart from the program
// (hcx_vectors.py), they hold the chaining, the key digest and the Base64 form to the
// format itself, which a round trip of the program with itself cannot.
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

// Windows-1252 key strings of the lengths the files use, with characters above 0x7F.
const fk::HcxKeys kVectorKeys{
    "Flugkreisel \xe4\xf6\xfc \x80 !\"#$%&'()*+,-./0123456789:;<=>\x3f@ABCDEFGHIJKLMNOPQRSTUV",
    "\xa7 zweiter Schl\xfcssel, 41 Zeichen lang....."};

void CheckKnownAnswers() {
  FUZZ_CHECK(kVectorKeys.key1.size() == fk::HcxKeys::kKey1Length &&
             kVectorKeys.key2.size() == fk::HcxKeys::kKey2Length);
  struct Layer {
    QByteArray plain;
    QByteArray key;
    QByteArray text;
  };
  // One byte, one whole block, a block and a tail of five, two blocks and five, eight blocks
  // under the digest of the empty key.
  const Layer layers[] = {
      {"F", "abc", "8g=="},
      {"Flugkrei", "abc", "aEMtDfMRuYo="},
      {"Flugkreisel-T", kVectorKeys.key1, "RLBu+WItfNAupvPUtA=="},
      {"\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6\xf5\xf4\xf3\xf2\xf1\xf0\xef\xee\xed\xec\xeb",
       kVectorKeys.key2, "qfaucpidChPF5Ao8t+y7hoArBrjv"},
      {QByteArray(64, 'x'), "",
       "hP0coqWzPgI2wvv30c6TX4h+53870nmKxvSuU3CVcnOQzoMH2tEwJTRwuUeR/wNZZOuGq3s3wMvqavO/DWshLg=="},
  };
  for (const Layer& v : layers) {
    FUZZ_CHECK(fk::EncodeHcxLayer(v.plain, v.key) == v.text);
    FUZZ_CHECK(fk::DecodeHcxLayer(v.text, v.key) == v.plain);
  }
  FUZZ_CHECK(fk::EncodeHcxLayer({}, "abc").isEmpty() && fk::DecodeHcxLayer({}, "abc").isEmpty());

  // A whole file: the second key's layer inside the first's, which is broken into lines of 76.
  const QByteArray hex =
      ":100000000C9434000C9451000C9451000C94510049\r\n:040010001122334442\r\n:00000001FF\r\n";
  const QByteArray file =
      "X5qtVNFo1H2+aFGktHNMr66RRkyh9ukeRtvXtS/8lNffPxREbeJBsW9oi56idRbHrw4SYw/KzMfK\n"
      "9x6PL5PMG+124MwKcKco8IbLiAF1nt0PZHVHpQ9SUtJMXvUzNJU2F/bMy3a/z3z65QQv\n";
  FUZZ_CHECK(fk::EncodeHcxText(hex, kVectorKeys) == file);
  FUZZ_CHECK(fk::DecodeHcxText(file, kVectorKeys) == hex);
  // Line ends and blanks of another system are skipped.
  QByteArray spread = file;
  spread.replace('\n', "\r\n \t");
  FUZZ_CHECK(fk::DecodeHcxText(spread, kVectorKeys) == hex);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CheckKnownAnswers();
  return 0;
}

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
