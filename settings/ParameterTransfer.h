#pragma once
// Reading and writing parameter sets, the reply timeout and the live channel values, without
// any widget. The settings window binds its page area, its set number field and its
// channel bars to this; the headless backup uses the same requests.
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Clock.h"
#include "link/FrameCodec.h"
#include "link/PacketDispatcher.h"
#include "link/Services.h"
#include "settings/ParameterStore.h"

namespace fk {

class PollingHook;

class ParameterTransfer : public QObject {
  Q_OBJECT
 public:
  static constexpr int kReplyTimeoutMs = 1000;
  static constexpr int kQuietMs = 100;  // around a transfer, with the polling stopped
  static constexpr std::uint8_t kCurrentSet = 255;
  static constexpr int kChannels = 8;
  using ChannelValues = std::array<std::int16_t, kChannels>;

  // Takes the channel values and the parameter sets from the dispatcher while it lives.
  ParameterTransfer(Services& services, ParameterStore& store, QObject* parent = nullptr);
  ~ParameterTransfer() override;

  // Without a hook (headless) nothing is stopped and frames go to address 0.
  void setPollingHook(PollingHook* hook) { hook_ = hook; }
  // Channel values are taken only while this says the window is visible.
  void setWindowVisibleQuery(std::function<bool()> query) { windowVisible_ = std::move(query); }

  ParameterStore& store() { return store_; }
  ParameterSet& working() { return store_.working(); }

  // SE_ParamSet.
  int setNumber() const { return setNumber_; }
  void setSetNumber(int number);

  // The page area: hidden until a set is shown, disabled while a read is pending.
  bool pageVisible() const { return pageVisible_; }
  bool pageEnabled() const { return pageEnabled_; }
  void setPageVisible(bool visible);
  void setPageEnabled(bool enabled);

  // "Read": 'q' with the set number, polling stopped around it, the reply timeout armed.
  void read();
  // On opening: 'q' 255, no pause, no timeout.
  void requestOnOpening();
  // "Write" once the record is built: refuses set numbers below 1 with the default-set box
  // (false); otherwise sends the working record under the set number.
  bool write();
  bool writeSet(int number);

  // Headless: asks for the set and waits (at most timeoutMs) until it has arrived.
  bool readSet(int number, int timeoutMs = kReplyTimeoutMs);
  bool timeoutArmed() const { return timeoutId_ != 0; }
  // Why the port closed itself, while it stays closed; empty while it works.
  const QString& portLostReason() const { return lostReason_; }

  // Frames from the dispatcher.
  void HandleParameterSet(int set, const RxPayload& payload);
  void HandleChannelValues(const RxPayload& payload);

 signals:
  void setNumberChanged(int number);
  void pageStateChanged();
  // The working record was replaced by a received set: show it.
  void setReceived(int number);
  void channelValuesReceived(const fk::ParameterTransfer::ChannelValues& values);

 private:
  void send(char command, const std::uint8_t* payload, std::uint32_t length);
  void stopPolling();
  void restartPolling();
  void onReplyTimeout();
  void onPortLost(const QString& reason);
  bool portLostSince(std::uint64_t losses) const;
  void showPortLost();

  Services& services_;
  ParameterStore& store_;
  PollingHook* hook_ = nullptr;
  std::function<bool()> windowVisible_;
  Clock::TimerId timeoutId_ = 0;
  int setNumber_ = 1;
  bool pageVisible_ = true;  // as designed; opening hides it
  bool pageEnabled_ = true;
  std::uint64_t setsReceived_ = 0;
  int lastSet_ = 0;
  QString lostReason_;
  QString lastLost_;  // kept when the port comes back, for the write that met the loss
  std::uint64_t losses_ = 0;
  std::vector<FrameRegistration> frames_;
};

}  // namespace fk
