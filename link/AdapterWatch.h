#pragma once
// Offers a USB adapter plugged in while the port is closed: looks at the system's port list
// on the Clock every kPollMs while the port is closed, and only then, and tells of the first
// adapter that was not there at the look before. It never opens a port itself.
//
// No look while the port's links are detached (a bootloader connection owns the port) or
// while the owner holds it (an avrdude run, the debug window in front); the list seen last
// stays the one compared with, so an adapter plugged in meanwhile is offered afterwards.
// An adapter under the name a reconnect waits for is left to the reconnect. Where the
// backend has a cheap look at whether ports came or went, the list is read only then.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "PortEntry.h"
#include "core/Clock.h"

namespace fk {

class BoardPort;

class AdapterWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int kPollMs = 1000;

  AdapterWatch(BoardPort& port, Clock& clock, QObject* parent = nullptr);

  void setHold(std::function<bool()> hold) { hold_ = std::move(hold); }
  // The name a reconnect waits for; empty when none.
  void setAwaited(std::function<QString()> awaited) { awaited_ = std::move(awaited); }
  void stop();
  bool watching() const { return timer_.active(); }

 signals:
  void appeared(const fk::PortEntry& adapter);

 private:
  void start();
  void poll();

  BoardPort& port_;
  ClockTimer timer_;
  std::function<bool()> hold_;
  std::function<QString()> awaited_;
  QList<PortEntry> seen_;
  QString stamp_;
  bool stopped_ = false;
};

}  // namespace fk
