/*
 * Stamps each byte with its arrival time, queues it, and uses a single clock timer to hand the
 * queue over from the front. send() queues and calls arm(), which sets the timer for the first
 * byte; fire() delivers what is due, runs the batch callback and arms again.
 */
#include "SimLine.h"

#include <algorithm>

#include "sim/SimBoard.h"

namespace fk::sim {

SimLine::SimLine(Clock& clock, bool paced, Deliver deliver, Batch afterBatch)
    : clock_(clock),
      paced_(paced),
      deliver_(std::move(deliver)),
      afterBatch_(std::move(afterBatch)) {}

// The timer's callback holds this, so it must not outlive the line.
SimLine::~SimLine() {
  if (timer_ != 0) clock_.cancel(timer_);
}

void SimLine::send(std::int64_t startUs, const std::uint8_t* data, std::size_t count) {
  if (count == 0) return;
  const std::int64_t now = clock_.nowUs();
  const std::int64_t start = std::max(startUs, now);
  for (std::size_t i = 0; i < count; ++i) {
    std::int64_t arrives = start;
    if (paced_) {
      // A gap on the line starts a new run; otherwise the byte joins the current one, as later
      // bytes of the same call do.
      if (start > lineFreeUs_) {
        runStartUs_ = start;
        runBytes_ = 0;
      }
      ++runBytes_;
      arrives = runStartUs_ + SimBoard::LineTimeUs(runBytes_);
      lineFreeUs_ = arrives;
    } else {
      arrives = std::max(start, lineFreeUs_);
      lineFreeUs_ = arrives;
    }
    pending_.push_back({arrives, data[i]});
  }
  arm();
}

void SimLine::dropPending() {
  pending_.clear();
  if (timer_ != 0) clock_.cancel(timer_);
  timer_ = 0;
  // A byte half sent is gone too; the line is free from now, and the next byte starts a
  // new run instead of queueing behind the thrown-away ones.
  lineFreeUs_ = std::min(lineFreeUs_, clock_.nowUs());
  runStartUs_ = lineFreeUs_;
  runBytes_ = 0;
}

void SimLine::arm() {
  if (pending_.empty()) return;
  std::int64_t due = pending_.front().arrivesUs;
  // Rounds up to the next slice boundary: with slices of 1000, a byte due at 2300 is handed over
  // at 3000.
  if (sliceUs_ > 0) due = (due + sliceUs_ - 1) / sliceUs_ * sliceUs_;
  if (timer_ != 0) {
    if (timerDueUs_ <= due) return;
    clock_.cancel(timer_);
  }
  timerDueUs_ = due;
  timer_ = clock_.callAt(due, [this] {
    timer_ = 0;
    fire();
  });
}

void SimLine::fire() {
  const std::int64_t now = clock_.nowUs();
  bool any = false;
  // The queue is looked at afresh each round because the delivery callback may change it.
  while (!pending_.empty() && pending_.front().arrivesUs <= now) {
    Byte b = pending_.front();
    pending_.pop_front();
    if (noise_ > 0.0 && rng_ != nullptr) {
      std::uniform_real_distribution<double> chance(0.0, 1.0);
      if (chance(*rng_) < noise_) b.value ^= static_cast<std::uint8_t>(1u << ((*rng_)() % 8));
    }
    any = true;
    deliver_(b.arrivesUs, b.value);  // may send more, or drop what is pending
  }
  if (any && afterBatch_) afterBatch_();
  arm();
}

}  // namespace fk::sim
