#pragma once
// Raw Blowfish blocks (Crypto++): 8 bytes, halves big-endian. The chaining of .hcx files is
// built on top of this in HcxCodec.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace fk {

class Blowfish {
 public:
  using Block = std::array<std::uint8_t, 8>;

  // key: 4 to 56 bytes, expanded by the standard key schedule.
  Blowfish(const std::uint8_t* key, std::size_t length);
  ~Blowfish();
  Blowfish(const Blowfish&) = delete;
  Blowfish& operator=(const Blowfish&) = delete;

  Block encrypt(const Block& plain) const;
  Block decrypt(const Block& cipher) const;
  // blocks consecutive 8-byte blocks, each on its own (in and out may be the same).
  void encryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const;
  void decryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fk
