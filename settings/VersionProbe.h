#pragma once
// Asks the board for its version before a headless transfer: the set layout is only known
// for one compatibility number.
#include <QString>
#include <cstdint>
#include <optional>

#include "link/PacketDispatcher.h"
#include "link/Services.h"

namespace fk {

class VersionProbe {
 public:
  static constexpr std::uint8_t kCompatibility = 6;
  static constexpr int kReplyMs = 1000;

  // Takes the dispatcher's version replies while it lives; then they go where they went before.
  explicit VersionProbe(Services& services);
  ~VersionProbe();
  VersionProbe(const VersionProbe&) = delete;
  VersionProbe& operator=(const VersionProbe&) = delete;

  // Sends 'v' up to attempts times; the compatibility number, or nothing without an answer.
  std::optional<std::uint8_t> compatibility(int attempts);
  QString incompatibleText() const;

 private:
  void HandleVersionReply(const RxPayload& payload);

  Services& services_;
  FrameRegistration reply_;
  bool answered_ = false;
  std::uint8_t version_[3] = {};
};

}  // namespace fk
