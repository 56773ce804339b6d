#pragma once
// The receive side of a USB serial adapter (FTDI and its kind): the bytes that crossed the
// line go on to the host in a packet as soon as 62 are in; a shorter rest waits for the
// next tick of the adapter's latency timer, which sends whatever is in by then.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Clock.h"

namespace fk::sim {

class SimUsbAdapter {
 public:
  using Sink = std::function<void(const std::uint8_t* data, std::size_t count)>;
  static constexpr std::size_t kPacketBytes = 62;  // 64 less the two status bytes

  SimUsbAdapter(Clock& clock, int latencyMs, Sink sink);
  ~SimUsbAdapter();
  SimUsbAdapter(const SimUsbAdapter&) = delete;
  SimUsbAdapter& operator=(const SimUsbAdapter&) = delete;

  // Bytes that have just crossed the line.
  void take(const std::uint8_t* data, std::size_t count);
  std::size_t held() const { return held_.size(); }

 private:
  void onTick();

  Clock& clock_;
  std::int64_t periodUs_;
  Sink sink_;
  std::vector<std::uint8_t> held_;
  Clock::TimerId timer_ = 0;
};

}  // namespace fk::sim
