#pragma once
// One stay in the board's bootloader. Leaving it sends 'E' (the board starts its firmware)
// and gives the buttons back; the end of the scope leaves however the work ends (a failed
// step, an early return, an exception), so no path can forget it.
#include "bootloader/BootloaderLink.h"

namespace fk {

class BootloaderVisit {
 public:
  explicit BootloaderVisit(BootloaderLink& link) : link_(link) {}
  ~BootloaderVisit() { leave(); }
  BootloaderVisit(const BootloaderVisit&) = delete;
  BootloaderVisit& operator=(const BootloaderVisit&) = delete;

  // BootloaderLink::ConnectBootloader; whatever it returns, the visit is left at the end.
  bool connect() { return link_.ConnectBootloader(); }
  // Leaves now, once: the scope's end then has nothing left to do.
  void leave() {
    if (left_) return;
    left_ = true;
    link_.LeaveBootloader();
  }

 private:
  BootloaderLink& link_;
  bool left_ = false;
};

}  // namespace fk
