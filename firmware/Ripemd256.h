#pragma once
// RIPEMD-256 digest (Crypto++), the key derivation of .hcx files.
#include <QByteArray>
#include <array>
#include <cstdint>

namespace fk {

using Ripemd256Digest = std::array<std::uint8_t, 32>;

Ripemd256Digest Ripemd256(const QByteArray& data);

}  // namespace fk
