#pragma once
// One direction of the serial line. Bytes go out back to back at 57600 baud 8N1 (or at
// once when pacing is off) and are handed over, with their arrival time, when the clock
// has reached it. In virtual time that is byte by byte; on a real clock in batches, as
// the timers fire.
#include <cstdint>
#include <deque>
#include <functional>
#include <random>

#include "core/Clock.h"

namespace fk::sim {

class SimLine {
 public:
  using Deliver = std::function<void(std::int64_t arrivedUs, std::uint8_t byte)>;
  using Batch = std::function<void()>;  // after each batch of deliveries

  SimLine(Clock& clock, bool paced, Deliver deliver, Batch afterBatch = {});
  ~SimLine();
  SimLine(const SimLine&) = delete;
  SimLine& operator=(const SimLine&) = delete;

  // Puts bytes on the line; the first starts no earlier than startUs.
  void send(std::int64_t startUs, const std::uint8_t* data, std::size_t count);
  void dropPending();
  std::size_t pending() const { return pending_.size(); }
  // Corrupts this share of the bytes (one random bit each) with the given generator.
  void setNoise(double rate, std::mt19937* rng) {
    noise_ = rate;
    rng_ = rng;
  }
  void setPaced(bool paced) { paced_ = paced; }
  // On a real clock: hand bytes over in slices of this many microseconds instead of waking
  // for every byte, as a UART's receive FIFO does. Arrival times stay exact.
  void setSliceUs(std::int64_t sliceUs) { sliceUs_ = sliceUs; }

 private:
  struct Byte {
    std::int64_t arrivesUs;
    std::uint8_t value;
  };
  void arm();
  void fire();

  Clock& clock_;
  bool paced_;
  Deliver deliver_;
  Batch afterBatch_;
  std::deque<Byte> pending_;
  // Start of the current back-to-back run and the bytes sent in it: arrival times come
  // from the byte count, so long runs keep the exact rate.
  std::int64_t runStartUs_ = 0;
  std::int64_t runBytes_ = 0;
  std::int64_t lineFreeUs_ = 0;
  Clock::TimerId timer_ = 0;
  std::int64_t timerDueUs_ = 0;
  std::int64_t sliceUs_ = 0;
  double noise_ = 0.0;
  std::mt19937* rng_ = nullptr;
};

}  // namespace fk::sim
