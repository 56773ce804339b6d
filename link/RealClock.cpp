/*
 * Measures time from construction and runs scheduled callbacks through single-shot QTimers, filed
 * in timers_ by id. pause() and waitUntil() keep the event loop going, so callbacks and other
 * events can run before they return.
 */
#include "RealClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace fk {

RealClock::RealClock(QObject* parent) : QObject(parent) {
  elapsed_.start();
  if (auto* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { quitting_ = true; });
}

RealClock::~RealClock() {
  for (auto& [id, timer] : timers_) delete timer;
}

std::int64_t RealClock::nowUs() const { return elapsed_.nsecsElapsed() / 1000; }

bool RealClock::terminating() const {
  return quitting_ || QCoreApplication::closingDown();
}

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
    // Rounded up to whole milliseconds for the timer: 1500 us left gives 2 ms, and 1 us gives 1 ms
    // instead of 0.
    const std::int64_t leftUs = deadline - nowUs();
    if (leftUs <= 0) break;
    // The timer only bounds the wait; any event that arrives wakes it earlier.
    wake.start(static_cast<int>((leftUs + 999) / 1000));
    loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  // Asked again, so a condition met right at the deadline still counts.
  return done();
}

void RealClock::processEvents() { QCoreApplication::processEvents(); }

Clock::TimerId RealClock::callAt(std::int64_t dueUs, std::function<void()> fn) {
  const TimerId id = nextId_++;
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  connect(timer, &QTimer::timeout, this, [this, id, fn = std::move(fn)] {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    // The entry goes before fn runs, so fn may schedule anew, or cancel its own id without effect.
    // The timer is still emitting here, hence deleteLater().
    it->second->deleteLater();
    timers_.erase(it);
    fn();
  });
  timers_.emplace(id, timer);
  const std::int64_t leftUs = dueUs - nowUs();
  // A time already past gives 0 ms: fn runs from the event loop, not inside callAt().
  timer->start(leftUs > 0 ? static_cast<int>((leftUs + 999) / 1000) : 0);
  return id;
}

void RealClock::cancel(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

}  // namespace fk
