/*
 * Implements Clock with a running elapsed timer and one QTimer for each pending callback; the
 * timers fire only while an event loop runs.
 */
#pragma once
// Wall-clock time on the Qt event loop of the calling thread.
#include <QElapsedTimer>
#include <QObject>
#include <unordered_map>

#include "Clock.h"

class QTimer;

namespace fk {

class RealClock : public QObject, public Clock {
  Q_OBJECT
 public:
  explicit RealClock(QObject* parent = nullptr);
  ~RealClock() override;

  std::int64_t nowUs() const override;
  void pause(int ms) override;
  bool waitUntil(const std::function<bool()>& done, int timeoutMs) override;
  void processEvents() override;
  bool terminating() const override;
  TimerId callAt(std::int64_t dueUs, std::function<void()> fn) override;
  void cancel(TimerId id) override;

 private:
  QElapsedTimer elapsed_;
  // Pending callbacks only: an entry leaves when it fires or is cancelled.
  std::unordered_map<TimerId, QTimer*> timers_;
  TimerId nextId_ = 1;
  bool quitting_ = false;
};

}  // namespace fk
