/*
 * Turns HEX text into HCX text and back by running two layers, each with its own key string.
 * Decoding a layer undoes Base64, then deciphers the blocks and XORs them with a running feedback;
 * encoding does the reverse. The feedback starts as the enciphered all-ones block and takes in
 * each ciphertext block by XOR, so a block depends on all ciphertext before it. Lengths are kept
 * by the cipher, as a short tail is XORed instead of padded.
 */
#include "firmware/HcxCodec.h"

#include <cryptopp/base64.h>

#include <cstring>
#include <exception>

#include "firmware/Blowfish.h"
#include "firmware/Ripemd256.h"

namespace fk {

namespace {

using Block = Blowfish::Block;

const CryptoPP::byte* Data(const QByteArray& a) {
  return reinterpret_cast<const CryptoPP::byte*>(a.constData());
}

// Call after MessageEnd, since the filter may hold back output until then.
QByteArray Drain(CryptoPP::BufferedTransformation& filter) {
  QByteArray out;
  out.resize(static_cast<qsizetype>(filter.MaxRetrievable()));
  filter.Get(reinterpret_cast<CryptoPP::byte*>(out.data()), static_cast<std::size_t>(out.size()));
  return out;
}

QByteArray Base64Decode(const QByteArray& text) {
  // Straight into the result: every 4 characters give at most 3 bytes.
  QByteArray out(text.size() / 4 * 3 + 3, Qt::Uninitialized);
  auto* sink = new CryptoPP::ArraySink(reinterpret_cast<CryptoPP::byte*>(out.data()),
                                       static_cast<std::size_t>(out.size()));
  CryptoPP::Base64Decoder decoder(sink);  // owns the sink
  decoder.Put(Data(text), static_cast<std::size_t>(text.size()));
  decoder.MessageEnd();
  // sink may be read here because the decoder that owns it is still alive.
  out.truncate(static_cast<qsizetype>(sink->TotalPutLength()));
  return out;
}

QByteArray Base64Encode(const QByteArray& data, bool lineBreaks) {
  CryptoPP::Base64Encoder encoder(nullptr, lineBreaks, 76);
  encoder.Put(Data(data), static_cast<std::size_t>(data.size()));
  encoder.MessageEnd();
  return Drain(encoder);
}

// The digest has 32 bytes, within the 4 to 56 that Blowfish accepts, whatever the length of the
// key string. Blowfish cannot be copied, so it is built directly in the return statement.
Blowfish KeyedCipher(const QByteArray& keyString) {
  const Ripemd256Digest key = Ripemd256(keyString);
  return Blowfish(key.data(), key.size());
}

Block StartValue(const Blowfish& cipher) {
  Block ones;
  ones.fill(0xFF);
  return cipher.encrypt(ones);
}

void XorInto(std::uint8_t* target, const std::uint8_t* with, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) target[i] ^= with[i];
}

void XorBlock(std::uint8_t* target, const std::uint8_t* with) {
  // memcpy avoids unaligned access, and byte order does not matter for XOR.
  std::uint64_t a, b;
  std::memcpy(&a, target, 8);
  std::memcpy(&b, with, 8);
  a ^= b;
  std::memcpy(target, &a, 8);
}

// A final block of 1..7 bytes is XORed with the enciphered feedback, both ways.
void XorTail(const Blowfish& cipher, const Block& feedback, std::uint8_t* tail, std::size_t n) {
  const Block pad = cipher.encrypt(feedback);
  XorInto(tail, pad.data(), n);
}

}  // namespace

QByteArray DecodeHcxLayer(const QByteArray& text, const QByteArray& keyString) {
  if (text.isEmpty()) return {};
  const QByteArray cipherText = Base64Decode(text);
  const Blowfish cipher = KeyedCipher(keyString);
  Block feedback = StartValue(cipher);

  const auto* c = Data(cipherText);
  const std::size_t blocks = static_cast<std::size_t>(cipherText.size()) / 8;
  QByteArray plain(cipherText.size(), Qt::Uninitialized);
  auto* p = reinterpret_cast<std::uint8_t*>(plain.data());
  // The feedback depends on the ciphertext only, so the blocks are deciphered in one go.
  cipher.decryptBlocks(c, p, blocks);
  for (std::size_t b = 0; b < blocks; ++b) {
    // The feedback must be used before this block's ciphertext is mixed in. It reads c, so the
    // plain bytes need a buffer of their own.
    XorBlock(p + 8 * b, feedback.data());
    XorBlock(feedback.data(), c + 8 * b);
  }
  // For 20 bytes there are 2 whole blocks, and the last 4 bytes at offset 16 are the tail.
  const std::size_t tail = static_cast<std::size_t>(cipherText.size()) % 8;
  if (tail) {
    std::memcpy(p + 8 * blocks, c + 8 * blocks, tail);
    XorTail(cipher, feedback, p + 8 * blocks, tail);
  }
  return plain;
}

QByteArray EncodeHcxLayer(const QByteArray& plain, const QByteArray& keyString, bool lineBreaks) {
  if (plain.isEmpty()) return {};
  const Blowfish cipher = KeyedCipher(keyString);
  Block feedback = StartValue(cipher);

  // data() detaches this copy, so working in place leaves the caller's plain text untouched.
  QByteArray cipherText = plain;
  auto* c = reinterpret_cast<std::uint8_t*>(cipherText.data());
  const std::size_t blocks = static_cast<std::size_t>(plain.size()) / 8;
  // Unlike decoding, this must go block by block: the next feedback needs the ciphertext just
  // made.
  for (std::size_t b = 0; b < blocks; ++b) {
    std::uint8_t* block = c + 8 * b;
    XorBlock(block, feedback.data());
    cipher.encryptBlocks(block, block, 1);
    XorBlock(feedback.data(), block);
  }
  const std::size_t tail = static_cast<std::size_t>(plain.size()) % 8;
  if (tail) XorTail(cipher, feedback, c + 8 * blocks, tail);
  return Base64Encode(cipherText, lineBreaks);
}

std::optional<QByteArray> DecodeHcxText(const QByteArray& text, const HcxKeys& keys) {
  try {
    // The layers come off in reverse order: encoding applies key2 first and key1 last, so key1 is
    // removed first.
    return DecodeHcxLayer(DecodeHcxLayer(text, keys.key1), keys.key2);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<QByteArray> EncodeHcxText(const QByteArray& hexText, const HcxKeys& keys) {
  try {
    // Only the outer layer is broken into lines; the inner Base64 text is input to the second
    // cipher and stays in one piece.
    return EncodeHcxLayer(EncodeHcxLayer(hexText, keys.key2), keys.key1, true);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace fk
