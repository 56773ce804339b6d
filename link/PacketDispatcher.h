#pragma once
// Every received packet enters here: tested, decoded into RxPayload and handed on by its
// command character.
#include <cstdint>
#include <string_view>

#include "FrameCodec.h"

namespace fk {

// Implemented by the debug window's logic.
class DebugFrameConsumer {
 public:
  virtual ~DebugFrameConsumer() = default;
  virtual bool ScopeRecording() const { return false; }
  virtual void AdvanceScope() {}
  virtual void HandleDebugRecord(const RxPayload& payload) = 0;
  virtual void HandleDisplayLine(int line, const RxPayload& payload) = 0;
  virtual void HandleConnectAck() = 0;
  virtual void HandleVersionReply(const RxPayload& payload) = 0;
  virtual void HandleRunState(const RxPayload& payload) = 0;
  virtual void ResetMissedTicks() = 0;
};

// Implemented by the settings window's logic.
class SettingsFrameConsumer {
 public:
  virtual ~SettingsFrameConsumer() = default;
  virtual void HandleChannelValues(const RxPayload& payload) = 0;
  // set: 1 to 5
  virtual void HandleParameterSet(int set, const RxPayload& payload) = 0;
};

class PacketDispatcher {
 public:
  void setDebugConsumer(DebugFrameConsumer* consumer) { debug_ = consumer; }
  void setSettingsConsumer(SettingsFrameConsumer* consumer) { settings_ = consumer; }

  void ComDataPacket1Packet(std::string_view packet);

  const RxPayload& rxPayload() const { return rxPayload_; }
  // Bytes the last decoded frame carried.
  std::uint32_t decodedLength() const { return decoded_; }

 private:
  RxPayload rxPayload_{};
  std::uint32_t decoded_ = 0;
  DebugFrameConsumer* debug_ = nullptr;
  SettingsFrameConsumer* settings_ = nullptr;
};

}  // namespace fk
