/*
 * Checks the text framing of the serial link: encoding a command into '#', address, command,
 * payload groups, two check characters and CR, then checking and decoding what comes back. Encode
 * drives the real encoder, while ValidPacket works out the check characters on its own, so packets
 * can be tested without relying on the encoder. CheckFrame and DecodePayload take the packet
 * without '#' and CR. They are separate steps: decoding does not verify the sum.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/FrameCodec.h"

using namespace fk;

namespace {

std::string Encode(char cmd, std::uint8_t addr, std::vector<std::uint8_t> payload) {
  TxBuffer tx{};
  const auto n = EncodeFrame(tx, static_cast<std::uint8_t>(cmd), addr, payload.data(),
                             static_cast<std::uint32_t>(payload.size()));
  return std::string(reinterpret_cast<const char*>(tx.data()), n);
}

// A valid packet body (no '#', no CR) of the given length, made of 7-bit characters.
std::string ValidPacket(std::size_t length) {
  // Two places are left for the check characters appended below, so length counts them and must
  // not be less than 2.
  std::string body(length - 2, 'M');
  if (length >= 2) body[0] = 'a';
  if (length >= 2 && length > 2) body[1] = 'D';
  // The sum starts at '#', because the start character counts although the body leaves it out.
  unsigned s = '#';
  for (char c : body) s += static_cast<unsigned char>(c);
  s %= 4096;
  // The sum's upper and lower six bits each become one character from '=' (61) upward. For length
  // 10 the sum is 35 + 97 + 68 + 6 * 77 = 662, which gives 10 and 22, so "GS".
  body += static_cast<char>(s / 64 + 61);
  body += static_cast<char>(s % 64 + 61);
  return body;
}

}  // namespace

struct EncodeCase {
  const char* name;
  char cmd;
  std::uint8_t addr;
  std::vector<std::uint8_t> payload;
  std::string wire;
};

TEST(FrameCodec, encodesKnownFrames) {
  // Each group of three bytes becomes four characters of six bits, and missing bytes count as
  // zero. 0xFF alone splits into 63, 48, 0, 0 and so reads "|m==".
  const std::vector<EncodeCase> cases = {
      {"reset", 'R', 0, {}, std::string("#aR\x40\x53\r")},
      {"one byte padded", 'q', 1, {0xFF}, "#bq|m==FV\r"},
      {"two bytes padded", 'h', 0, {0x00, 0x05}, "#ah==Q=Dq\r"},
      {"address wraps to 8 bits",
       'v',
       200,
       {},
       std::string("#") + char(0x61 + 200) + "v" + char((('#' + 0x29 + 'v') % 4096) / 64 + 61) +
           char((('#' + 0x29 + 'v') % 4096) % 64 + 61) + "\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(Encode(c.cmd, c.addr, c.payload), c.wire) << c.name;
}

TEST(FrameCodec, roundTripsEveryByteValueAndLength) {
  std::vector<std::uint8_t> payload(256);
  for (int i = 0; i < 256; ++i) payload[i] = static_cast<std::uint8_t>(255 - i);
  for (std::size_t len : {0u, 1u, 2u, 3u, 4u, 65u, 66u, 147u}) {
    std::vector<std::uint8_t> part(payload.begin(), payload.begin() + len);
    const std::string wire = Encode('D', 3, part);
    // Six characters surround the groups: '#', address, command, two check characters and CR. Four
    // bytes need two groups, so 14 characters in all.
    ASSERT_EQ(wire.size(), 6 + 4 * ((len + 2) / 3)) << len;
    const std::string_view packet(wire.data() + 1, wire.size() - 2);
    EXPECT_TRUE(CheckFrame(packet)) << len;
    RxPayload out{};
    EXPECT_EQ(DecodePayload(packet, out), 3 * ((len + 2) / 3)) << len;
    for (std::size_t i = 0; i < len; ++i) ASSERT_EQ(out[i], part[i]) << len << " at " << i;
    // The frame carries no exact length, so the decoder reports whole groups: 65 bytes come back
    // as 66, the last one zero.
    for (std::size_t i = len; i < 3 * ((len + 2) / 3); ++i) EXPECT_EQ(out[i], 0) << "padding";
  }
}

TEST(FrameCodec, refusesPayloadThatWouldOverflowTxBuffer) {
  std::vector<std::uint8_t> big(kMaxFramePayload + 1, 0x55);
  TxBuffer tx{};
  EXPECT_EQ(EncodeFrame(tx, 'l', 0, big.data(), kMaxFramePayload + 1), 0u);
  EXPECT_EQ(EncodeFrame(tx, 'l', 0, big.data(), kMaxFramePayload), kTxBufferSize);
}

struct CheckCase {
  const char* name;
  std::string packet;
  bool valid;
};

TEST(FrameCodec, checksPackets) {
  // The frame for 0xFF to address 1, without '#' and CR. Among the cases below, "=`" passes
  // because '#' alone sums to 35, which is written as 0 and 35.
  const std::string good = "bq|m==FV";
  std::vector<CheckCase> cases = {
      {"known good", good, true},
      {"empty", "", false},
      {"one character", "a", false},
      {"two characters: start character alone", "=`", true},
      {"two characters, wrong", "==", false},
      {"200 characters", ValidPacket(200), true},
      {"201 characters", ValidPacket(201), false},
      {"foreign address", ValidPacket(10).replace(0, 1, "z"), false},
  };
  // Changing any one character breaks the check.
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    // The replacement must differ from the character it replaces, or the packet would stay valid.
    bad[i] = static_cast<char>(bad[i] == 'A' ? 'B' : 'A');
    cases.push_back({"one character changed", bad, false});
  }
  // Any address character passes when the sum is right.
  for (char addr : {'a', '{', '~', '0'}) {
    std::string p = ValidPacket(14);
    p[0] = addr;
    unsigned s = '#';
    for (std::size_t i = 0; i + 2 < p.size(); ++i) s += static_cast<unsigned char>(p[i]);
    s %= 4096;
    p[p.size() - 2] = static_cast<char>(s / 64 + 61);
    p[p.size() - 1] = static_cast<char>(s % 64 + 61);
    cases.push_back({"any address", p, true});
  }
  for (const auto& c : cases)
    EXPECT_EQ(CheckFrame(c.packet), c.valid) << c.name << " [" << c.packet << "]";
}

TEST(FrameCodec, sumsHighCharactersAsSigned) {
  // 0xC1 counts as -63: S = 35 + 'a' + 'D' + (-63) = 137.
  std::string p = "aD";
  p += static_cast<char>(0xC1);
  const int s = 35 + 'a' + 'D' - 63;
  const std::string signedCheck{static_cast<char>(s / 64 + 61), static_cast<char>(s % 64 + 61)};
  // Counted unsigned, the sum is 393 instead of 137. The 256 between them moves only the first
  // check character, from '?' to 'C'; the second is 'F' in both.
  const int u = 35 + 'a' + 'D' + 0xC1;
  const std::string unsignedCheck{static_cast<char>(u / 64 + 61), static_cast<char>(u % 64 + 61)};
  EXPECT_TRUE(CheckFrame(p + signedCheck));
  EXPECT_FALSE(CheckFrame(p + unsignedCheck));
  // A sum that goes negative still reduces to its non-negative remainder.
  std::string neg(40, static_cast<char>(0x80));
  int sum = 35 + 40 * -128;
  // The mask is used because % keeps the sign in C++: -5085 % 4096 is -989, whereas -5085 & 0x0FFF
  // is 3107, which gives the digits 48 and 35.
  const int low = sum & 0x0FFF;
  neg += static_cast<char>(low / 64 + 61);
  neg += static_cast<char>(low % 64 + 61);
  EXPECT_TRUE(CheckFrame(neg));
}

TEST(FrameCodec, decodesWholeGroupsOnly) {
  RxPayload out{};
  // A fill value that no decoded byte here equals shows which places were written.
  out.fill(0xEE);
  EXPECT_EQ(DecodePayload("=`", out), 0u);
  EXPECT_EQ(DecodePayload("aD=", out), 0u);
  EXPECT_EQ(out[0], 0xEE) << "nothing written for short packets";
  EXPECT_EQ(DecodePayload("bq|m==FV", out), 3u);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0x00);
  EXPECT_EQ(out[2], 0x00);
  EXPECT_EQ(out[3], 0xEE) << "bytes behind the decoded ones keep their value";
  // A character between the last group and the check characters is not decoded.
  EXPECT_EQ(DecodePayload("bq|m==AFV", out), 3u);
  // Characters outside the alphabet are not masked: ('!' - 61) wraps to 0xE4.
  EXPECT_EQ(DecodePayload("aD!===xx", out), 3u);
  // 0xE4 shifted left by two is 0x390, of which the cast keeps 0x90; the next character, '=', adds
  // no bits.
  EXPECT_EQ(out[0], static_cast<std::uint8_t>(0xE4 << 2));
}
