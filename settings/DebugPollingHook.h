#pragma once
// The debug window's tick and address as the settings transfer needs them.
#include "settings/PollingHook.h"

namespace fk {

class DebugSession;

class DebugPollingHook : public PollingHook {
 public:
  explicit DebugPollingHook(DebugSession& session) : session_(session) {}
  void stopPolling() override;
  void restartPolling() override;
  int deviceAddress() const override;

 private:
  DebugSession& session_;
  bool wasRunning_ = false;
};

}  // namespace fk
