#pragma once
// Virtual time for tests and benchmarks: pauses jump straight to the next due event.
#include "Clock.h"
#include "TimerQueue.h"

namespace fk {

class VirtualClock : public Clock {
 public:
  std::int64_t nowUs() const override { return now_; }
  void pause(int ms) override { runUntil(now_ + std::int64_t{ms} * 1000); }
  bool waitUntil(const std::function<bool()>& done, int timeoutMs) override;
  void processEvents() override { runUntil(now_); }
  TimerId callAt(std::int64_t dueUs, std::function<void()> fn) override;
  void cancel(TimerId id) override;

  // Test helpers.
  void advanceMs(int ms) { pause(ms); }
  void advanceUs(std::int64_t us) { runUntil(now_ + us); }
  // Calls scheduled and not yet run: stays flat while nothing leaks timers.
  std::size_t pendingCalls() const { return queue_.size(); }

 private:
  // Runs every event due up to targetUs, in time order, then stands at targetUs.
  void runUntil(std::int64_t targetUs);
  bool runNext(std::int64_t limitUs);

  TimerQueue queue_;
  std::int64_t now_ = 0;
};

}  // namespace fk
