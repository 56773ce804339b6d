/*
 * Asks the board for its version and keeps the answer. compatibility sends and waits on the clock,
 * while the dispatcher calls HandleVersionReply, whose flag ends the wait.
 */
#include "VersionProbe.h"

#include <QCoreApplication>

#include "core/Clock.h"
#include "link/BoardPort.h"
#include "link/CommandCatalogue.h"

namespace fk {

VersionProbe::VersionProbe(Services& services)
    : services_(services), reply_(services.dispatcher.on(cmd::VersionReply, [this](const Frame& f) {
        HandleVersionReply(f.payload);
      })) {}

VersionProbe::~VersionProbe() = default;

// An earlier answer is returned without sending again; otherwise 3 attempts wait at most 3 x 1000
// ms.
std::optional<std::uint8_t> VersionProbe::compatibility(int attempts) {
  // Over a closed port no answer can come.
  for (int i = 0; i < attempts && !answered_ && services_.port.isOpen(); ++i) {
    services_.port.SendFrame(cmd::VersionRequest, 0, nullptr, 0);
    services_.clock.waitUntil([this] { return answered_ || !services_.port.isOpen(); }, kReplyMs);
  }
  if (!answered_) return std::nullopt;
  return version_[2];
}

// Needs a received reply, or the board's numbers show as zeros. The second one is padded: 1 and 7
// give V1.07.
QString VersionProbe::incompatibleText() const {
  return QCoreApplication::translate(
             "VersionProbe",
             "Steuer-Kern V%1.%2 ist NICHT kompatibel zum Flugkreisel-Tool ! (PC:%3 != uC:%4)")
      .arg(int(version_[0]))
      .arg(int(version_[1]), 2, 10, QLatin1Char('0'))
      .arg(int(kCompatibility))
      .arg(int(version_[2]));
}

void VersionProbe::HandleVersionReply(const RxPayload& payload) {
  for (int i = 0; i < 3; ++i) version_[i] = payload[std::size_t(i)];
  answered_ = true;
}

}  // namespace fk
