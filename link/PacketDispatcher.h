#pragma once
// Every received packet enters here: tested, decoded into RxPayload and handed to the one
// consumer registered for its command character. Commands missing from the catalogue are
// dropped undecoded; the catalogue also says when a frame counts as a sign of life.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "CommandCatalogue.h"
#include "FrameCodec.h"

namespace fk {

// The debug window's consumer as one interface; registered through setDebugConsumer.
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

// The settings window's consumer as one interface; registered through setSettingsConsumer.
class SettingsFrameConsumer {
 public:
  virtual ~SettingsFrameConsumer() = default;
  virtual void HandleChannelValues(const RxPayload& payload) = 0;
  // set: 1 to 5
  virtual void HandleParameterSet(int set, const RxPayload& payload) = 0;
};

class PacketDispatcher {
 public:
  // Called with the command character and RxPayload after decoding.
  using Handler = std::function<void(char command, const RxPayload& payload)>;

  // One consumer per command of the catalogue's board-to-program side; a later call
  // replaces the earlier one, an empty handler removes it. Not from inside a handler.
  void on(char command, Handler handler);
  void off(char command) { on(command, nullptr); }
  // The handler registered now, so that a passing consumer can put it back.
  Handler handler(char command) const {
    const auto c = static_cast<unsigned char>(command);
    return c < handlers_.size() ? handlers_[c] : Handler{};
  }
  // Runs for every frame the catalogue counts as a sign of life, before or after its
  // consumer as the catalogue says.
  void onSignOfLife(std::function<void()> handler) { signOfLife_ = std::move(handler); }

  // Register (or, with nullptr, remove) a whole window's consumer: 'D', '0'..'3', 'G', 'V',
  // 'I' and the sign of life for the debug window, '4' and 'L'..'P' for the settings window.
  void setDebugConsumer(DebugFrameConsumer* d);
  void setSettingsConsumer(SettingsFrameConsumer* s);

  void ComDataPacket1Packet(std::string_view packet);

  const RxPayload& rxPayload() const { return rxPayload_; }
  // Bytes the last decoded frame carried.
  std::uint32_t decodedLength() const { return decoded_; }

 private:
  RxPayload rxPayload_{};
  std::uint32_t decoded_ = 0;
  std::array<Handler, 128> handlers_{};
  std::function<void()> signOfLife_;
};

}  // namespace fk
