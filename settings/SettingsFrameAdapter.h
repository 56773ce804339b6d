#pragma once
// Hands the dispatcher's set and channel frames to a ParameterTransfer; the one place that
// knows how received frames reach the settings logic.
#include "link/PacketDispatcher.h"

namespace fk {

class ParameterTransfer;

class SettingsFrameAdapter : public SettingsFrameConsumer {
 public:
  // Registers with the dispatcher for as long as it lives.
  SettingsFrameAdapter(PacketDispatcher& dispatcher, ParameterTransfer& transfer);
  ~SettingsFrameAdapter() override;
  SettingsFrameAdapter(const SettingsFrameAdapter&) = delete;
  SettingsFrameAdapter& operator=(const SettingsFrameAdapter&) = delete;

  void HandleChannelValues(const RxPayload& payload) override;
  void HandleParameterSet(int set, const RxPayload& payload) override;

 private:
  PacketDispatcher& dispatcher_;
  ParameterTransfer& transfer_;
};

}  // namespace fk
