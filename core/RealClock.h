#pragma once
// Wall-clock time on the Qt event loop of the calling thread.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include "Clock.h"
#include "TimerQueue.h"

namespace fk {

class RealClock : public QObject, public Clock {
  Q_OBJECT
 public:
  explicit RealClock(QObject* parent = nullptr);

  std::int64_t nowUs() const override;
  void pause(int ms) override;
  bool waitUntil(const std::function<bool()>& done, int timeoutMs) override;
  void processEvents() override;
  bool terminating() const override;
  TimerId callAt(std::int64_t dueUs, std::function<void()> fn) override;
  void cancel(TimerId id) override;

 private:
  // One Qt timer serves every scheduled call: it is set for the earliest one.
  void rearm();
  void runDue();

  QElapsedTimer elapsed_;
  QTimer wake_;
  TimerQueue queue_;
  bool quitting_ = false;
};

}  // namespace fk
