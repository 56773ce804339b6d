#pragma once
// Reopens a port that closed itself (adapter pulled, line gone) once a port of the same
// name is there again. Looks on the Clock every kPollMs while it waits, and only then: a
// cheap presence check first, an opening only when the port is there.
//
// No attempt while the port's links are detached (a bootloader connection owns the port in
// raw mode) or while the owner holds it (an avrdude run); the wait ends when the port opens
// by any way, when another port name is chosen, or with stop() (the user closed the port,
// the program ends).
#include <QObject>
#include <QString>
#include <functional>

#include "core/Clock.h"

namespace fk {

class BoardPort;

class PortReconnect : public QObject {
  Q_OBJECT
 public:
  static constexpr int kPollMs = 500;

  PortReconnect(BoardPort& port, Clock& clock, QObject* parent = nullptr);

  // True while something else has the line (an avrdude run): no attempt then.
  void setHold(std::function<bool()> hold) { hold_ = std::move(hold); }
  void stop();
  bool waiting() const { return timer_.active(); }
  // The name waited for; empty while not waiting.
  QString awaitedName() const { return waiting() ? name_ : QString(); }

 signals:
  void reopened(const QString& name);

 private:
  void poll();

  BoardPort& port_;
  ClockTimer timer_;
  std::function<bool()> hold_;
  QString name_;
};

}  // namespace fk
