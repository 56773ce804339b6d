#include "SimUsbAdapter.h"

namespace fk::sim {

SimUsbAdapter::SimUsbAdapter(Clock& clock, int latencyMs, Sink sink)
    : clock_(clock), periodUs_(std::int64_t(latencyMs) * 1000), sink_(std::move(sink)) {}

SimUsbAdapter::~SimUsbAdapter() {
  if (timer_ != 0) clock_.cancel(timer_);
}

void SimUsbAdapter::take(const std::uint8_t* data, std::size_t count) {
  held_.insert(held_.end(), data, data + count);
  std::size_t sent = 0;
  while (held_.size() - sent >= kPacketBytes) {
    sink_(held_.data() + sent, kPacketBytes);
    sent += kPacketBytes;
  }
  held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(sent));
  if (held_.empty() || timer_ != 0) return;
  // The timer runs on its own: the rest goes at its next tick, not a whole period later.
  const std::int64_t tick = (clock_.nowUs() / periodUs_ + 1) * periodUs_;
  timer_ = clock_.callAt(tick, [this] {
    timer_ = 0;
    onTick();
  });
}

void SimUsbAdapter::onTick() {
  if (held_.empty()) return;
  std::vector<std::uint8_t> out;
  out.swap(held_);
  sink_(out.data(), out.size());
}

}  // namespace fk::sim
