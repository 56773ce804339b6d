#pragma once
// Asks the board for its version before a headless transfer: the set layout is only known
// for one compatibility number.
#include <QString>
#include <cstdint>
#include <optional>

#include "link/PacketDispatcher.h"
#include "link/Services.h"

namespace fk::cli {

class VersionProbe : public DebugFrameConsumer {
 public:
  static constexpr std::uint8_t kCompatibility = 6;
  static constexpr int kReplyMs = 1000;

  // Registers as the dispatcher's debug consumer while it lives.
  explicit VersionProbe(Services& services);
  ~VersionProbe() override;

  // Sends 'v' up to attempts times; the compatibility number, or nothing without an answer.
  std::optional<std::uint8_t> compatibility(int attempts);
  QString incompatibleText() const;

  void HandleVersionReply(const RxPayload& payload) override;
  void HandleDebugRecord(const RxPayload&) override {}
  void HandleDisplayLine(int, const RxPayload&) override {}
  void HandleConnectAck() override {}
  void HandleRunState(const RxPayload&) override {}
  void ResetMissedTicks() override {}

 private:
  Services& services_;
  bool answered_ = false;
  std::uint8_t version_[3] = {};
};

}  // namespace fk::cli
