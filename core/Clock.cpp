#include "Clock.h"

namespace fk {

void ClockTimer::start(int intervalMs, std::function<void()> onTick) {
  stop();
  onTick_ = std::move(onTick);
  intervalUs_ = std::int64_t{intervalMs > 0 ? intervalMs : 1} * 1000;
  nextUs_ = clock_.nowUs() + intervalUs_;
  armed_ = true;
  arm();
}

void ClockTimer::stop() {
  if (id_ != 0) clock_.cancel(id_);
  id_ = 0;
  armed_ = false;
  ++generation_;
}

void ClockTimer::arm() {
  id_ = clock_.callAt(nextUs_, [this] {
    id_ = 0;
    const std::uint64_t generation = generation_;
    auto tick = onTick_;  // the tick may restart the timer with another function
    tick();
    if (generation != generation_) return;  // stopped or restarted inside the tick
    const std::int64_t now = clock_.nowUs();
    nextUs_ += intervalUs_;
    if (nextUs_ <= now) nextUs_ = now + intervalUs_;
    arm();
  });
}

}  // namespace fk
