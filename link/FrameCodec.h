#pragma once
// Board frames: '#', address, command, 4-character groups of 3 bytes each, two check
// characters, carriage return. Everything here works on fixed buffers.
#include <array>
#include <cstdint>
#include <string_view>

namespace fk {

inline constexpr std::uint32_t kTxBufferSize = 8202;
inline constexpr std::uint32_t kRxPayloadSize = 1024;
// Largest payload that still fits TxBuffer: 2049 groups.
inline constexpr std::uint32_t kMaxFramePayload = 2049 * 3;
// Received packets longer than this are refused by CheckFrame.
inline constexpr std::size_t kMaxPacketLength = 200;

using TxBuffer = std::array<std::uint8_t, kTxBufferSize>;
using RxPayload = std::array<std::uint8_t, kRxPayloadSize>;

// Builds the whole frame in tx and returns its length. A payload longer than
// kMaxFramePayload would not fit; it builds nothing and returns 0.
std::uint32_t EncodeFrame(TxBuffer& tx, std::uint8_t command, std::uint8_t address,
                          const std::uint8_t* payload, std::uint32_t length);

// packet: the text between '#' and the carriage return, both excluded.
bool CheckFrame(std::string_view packet);

// Writes 3*G bytes to out, G = (length - 2) / 4 (none below 6 characters); returns 3*G.
// out must hold kRxPayloadSize bytes; packets longer than CheckFrame allows are cut there.
std::uint32_t DecodePayload(std::string_view packet, RxPayload& out);

}  // namespace fk
