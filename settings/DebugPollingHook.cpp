#include "DebugPollingHook.h"

#include "debug/DebugSession.h"

namespace fk {

void DebugPollingHook::stopPolling() {
  wasRunning_ = session_.ticking();
  session_.stopTick();
}

// A link that had halted (an incompatible board) stays halted.
void DebugPollingHook::restartPolling() {
  if (wasRunning_) session_.startTick();
}

int DebugPollingHook::deviceAddress() const { return session_.address(); }

}  // namespace fk
