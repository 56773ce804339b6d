/*
 * Turns payload bytes into printable board frames and back, three bytes to four characters of six
 * bits each. Sending takes one call, EncodeFrame. Receiving takes two, CheckFrame first and then
 * DecodePayload, because decoding tests neither the check characters nor the range of the others.
 */
#include "FrameCodec.h"

namespace fk {
namespace {
constexpr std::uint8_t kAlphabetBase = 61;  // '=' carries 0, '|' carries 63
constexpr std::uint8_t kStart = '#';
constexpr std::uint8_t kStop = '\r';

// The mask lets callers pass uncut values, as with b2 below. Results lie between 61 and 124, so
// '#' and the carriage return cannot occur inside a group.
inline std::uint8_t Char6(unsigned v) {
  return static_cast<std::uint8_t>((v & 0x3F) + kAlphabetBase);
}
}  // namespace

std::uint32_t EncodeFrame(TxBuffer& tx, std::uint8_t command, std::uint8_t address,
                          const std::uint8_t* payload, std::uint32_t length) {
  // The largest payload fills tx exactly: 3 head characters, 2049 * 4 = 8196, and 3 at the end
  // make 8202.
  if (length > kMaxFramePayload || (length > 0 && payload == nullptr)) return 0;
  std::uint32_t n = 0;
  tx[n++] = kStart;
  tx[n++] = static_cast<std::uint8_t>(address + 'a');
  tx[n++] = command;
  for (std::uint32_t off = 0; off < length; off += 3) {
    const unsigned b0 = payload[off];
    // Missing bytes of the last group go out as 0, so a payload of 4 bytes is decoded as 6.
    const unsigned b1 = off + 1 < length ? payload[off + 1] : 0;
    const unsigned b2 = off + 2 < length ? payload[off + 2] : 0;
    // The bytes 1, 2, 3 become the values 0, 16, 8, 3 and go out as "=ME@".
    tx[n++] = Char6(b0 >> 2);
    tx[n++] = Char6(((b0 & 0x03) << 4) | (b1 >> 4));
    tx[n++] = Char6(((b1 & 0x0F) << 2) | (b2 >> 6));
    tx[n++] = Char6(b2);
  }
  // The sum includes '#'. Command 'R' to address 0 without payload gives 35 + 97 + 82 = 214, so 3
  // and 22 are sent as "@S".
  unsigned sum = 0;
  for (std::uint32_t i = 0; i < n; ++i) sum += tx[i];
  sum %= 4096;
  tx[n++] = Char6(sum / 64);
  tx[n++] = Char6(sum % 64);
  tx[n++] = kStop;
  return n;
}

bool CheckFrame(std::string_view p) {
  const std::size_t len = p.size();
  // With fewer than two characters, p[len - 2] would lie outside the text.
  if (len > kMaxPacketLength || len < 2) return false;
  // The board sums signed characters in 16 bits; keep that, it matters for codes >= 128.
  std::uint16_t sum = kStart;
  for (std::size_t i = 0; i + 2 < len; ++i)
    sum = static_cast<std::uint16_t>(sum + static_cast<std::int8_t>(p[i]));
  const unsigned s = sum & 0x0FFF;
  return static_cast<std::uint8_t>(p[len - 2]) == s / 64 + kAlphabetBase &&
         static_cast<std::uint8_t>(p[len - 1]) == s % 64 + kAlphabetBase;
}

std::uint32_t DecodePayload(std::string_view p, RxPayload& out) {
  if (p.size() < 6) return 0;
  // The division swallows the two check characters: one group makes 2 + 4 + 2 = 8 characters, and
  // (8 - 2) / 4 = 1.
  std::size_t groups = (p.size() - 2) / 4;
  if (groups * 3 > out.size()) groups = out.size() / 3;
  for (std::size_t g = 0; g < groups; ++g) {
    const std::uint8_t a = static_cast<std::uint8_t>(p[2 + 4 * g] - kAlphabetBase);
    const std::uint8_t b = static_cast<std::uint8_t>(p[3 + 4 * g] - kAlphabetBase);
    const std::uint8_t c = static_cast<std::uint8_t>(p[4 + 4 * g] - kAlphabetBase);
    const std::uint8_t d = static_cast<std::uint8_t>(p[5 + 4 * g] - kAlphabetBase);
    out[3 * g] = static_cast<std::uint8_t>((a << 2) | (b >> 4));
    out[3 * g + 1] = static_cast<std::uint8_t>(((b & 0x0F) << 4) | (c >> 2));
    out[3 * g + 2] = static_cast<std::uint8_t>(((c & 0x03) << 6) | d);
  }
  return static_cast<std::uint32_t>(groups * 3);
}

}  // namespace fk
