#pragma once
// Time for everything that talks to a board. Protocol code never sleeps and owns no
// timers: it pauses, waits and schedules through this seam, so tests run in virtual time.
#include <cstdint>
#include <functional>

namespace fk {

class Clock {
 public:
  using TimerId = std::uint64_t;

  virtual ~Clock() = default;

  // Microseconds since an arbitrary start.
  virtual std::int64_t nowUs() const = 0;
  // Waits ms milliseconds while pending events (received bytes, timers, clicks) run.
  virtual void pause(int ms) = 0;
  // Lets events run until done() holds or timeoutMs have passed; wakes as soon as an event
  // makes done() true. Returns done().
  virtual bool waitUntil(const std::function<bool()>& done, int timeoutMs) = 0;
  // Lets the events that are already pending run once.
  virtual void processEvents() = 0;
  // True once the application is shutting down; long waits end early then.
  virtual bool terminating() const { return false; }

  // Runs fn once, when the clock reaches dueUs (or at the next event run if that has passed).
  virtual TimerId callAt(std::int64_t dueUs, std::function<void()> fn) = 0;
  virtual void cancel(TimerId id) = 0;

  TimerId callAfterMs(int ms, std::function<void()> fn) {
    return callAt(nowUs() + std::int64_t{ms} * 1000, std::move(fn));
  }
};

// A repeating timer on a Clock. Ticks keep their cadence (no drift); a tick that is late
// fires once, not once per missed interval, and a tick never runs inside itself (a tick
// that pauses is not re-entered by the next one).
class ClockTimer {
 public:
  explicit ClockTimer(Clock& clock) : clock_(clock) {}
  ~ClockTimer() { stop(); }
  ClockTimer(const ClockTimer&) = delete;
  ClockTimer& operator=(const ClockTimer&) = delete;

  void start(int intervalMs, std::function<void()> onTick);
  void stop();
  bool active() const { return armed_; }

 private:
  void arm();
  Clock& clock_;
  std::function<void()> onTick_;
  std::int64_t intervalUs_ = 0;
  std::int64_t nextUs_ = 0;
  Clock::TimerId id_ = 0;
  std::uint64_t generation_ = 0;
  bool armed_ = false;
};

}  // namespace fk
