#pragma once
// Low latency asked of a port's driver when the port opens, and the driver's flags put back
// when it closes. A USB serial adapter otherwise holds every short reply until its latency
// timer runs out (16 ms by default), and the bootloader dialogue is made of short replies.
#include <QtGlobal>

#include "SerialDriverFlags.h"

namespace fk {

class LowLatency {
 public:
  enum class State {
    NotAsked,
    Unknown,     // the driver knows no such request (a pseudo-terminal, most ports elsewhere)
    AlreadyLow,  // the flag was set before
    Lowered,     // set by us; put back at close
    Refused,     // the driver would not set it; nothing changed
  };

  explicit LowLatency(SerialDriverFlags& driver) : driver_(driver) {}

  // After the port has opened; what a failure leaves is the port as it was.
  State ask(qintptr handle);
  // Before the port closes: the flags as they were, if ask changed them.
  void putBack(qintptr handle);

  State state() const { return state_; }
  bool low() const { return state_ == State::AlreadyLow || state_ == State::Lowered; }

 private:
  SerialDriverFlags& driver_;
  State state_ = State::NotAsked;
  int oldFlags_ = 0;
};

}  // namespace fk
