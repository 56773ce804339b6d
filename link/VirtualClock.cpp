/*
 * Advances now_ only by running queued callbacks or by moving to the end of a wait, so no real
 * time is spent waiting. queue_ orders callbacks by due time and id; dueOf_ finds the key for
 * cancel().
 */
#include "VirtualClock.h"

#include <algorithm>

namespace fk {

Clock::TimerId VirtualClock::callAt(std::int64_t dueUs, std::function<void()> fn) {
  const TimerId id = nextId_++;
  const std::int64_t due = std::max(dueUs, now_);
  queue_.emplace(Key{due, id}, std::move(fn));
  dueOf_.emplace(id, due);
  return id;
}

void VirtualClock::cancel(TimerId id) {
  auto it = dueOf_.find(id);
  if (it == dueOf_.end()) return;
  queue_.erase(Key{it->second, id});
  dueOf_.erase(it);
}

bool VirtualClock::runNext(std::int64_t limitUs) {
  if (queue_.empty() || queue_.begin()->first.first > limitUs) return false;
  // Taken out of both maps before it runs, so the callback may itself schedule or cancel.
  auto node = queue_.extract(queue_.begin());
  dueOf_.erase(node.key().second);
  now_ = std::max(now_, node.key().first);
  node.mapped()();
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
    if (terminating_ || !runNext(deadline)) {
      // A full timeout is charged to the clock; termination leaves it where it stands.
      if (!terminating_) now_ = std::max(now_, deadline);
      return done();
    }
  }
  return true;
}

}  // namespace fk
