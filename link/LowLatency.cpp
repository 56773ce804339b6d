#include "LowLatency.h"

namespace fk {

LowLatency::State LowLatency::ask(qintptr handle) {
  int flags = 0;
  if (driver_.get(handle, &flags) != 0) return state_ = State::Unknown;
  if (flags & kLowLatencyFlag) return state_ = State::AlreadyLow;
  if (driver_.set(handle, flags | kLowLatencyFlag) != 0) return state_ = State::Refused;
  oldFlags_ = flags;
  return state_ = State::Lowered;
}

void LowLatency::putBack(qintptr handle) {
  // An adapter already gone refuses this too; there is nothing left to put back then.
  if (state_ == State::Lowered) driver_.set(handle, oldFlags_);
  state_ = State::NotAsked;
}

}  // namespace fk
