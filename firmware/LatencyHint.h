#pragma once
// Whether a USB adapter's latency timer held the bootloader's short replies back during the
// block transfer, and how to set the timer lower where the system cannot do it itself.
#include <QString>
#include <cstdint>

#include "link/PortAdapter.h"

namespace fk {

// The block transfer as it went: its replies, its time, and what the bytes need on the line
// and the board for its own work. Writing and reading back are taken together: a dialogue
// falls into step with the adapter's timer, so one of them alone may wait little.
struct BlockTiming {
  std::uint32_t replies = 0;
  std::int64_t elapsedUs = 0;
  std::int64_t lineUs = 0;
  std::int64_t boardUs = 0;

  BlockTiming& operator+=(const BlockTiming& o) {
    replies += o.replies;
    elapsedUs += o.elapsedUs;
    lineUs += o.lineUs;
    boardUs += o.boardUs;
    return *this;
  }
};

// A 1 ms timer costs under a millisecond a reply; a 16 ms one, with the block sizes of the
// board family (64, 128, 256 bytes), 7 to 10 on average over writing and reading back, 4.7
// to 15.5 over writing alone.
inline constexpr std::int64_t kHeldBackUsPerReply = 4000;
// The board's flash page write, data sheet maximum; one page a block.
inline constexpr std::int64_t kPageWriteUs = 4500;

// Line time of n bytes at 57600 baud 8N1.
constexpr std::int64_t LineUs(std::int64_t bytes) { return bytes * 10'000'000 / 57'600; }

// The address command, then per block its header and data out and the acknowledgement back.
BlockTiming WritePhase(std::uint32_t blocks, std::uint32_t blockSize, std::int64_t elapsedUs);
// The address command, then per block its header out and the block back.
BlockTiming VerifyPhase(std::uint32_t blocks, std::uint32_t blockSize, std::int64_t elapsedUs);

// The replies waited on average kHeldBackUsPerReply or more beyond what line and board need.
bool RepliesHeldBack(const BlockTiming& timing);
// An FTDI adapter not set to low latency whose replies were held back.
bool LatencyHintDue(const PortAdapter& adapter, const BlockTiming& timing);
// What to do: the driver's settings on Windows, the sysfs timer elsewhere.
QString LatencyHintText(const PortAdapter& adapter, bool windows);

}  // namespace fk
