#include "PortReconnect.h"

#include "BoardPort.h"

namespace fk {

PortReconnect::PortReconnect(BoardPort& port, Clock& clock, QObject* parent)
    : QObject(parent), port_(port), timer_(clock) {
  connect(&port_, &BoardPort::lost, this, [this](const QString&) {
    name_ = port_.portName();
    timer_.start(kPollMs, [this] { poll(); });
  });
  connect(&port_, &BoardPort::openChanged, this, [this](bool open) {
    if (open) stop();
  });
}

void PortReconnect::stop() { timer_.stop(); }

void PortReconnect::poll() {
  if (port_.isOpen() || port_.portName() != name_) {
    stop();
    return;
  }
  if (!port_.terminalAttached() || !port_.receiverAttached()) return;
  if (hold_ && hold_()) return;
  if (!port_.portPresent()) return;
  // A port that is there but does not open yet (its permissions still being set) is tried
  // again at the next look.
  if (!port_.open()) return;
  emit reopened(name_);
}

}  // namespace fk
