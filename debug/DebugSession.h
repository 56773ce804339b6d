#pragma once
// The debug window's conversation with the board, without any widget: the 50 ms tick and
// its request schedule, the connect handshake, the version check, the debug records and
// the value panel's texts, the watchdog, the remote display, the keys and the motor test.
// The window binds its controls to this and follows its signals.
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "DebugSettings.h"
#include "LegendFile.h"
#include "LinkStatus.h"
#include "MotorTest.h"
#include "RemoteDisplay.h"
#include "Scope.h"
#include "core/Clock.h"
#include "link/PacketDispatcher.h"
#include "link/Services.h"

namespace fk {

class DebugSession : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 50;
  static constexpr std::uint8_t kCompatibility = 6;
  static constexpr std::uint32_t kMaxMissedTicks = 60;
  static constexpr int kVisibleRows = 16;
  static constexpr std::uint32_t ChannelCount = kChannelCount;

  // Registers itself with the dispatcher for its frames and the sign of life.
  explicit DebugSession(Services& services, QObject* parent = nullptr);
  ~DebugSession() override;

  // --- Settings of the window (spin boxes and hidden fields) ---
  int debugInterval() const { return debugInterval_; }
  void setDebugInterval(int ms);
  int displayInterval() const { return displayInterval_; }
  void setDisplayInterval(int ms);
  int address() const { return address_; }
  // A different address reconnects.
  void setAddress(int address);
  void setBusDeviceCount(int count);
  // Applies a restored store; the window does this before it is shown.
  void applySettings(const DebugSettings& s);
  // Fills the fields this session owns.
  void storeSettings(DebugSettings& s) const;
  // At the close query: ActiveSeries from the series, while their titles are the legend's.
  void storeVisibilityMask(DebugSettings& s);

  // Tells the display request whether the settings window is open.
  void setSettingsVisibleQuery(std::function<bool()> query) { settingsVisible_ = std::move(query); }
  // The legend in the program folder; fallback is used when that folder cannot be written.
  void setLegendPath(const QString& path, const QString& fallback = QString()) {
    scope_.setLegendPaths(path, fallback);
  }
  const QString& legendPath() const { return scope_.legendPath(); }

  // --- Life cycle of the window ---
  // First call: reads the legend and opens the port. Later calls do nothing here.
  void setUpOnce();
  void windowShown();
  // Before the window closes: the motors stop.
  void windowClosing();
  // Returns true when the program is to end (the terminal was not asked for).
  bool windowClosed(bool closeComport);
  void requestTerminal() { terminalRequested_ = true; }
  bool terminalRequested() const { return terminalRequested_; }

  // --- The 50 ms tick (Timer1) ---
  void startTick();
  void stopTick();
  bool ticking() const { return timer_.active(); }
  // One step of the request schedule: the connect request until the board answers, then
  // version, debug, display, motor and bus requests at their intervals.
  void tick();
  void sendConnectRequest();
  // Starts over with the handshake (a new address).
  void reconnect();
  void ShowNoConnection();

  // --- Value panel ---
  // Channels 0-15 or 16-31 (a click on the panel).
  void toggleValueHalf();
  // Names from the series titles, for the rows as they are now.
  void refreshNames();
  bool ShowUpperHalf() const { return upperHalf_ != 0; }
  const QString& valueText(int row) const { return valueTexts_[static_cast<std::size_t>(row)]; }
  const QString& nameText(int row) const { return nameTexts_[static_cast<std::size_t>(row)]; }
  QChar indicator() const { return indicator_; }
  std::int16_t channelValue(int channel) const {
    return values_[static_cast<std::size_t>(channel)];
  }
  const SeriesTitles& seriesTitles() const { return scope_.titles(); }
  void setSeriesTitle(int channel, const QString& title) { scope_.setTitle(channel, title); }

  // --- Scope ---
  Scope& scope() { return scope_; }
  const Scope& scope() const { return scope_; }

  // --- Remote display and keys ---
  const RemoteDisplay& display() const { return display_; }
  // Keys react only while the display panel is enabled (board connected) and the tick runs.
  void pressKey(int key);
  void releaseKey(int key);
  bool displayPanelEnabled() const { return boardConnected_; }

  // --- Motor test ---
  const MotorTest& motorTest() const { return motor_; }
  // Switching it on asks first, once each time the window is shown, "No" being the default;
  // only while the window is shown. Switching it off stops the motors at once and puts the
  // sliders back to 0. Returns whether the test is now as asked.
  bool setMotorTestOn(bool on);
  // Moves only while the test is on.
  void setMotor(int motor, int value);
  void setAllMotors(int value);

  // --- Status line ---
  QString statusText() const;
  bool valuesStale() const { return status_.valuesStale(); }
  LinkStatus::State linkState() const;

  // --- State ---
  bool BoardConnected() const { return boardConnected_; }
  bool VersionChecked() const { return versionChecked_; }
  std::uint32_t MissedTicks() const { return missedTicks_; }
  std::uint32_t TickCount() const { return tickCount_; }
  bool settingsEnabled() const { return settingsEnabled_; }

  // --- Frames from the dispatcher ---
  // Channels the frame did not carry keep the value of the last record that did.
  void HandleDebugRecord(const Frame& frame);
  void HandleDisplayLine(const Frame& frame);
  void HandleConnectAck();
  void HandleVersionReply(const Frame& frame);
  // The sign of life.
  void ResetMissedTicks();

 signals:
  void valueChanged(int row);
  void namesChanged();
  void indicatorChanged(QChar c);
  void displayLineChanged(int line);
  void boardConnectedChanged(bool connected);
  void settingsEnabledChanged(bool enabled);
  // A text the window caption shows until the window refreshes it.
  void captionRequested(const QString& caption);
  void motorValuesChanged();
  void motorTestChanged(bool on);
  // The status line's text or the values' staleness changed.
  void statusChanged();

 private:
  void send(char command, std::uint8_t address, const std::uint8_t* payload, std::uint32_t length);
  void sendMotorValues(const std::array<std::uint8_t, 4>& payload);
  void stopMotors();
  void sendQuietRequest();
  void sendDebugRequest();
  void sendDisplayRequest();
  void setBoardConnected(bool on);
  void setSettingsEnabled(bool on);
  void setDisplayStatus(const QString& thirdLine);
  void setValueText(int row, std::int16_t value);
  bool settingsVisible() const { return settingsVisible_ && settingsVisible_(); }
  // Test off and sliders at 0; sends the zeros when sendZeros is set and the test was on.
  void endMotorTest(bool sendZeros);
  void portOpenChanged(bool open);
  void refreshStatus();
  LinkStatus::Inputs statusInputs() const;

  Services& services_;
  ClockTimer timer_;
  ClockTimer statusTimer_;
  std::function<bool()> settingsVisible_;

  int debugInterval_ = 100;
  int displayInterval_ = 150;
  int address_ = 0;
  int busDeviceCount_ = 1;

  bool boardConnected_ = false;
  bool versionChecked_ = false;
  bool settingsEnabled_ = false;
  bool terminalRequested_ = false;
  bool setUp_ = false;
  bool shown_ = false;
  bool halted_ = false;
  bool motorConfirmed_ = false;
  bool askingMotor_ = false;
  std::uint32_t showCount_ = 0;
  QString lastStatus_;
  bool lastStale_ = true;
  bool legendErrorShown_ = false;
  std::uint32_t missedTicks_ = 0;
  std::uint32_t tickCount_ = 0;
  std::uint32_t busPollAddress_ = 1;
  std::uint32_t upperHalf_ = 0;
  std::uint32_t rxIndicatorStep_ = 0;

  std::array<std::int16_t, kChannelCount> values_{};
  std::array<QString, kVisibleRows> valueTexts_;
  std::array<QString, kVisibleRows> nameTexts_;
  QChar indicator_{u'?'};
  Scope scope_;
  RemoteDisplay display_;
  MotorTest motor_;
  LinkStatus status_;
  std::vector<FrameRegistration> frames_;
};

}  // namespace fk
