/*
 * Moves parameter sets between the board and a shared store and passes on live channel values.
 * Requests go out through send; answers come back separately, from the dispatcher into
 * HandleParameterSet, which fills the store and emits the signals. A windowed read returns without
 * its answer and leaves a timer to report silence, while readSet blocks until the set, a port loss
 * or the deadline. The page's enabled state doubles as the sign of a pending read: read clears it,
 * an arriving set or the timeout sets it again.
 */
#include "ParameterTransfer.h"

#include <cstring>

#include "core/CoreTexts.h"
#include "core/Dialogs.h"
#include "link/BoardPort.h"
#include "link/CommandCatalogue.h"
#include "link/PacketDispatcher.h"
#include "settings/PollingHook.h"
#include "settings/SettingsTexts.h"

namespace fk {

ParameterTransfer::ParameterTransfer(Services& services, ParameterStore& store, QObject* parent)
    : QObject(parent), services_(services), store_(store) {
  PacketDispatcher& d = services_.dispatcher;
  frames_.push_back(
      d.on(cmd::ChannelValues, [this](const Frame& f) { HandleChannelValues(f.payload); }));
  frames_.push_back(d.on({cmd::ParameterSet(1), cmd::ParameterSet(2), cmd::ParameterSet(3),
                          cmd::ParameterSet(4), cmd::ParameterSet(5)},
                         [this](const Frame& f) {
                           HandleParameterSet(f.command - cmd::ParameterSet(1) + 1, f.payload);
                         }));
  connect(&services_.port, &BoardPort::lost, this, &ParameterTransfer::onPortLost);
  connect(&services_.port, &BoardPort::openChanged, this, [this](bool open) {
    if (open) lostReason_.clear();
  });
}

// Both the frame handlers and the timer hold this, so they are released before the members go.
ParameterTransfer::~ParameterTransfer() {
  frames_.clear();
  if (timeoutId_ != 0) services_.clock.cancel(timeoutId_);
}

void ParameterTransfer::setSetNumber(int number) {
  if (number == setNumber_) return;
  setNumber_ = number;
  emit setNumberChanged(number);
}

void ParameterTransfer::setPageVisible(bool visible) {
  if (visible == pageVisible_) return;
  pageVisible_ = visible;
  emit pageStateChanged();
}

void ParameterTransfer::setPageEnabled(bool enabled) {
  if (enabled == pageEnabled_) return;
  pageEnabled_ = enabled;
  emit pageStateChanged();
}

void ParameterTransfer::send(char command, const std::uint8_t* payload, std::uint32_t length) {
  const int address = hook_ ? hook_->deviceAddress() : 0;
  services_.port.SendFrame(static_cast<std::uint8_t>(command), static_cast<std::uint8_t>(address),
                           payload, length);
}

void ParameterTransfer::stopPolling() {
  if (hook_) hook_->stopPolling();
  services_.clock.pause(kQuietMs);
}

void ParameterTransfer::restartPolling() {
  services_.clock.pause(kQuietMs);
  if (hook_) hook_->restartPolling();
}

void ParameterTransfer::read() {
  const std::uint8_t number = static_cast<std::uint8_t>(setNumber_ & 0xFF);
  stopPolling();
  // Before the send: an answer handled during the quiet time enables the page, and disabling it
  // only afterwards would leave it locked until the timeout.
  setPageEnabled(false);
  send(cmd::ParameterRequest, &number, 1);
  // A second click while it runs keeps the first deadline. No answer can come over a lost
  // port: the reply check comes at once and names the loss.
  if (timeoutId_ == 0)
    timeoutId_ = services_.clock.callAfterMs(lostReason_.isEmpty() ? kReplyTimeoutMs : 0,
                                             [this] { onReplyTimeout(); });
  restartPolling();
}

void ParameterTransfer::onReplyTimeout() {
  timeoutId_ = 0;
  // An arriving set does not cancel the timer; it enables the page, so the deadline then passes
  // here without a box.
  if (pageEnabled_) return;
  if (!lostReason_.isEmpty()) showPortLost();
  else
    services_.dialogs.message(texts::ErrorWord(), texts::settings::NoDataText(), DlgIcon::Error,
                              DlgButtons::Ok);
  setPageEnabled(true);
}

void ParameterTransfer::onPortLost(const QString& reason) {
  // An empty reason stands for a working port in the other methods, so a loss without a text is
  // stored as "?".
  lostReason_ = reason.isEmpty() ? QStringLiteral("?") : reason;
  lastLost_ = lostReason_;
  ++losses_;
  // A pending read is told now, from the clock, not from inside the port's own event.
  if (timeoutId_ != 0 && !pageEnabled_) {
    services_.clock.cancel(timeoutId_);
    timeoutId_ = services_.clock.callAfterMs(0, [this] { onReplyTimeout(); });
  }
}

bool ParameterTransfer::portLostSince(std::uint64_t losses) const {
  // The count catches a loss during the write even if the port is open again (4 before, 5 now);
  // the second half catches a port lost earlier and still closed. A closed port without a stored
  // reason does not count as lost.
  return losses_ != losses || (!services_.port.isOpen() && !lostReason_.isEmpty());
}

void ParameterTransfer::showPortLost() {
  services_.dialogs.message(texts::ErrorWord(), PortLostText(lastLost_), DlgIcon::Error,
                            DlgButtons::Ok);
}

void ParameterTransfer::requestOnOpening() {
  const std::uint8_t current = kCurrentSet;
  send(cmd::ParameterRequest, &current, 1);
}

bool ParameterTransfer::write() {
  const std::uint64_t losses = losses_;
  if (!writeSet(setNumber_)) return false;
  // Nothing answers a write, so a port lost before or around it is the one sign that the
  // board may not have the set.
  if (!portLostSince(losses)) return true;
  showPortLost();
  return false;
}

bool ParameterTransfer::writeSet(int number) {
  if (number <= 0) {
    services_.dialogs.message(texts::ErrorWord(), texts::settings::DefaultSetText(), DlgIcon::Error,
                              DlgButtons::Ok);
    return false;
  }
  // Copied first: frames dispatched during the quiet time or the send may replace the
  // working record.
  const ParameterSet record = store_.working();
  stopPolling();
  send(cmd::WriteParameterSet(number), record.data(), ParameterSet::kSize);
  restartPolling();
  return true;
}

bool ParameterTransfer::readSet(int number, int timeoutMs) {
  const std::uint8_t byte = static_cast<std::uint8_t>(number & 0xFF);
  const std::uint64_t before = setsReceived_;
  if (hook_) hook_->stopPolling();
  send(cmd::ParameterRequest, &byte, 1);
  // A lost port ends the wait: nothing can come.
  bool got = false;
  services_.clock.waitUntil(
      [&] {
        // Both conditions are needed: while waiting for set 3, a late set 2 raises the count but
        // has the wrong number, and a set 3 from before the request leaves the count as it was.
        got = setsReceived_ != before && lastSet_ == number;
        return got || !lostReason_.isEmpty();
      },
      timeoutMs);
  if (hook_) hook_->restartPolling();
  return got;
}

void ParameterTransfer::HandleParameterSet(int set, const RxPayload& payload) {
  // All six slots from the start of the payload buffer; slot 0 takes the first 65 bytes.
  static_assert(sizeof(ParameterSet) == ParameterSet::kSize);
  static_assert(sizeof(ParameterStore::sets) <= sizeof(RxPayload));
  // 6 x 65 = 390 bytes go over in one copy, slot 1 from byte 65 on. This comes before the signals,
  // so that their receivers find the new record.
  std::memcpy(store_.sets.data(), payload.data(), sizeof(ParameterStore::sets));
  ++setsReceived_;
  lastSet_ = set;
  // Taken from the frame, so a request for kCurrentSet ends with the number the board answered
  // under.
  setSetNumber(set);
  emit setReceived(set);
  setPageVisible(true);
  setPageEnabled(true);
}

void ParameterTransfer::HandleChannelValues(const RxPayload& payload) {
  if (!windowVisible_ || !windowVisible_()) return;
  ChannelValues values{};
  for (int i = 0; i < kChannels; ++i) {
    // Channel 0 sits in bytes 2-3 and channel 7 in 16-17, low byte first: 0x9C 0xFF makes 0xFF9C,
    // which the cast turns into -100.
    const std::size_t at = 2 + 2 * std::size_t(i);
    values[std::size_t(i)] = static_cast<std::int16_t>(payload[at] | (payload[at + 1] << 8));
  }
  emit channelValuesReceived(values);
}

}  // namespace fk
