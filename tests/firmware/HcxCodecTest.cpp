/*
 * Tests the HCX codec from the bottom up, so that the first failing test points to the lowest
 * broken part. Digest and block cipher are held to fixed vectors, then a single layer to a fixed
 * text, and last the two-key text to round trips. A round trip alone would pass if encoding and
 * decoding shared the same mistake, which is why the fixed vectors come first. The helpers turn
 * raw bytes into values that can be compared and printed.
 */
#include <gtest/gtest.h>

#include "HexText.h"
#include "firmware/Blowfish.h"
#include "firmware/HcxCodec.h"
#include "firmware/Ripemd256.h"

using namespace fk;

namespace {

QByteArray Hex(const std::uint8_t* p, std::size_t n) {
  return QByteArray(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n)).toHex();
}

// Expects 16 hex digits. The copy is bounded by the decoded input and not by the block, so longer
// text would write past the end; shorter text leaves zeros in the last bytes.
Blowfish::Block BlockOf(const char* hex) {
  const QByteArray b = QByteArray::fromHex(hex);
  Blowfish::Block out{};
  std::copy(b.begin(), b.end(), out.begin());
  return out;
}

// Copies the data, so the result stays valid when a temporary vector is passed in.
QByteArray Bytes(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// 72 and 41 bytes, the lengths HcxKeysTest expects of the build defaults, and each key has bytes
// above 0x7F.
const HcxKeys kKeys{QByteArray(36, 'a') + QByteArray(36, '\xE4'),
                    QByteArray("\x80") + QByteArray(40, 'b')};

}  // namespace

TEST(Ripemd256, knownAnswers) {
  struct Case {
    QByteArray message;
    const char* digest;
  };
  // The 80-byte message spills over the digest's 64-byte block. The million bytes are exactly
  // 15625 blocks, so the padding needs a block of its own.
  const Case cases[] = {
      {"", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
      {"abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
      {"message digest", "87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"},
      {QByteArray("1234567890").repeated(8),
       "06fdcc7a409548aaf91368c06a6275b553e3f099bf0ea4edfd6778df89a890dd"},
      {QByteArray(1000000, 'a'), "ac953744e10e31514c150d4d8d7b677342e33399788296e43ae4850ce4f97978"},
  };
  for (const Case& c : cases) {
    const auto d = Ripemd256(c.message);
    // Only the first 20 bytes are printed, which keeps the million-byte message out of a failure
    // report.
    EXPECT_EQ(Hex(d.data(), d.size()), QByteArray(c.digest)) << c.message.left(20).constData();
  }
}

// Eric Young's vectors, and a 32-byte key (the digest of "abc") checked with OpenSSL.
TEST(BlowfishBlock, knownAnswersBothWays) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  // Key lengths of 8, 24 and 32 bytes share one table, because the length is taken from the
  // decoded hex.
  const Case cases[] = {
      {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
      {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
      {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
      {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
      {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
      {"f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677", "fedcba9876543210", "05044b62fa52d080"},
      {"afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65", "ffffffffffffffff",
       "a349ec493995ba0a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const QByteArray key = QByteArray::fromHex(c.key);
    const Blowfish bf(reinterpret_cast<const std::uint8_t*>(key.constData()),
                      static_cast<std::size_t>(key.size()));
    const auto enc = bf.encrypt(BlockOf(c.plain));
    EXPECT_EQ(Hex(enc.data(), 8), QByteArray(c.cipher));
    // Decryption starts from the table's ciphertext and not from enc, so an encryption error
    // cannot hide or cause a failure here.
    const auto dec = bf.decrypt(BlockOf(c.cipher));
    EXPECT_EQ(Hex(dec.data(), 8), QByteArray(c.plain));
  }
}

// Chaining computed independently (OpenSSL Blowfish blocks, chaining by hand): 21 bytes, so
// two full blocks and a tail of five.
TEST(HcxLayer, knownAnswer) {
  const QByteArray plain = "Flugkreisel-Tool test";
  const QByteArray cipher = "aEMtDfMRuYpMRrIwO5GIJh3DXVps";
  EXPECT_EQ(EncodeHcxLayer(plain, "abc"), cipher);
  EXPECT_EQ(DecodeHcxLayer(cipher, "abc"), plain);
  // A whole-block prefix deciphers on its own to the same bytes.
  EXPECT_EQ(DecodeHcxLayer(QByteArray::fromHex("68432d0df311b98a4c46b2303b918826").toBase64(),
                           "abc"),
            plain.left(16));
}

TEST(HcxLayer, base64BrokenIntoLinesDecodesTheSame) {
  const QByteArray plain = Bytes(test::PatternBytes(200, 3));
  const QByteArray oneLine = EncodeHcxLayer(plain, "key");
  ASSERT_FALSE(oneLine.contains('\n'));
  QByteArray broken;
  // 200 bytes give 268 base64 characters. As 19 is not a multiple of 4, breaks fall inside base64
  // groups, and the last piece has only 2 characters.
  for (qsizetype i = 0; i < oneLine.size(); i += 19) broken += oneLine.mid(i, 19) + "\r\n \t";
  EXPECT_EQ(DecodeHcxLayer(broken, "key"), plain);
  EXPECT_EQ(DecodeHcxLayer(EncodeHcxLayer(plain, "key", true), "key"), plain);
}

TEST(HcxText, roundTripsEveryLength) {
  // Lengths on both sides of the 8-byte block, then 93 bytes (11 blocks and a tail of 5) and a
  // long text of whole blocks.
  for (const std::size_t n : {0u, 1u, 7u, 8u, 9u, 8u * 11 + 5, 65536u}) {
    SCOPED_TRACE(n);
    const QByteArray plain = Bytes(test::PatternBytes(n, static_cast<std::uint32_t>(n)));
    const auto enciphered = EncodeHcxText(plain, kKeys);
    ASSERT_TRUE(enciphered);
    // Empty text has nothing to encipher, so for it only the round trip is required.
    if (n) {
      EXPECT_NE(*enciphered, plain);
    }
    const auto back = DecodeHcxText(*enciphered, kKeys);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, plain);
  }
}

TEST(HcxText, partialBlockIsTheTailXoredWithEncipheredFeedback) {
  // Changing one ciphertext byte of the tail changes only that plaintext byte.
  const QByteArray plain = Bytes(test::PatternBytes(21, 9));
  QByteArray cipher = QByteArray::fromBase64(EncodeHcxLayer(plain, "k"));
  // The ciphertext is as long as the plaintext, with no padding or header. Index 18 is therefore
  // the third byte of the tail, which starts at 16.
  ASSERT_EQ(cipher.size(), 21);
  cipher[18] = static_cast<char>(cipher[18] ^ 0x5A);
  const QByteArray back = DecodeHcxLayer(cipher.toBase64(), "k");
  EXPECT_EQ(back.left(18), plain.left(18));
  // The XOR yields an int and char may be signed, so both sides are brought to the same unsigned
  // type before they are compared.
  EXPECT_EQ(static_cast<std::uint8_t>(back[18]), static_cast<std::uint8_t>(plain[18] ^ 0x5A));
  EXPECT_EQ(back.mid(19), plain.mid(19));
}

TEST(HcxText, layersInTheWrongOrderGiveNoHexText) {
  const QByteArray hex = test::HexFileText({{0, test::PatternBytes(64, 1)}});
  const QByteArray file = *EncodeHcxText(hex, kKeys);
  const HcxKeys swapped{kKeys.key2, kKeys.key1};
  const auto wrong = DecodeHcxText(file, swapped);
  // Decoding with the wrong key order still returns a value; the mistake shows only in the
  // content, so a caller has to look at the text itself.
  ASSERT_TRUE(wrong);
  EXPECT_NE(*wrong, hex);
  // A HEX record starts with a colon. Keys and data are fixed, so the outcome is repeatable,
  // though other keys could produce a leading colon by chance.
  EXPECT_FALSE(wrong->startsWith(':'));
  // The same file with the right order gives the text back, which leaves the key order as the only
  // cause of the difference above.
  EXPECT_EQ(*DecodeHcxText(file, kKeys), hex);
}
