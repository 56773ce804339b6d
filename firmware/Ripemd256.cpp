/*
 * Hashes a byte array in one Crypto++ call; the static assertion ties the 32-byte result type to
 * the library's digest size.
 */
#include "firmware/Ripemd256.h"

#include <cryptopp/ripemd.h>

namespace fk {

Ripemd256Digest Ripemd256(const QByteArray& data) {
  static_assert(CryptoPP::RIPEMD256::DIGESTSIZE == std::tuple_size_v<Ripemd256Digest>);
  Ripemd256Digest digest{};
  CryptoPP::RIPEMD256 hash;
  hash.CalculateDigest(digest.data(), reinterpret_cast<const CryptoPP::byte*>(data.constData()),
                       static_cast<std::size_t>(data.size()));
  return digest;
}

}  // namespace fk
