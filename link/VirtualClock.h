#pragma once
// Virtual time for tests and benchmarks: pauses jump straight to the next due event.
#include <map>
#include <utility>

#include "Clock.h"

namespace fk {

class VirtualClock : public Clock {
 public:
  std::int64_t nowUs() const override { return now_; }
  void pause(int ms) override { runUntil(now_ + std::int64_t{ms} * 1000); }
  bool waitUntil(const std::function<bool()>& done, int timeoutMs) override;
  void processEvents() override { runUntil(now_); }
  bool terminating() const override { return terminating_; }
  TimerId callAt(std::int64_t dueUs, std::function<void()> fn) override;
  void cancel(TimerId id) override;

  // Test helpers.
  void advanceMs(int ms) { pause(ms); }
  void advanceUs(std::int64_t us) { runUntil(now_ + us); }
  void setTerminating(bool on) { terminating_ = on; }
  std::size_t pendingEvents() const { return queue_.size(); }

 private:
  // Runs every event due up to targetUs, in time order, then stands at targetUs.
  void runUntil(std::int64_t targetUs);
  bool runNext(std::int64_t limitUs);

  using Key = std::pair<std::int64_t, TimerId>;  // due time, then order of scheduling
  std::map<Key, std::function<void()>> queue_;
  std::map<TimerId, std::int64_t> dueOf_;
  std::int64_t now_ = 0;
  TimerId nextId_ = 1;
  bool terminating_ = false;
};

}  // namespace fk
