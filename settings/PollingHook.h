#pragma once
// What a transfer needs from the debug window: its polling timer stopped around the
// transfer, and the device address the frames go to.
namespace fk {

class PollingHook {
 public:
  virtual ~PollingHook() = default;
  virtual void stopPolling() = 0;
  virtual void restartPolling() = 0;
  virtual int deviceAddress() const = 0;
};

}  // namespace fk
