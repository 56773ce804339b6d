/*
 * Time here moves only as calls come due or a wait ends: runNext takes one due call from the
 * queue, and runUntil and waitUntil repeat it up to their limit.
 */
#include "VirtualClock.h"

#include <algorithm>

namespace fk {

Clock::TimerId VirtualClock::callAt(std::int64_t dueUs, std::function<void()> fn) {
  return queue_.add(std::max(dueUs, now_), std::move(fn));
}

void VirtualClock::cancel(TimerId id) { queue_.cancel(id); }

bool VirtualClock::runNext(std::int64_t limitUs) {
  auto due = queue_.takeDue(limitUs);
  if (!due) return false;
  // Moved before fn runs, so that fn sees the time it was due and can schedule from it.
  now_ = std::max(now_, due->dueUs);
  due->fn();
  return true;
}

void VirtualClock::runUntil(std::int64_t targetUs) {
  while (runNext(targetUs)) {
  }
  now_ = std::max(now_, targetUs);
}

bool VirtualClock::waitUntil(const std::function<bool()>& done, int timeoutMs) {
  const std::int64_t deadline = now_ + std::int64_t{timeoutMs} * 1000;
  while (!done()) {
    if (!runNext(deadline)) {
      now_ = std::max(now_, deadline);
      return done();
    }
  }
  return true;
}

}  // namespace fk
