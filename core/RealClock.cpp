#include "RealClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace fk {

RealClock::RealClock(QObject* parent) : QObject(parent) {
  elapsed_.start();
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this, &RealClock::runDue);
  if (auto* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { quitting_ = true; });
}

std::int64_t RealClock::nowUs() const { return elapsed_.nsecsElapsed() / 1000; }

bool RealClock::terminating() const { return quitting_ || QCoreApplication::closingDown(); }

void RealClock::pause(int ms) {
  if (ms <= 0) {
    processEvents();
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

bool RealClock::waitUntil(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  const std::int64_t deadline = nowUs() + std::int64_t{timeoutMs} * 1000;
  QEventLoop loop;
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  while (!done() && !terminating()) {
    const std::int64_t leftUs = deadline - nowUs();
    if (leftUs <= 0) break;
    // The timer only bounds the wait; any event that arrives wakes it earlier.
    wake.start(static_cast<int>((leftUs + 999) / 1000));
    loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  return done();
}

void RealClock::processEvents() { QCoreApplication::processEvents(); }

Clock::TimerId RealClock::callAt(std::int64_t dueUs, std::function<void()> fn) {
  const TimerId id = queue_.add(dueUs, std::move(fn));
  if (queue_.firstId() == id) rearm();
  return id;
}

void RealClock::cancel(TimerId id) { queue_.cancel(id); }

void RealClock::rearm() {
  if (queue_.empty()) {
    wake_.stop();
    return;
  }
  const std::int64_t leftUs = queue_.firstDueUs() - nowUs();
  wake_.start(leftUs > 0 ? static_cast<int>((leftUs + 999) / 1000) : 0);
}

void RealClock::runDue() {
  // Calls scheduled while these run (for now or later) wait for the next round, so a
  // call that keeps rescheduling itself cannot starve the event loop.
  const std::int64_t now = nowUs();
  const TimerId newest = queue_.nextId();
  while (auto due = queue_.takeDue(now, newest)) {
    rearm();  // a call that pauses inside must not hold up the others
    due->fn();
  }
  rearm();
}

}  // namespace fk
