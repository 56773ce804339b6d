/*
 * Wraps the Crypto++ cipher behind a private struct, so users of the header do not need the
 * library's headers. Both directions are keyed once at construction and reused by the const
 * methods.
 */
#include "firmware/Blowfish.h"

#include <cryptopp/blowfish.h>

namespace fk {

struct Blowfish::Impl {
  Impl(const std::uint8_t* key, std::size_t length) : enc(key, length), dec(key, length) {}
  CryptoPP::BlowfishEncryption enc;
  CryptoPP::BlowfishDecryption dec;
};

Blowfish::Blowfish(const std::uint8_t* key, std::size_t length)
    : impl_(std::make_unique<Impl>(key, length)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
Blowfish::~Blowfish() = default;

Blowfish::Block Blowfish::encrypt(const Block& plain) const {
  Block out{};
  impl_->enc.ProcessBlock(plain.data(), out.data());
  return out;
}

Blowfish::Block Blowfish::decrypt(const Block& cipher) const {
  Block out{};
  impl_->dec.ProcessBlock(cipher.data(), out.data());
  return out;
}

void Blowfish::encryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const {
  // The null second argument means no XOR with other data: blocks stay independent, and chaining
  // is left to the caller.
  if (blocks) impl_->enc.AdvancedProcessBlocks(in, nullptr, out, blocks * 8, 0);
}

void Blowfish::decryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const {
  if (blocks) impl_->dec.AdvancedProcessBlocks(in, nullptr, out, blocks * 8, 0);
}

}  // namespace fk
