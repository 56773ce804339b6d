#include "DebugSession.h"

#include <algorithm>
#include <cstdio>

#include "core/CoreTexts.h"
#include "core/Dialogs.h"
#include "debug/DebugTexts.h"
#include "link/BoardPort.h"

namespace fk {
namespace {
// The status line of the remote display, 20 columns wide in every language.
const char* const kNoDisplayData = QT_TRANSLATE_NOOP("fk::DebugSession", " keine Displaydaten ");
const char* const kNoConnection = QT_TRANSLATE_NOOP("fk::DebugSession", "  Keine Verbindung  ");
const char* const kConnecting = QT_TRANSLATE_NOOP("fk::DebugSession", " Verbinde...        ");
constexpr char kIndicatorSteps[] = "|/-\\|/-\\";
}  // namespace

DebugSession::DebugSession(Services& services, QObject* parent)
    : QObject(parent),
      services_(services),
      timer_(services.clock),
      statusTimer_(services.clock),
      status_(services.clock) {
  valueTexts_.fill(QStringLiteral("??"));
  refreshNames();
  PacketDispatcher& d = services_.dispatcher;
  frames_.push_back(d.on(cmd::DebugRecord, [this](const Frame& f) {
    if (scope_.Recording()) scope_.AdvanceScope();
    HandleDebugRecord(f);
  }));
  frames_.push_back(
      d.on({cmd::DisplayLine(0), cmd::DisplayLine(1), cmd::DisplayLine(2), cmd::DisplayLine(3)},
           [this](const Frame& f) { HandleDisplayLine(f); }));
  frames_.push_back(d.on(cmd::ConnectAck, [this](const Frame&) { HandleConnectAck(); }));
  frames_.push_back(d.on(cmd::VersionReply, [this](const Frame& f) { HandleVersionReply(f); }));
  // The run state ('I') carries nothing the window shows; it counts only as a sign of life.
  frames_.push_back(d.onSignOfLife([this] { ResetMissedTicks(); }));
  // Titles change by the series list, a load and a START after a load.
  connect(&scope_, &Scope::seriesChanged, this, &DebugSession::refreshNames);
  connect(&services_.port, &BoardPort::openChanged, this, &DebugSession::portOpenChanged);
}

DebugSession::~DebugSession() {
  frames_.clear();
  timer_.stop();
  statusTimer_.stop();
}

// --- Settings ---

void DebugSession::setDebugInterval(int ms) {
  debugInterval_ = DebugSettings::ClampInterval(ms);
  scope_.setSampleIntervalMs(debugInterval_);
}

void DebugSession::setDisplayInterval(int ms) {
  displayInterval_ = DebugSettings::ClampInterval(ms);
}

void DebugSession::setAddress(int address) {
  address = std::clamp(address, 0, 26);
  if (address == address_) return;
  // The board left behind would keep its motors running.
  if (motor_.on() && timer_.active()) stopMotors();
  address_ = address;
  reconnect();
}

void DebugSession::setBusDeviceCount(int count) { busDeviceCount_ = std::clamp(count, 1, 26); }

void DebugSession::applySettings(const DebugSettings& s) {
  setDebugInterval(s.debugInterval);
  setDisplayInterval(s.displayInterval);
  setBusDeviceCount(s.busDeviceCount);
  setAddress(s.address);
  scope_.setStoredMask(s.activeSeries);
  scope_.setPointCount(s.pointCount);
  scope_.setTimeInSeconds(s.timeInSeconds);
}

void DebugSession::storeSettings(DebugSettings& s) const {
  s.debugInterval = debugInterval_;
  s.displayInterval = displayInterval_;
  s.address = address_;
  s.busDeviceCount = busDeviceCount_;
  s.pointCount = scope_.pointCount();
  s.timeInSeconds = scope_.timeInSeconds();
}

void DebugSession::storeVisibilityMask(DebugSettings& s) {
  // Titles and visibility from a loaded file never replace the stored mask.
  if (!scope_.TitlesFromLegend() || !scope_.ChartReady()) return;
  s.activeSeries = scope_.activeMask();
  scope_.setStoredMask(s.activeSeries);
}

// --- Life cycle ---

void DebugSession::setUpOnce() {
  if (setUp_) return;
  setUp_ = true;
  if (scope_.legendPath().isEmpty())
    scope_.setLegendPaths(LegendFile::DefaultPath(), LegendFile::UserPath());
  scope_.setUpSeries();
  refreshNames();
  QString error;
  if (!services_.port.setTerminalConnected(true, &error))
    services_.dialogs.message(QStringLiteral("Flugkreisel Tool"), error, DlgIcon::Error,
                              DlgButtons::Ok);
}

void DebugSession::windowShown() {
  setUpOnce();
  // A reply that came in after the close (the board answers the last requests late) must
  // not let this show skip the handshake or the version check.
  setBoardConnected(false);
  versionChecked_ = false;
  halted_ = false;
  shown_ = true;
  ++showCount_;
  motorConfirmed_ = false;  // asked again at every show
  status_.forgetVersion();
  status_.restartAttempt();
  startTick();
  terminalRequested_ = false;
  setDisplayStatus(tr(kNoDisplayData));
  // The status line greys and counts down even while nothing arrives.
  statusTimer_.start(250, [this] { refreshStatus(); });
  refreshStatus();
}

void DebugSession::windowClosing() {
  // Stops the motors, whatever the motor test switch says; the next show starts with the
  // test off and the sliders at 0.
  endMotorTest(false);
  stopMotors();
}

bool DebugSession::windowClosed(bool closeComport) {
  shown_ = false;
  statusTimer_.stop();
  stopTick();
  sendQuietRequest();
  ShowNoConnection();
  services_.clock.pause(100);
  versionChecked_ = false;
  if (closeComport) services_.port.setTerminalConnected(false);
  if (scope_.TitlesFromLegend() && setUp_) {
    QString reason;
    if (!scope_.writeLegend(&reason) && !legendErrorShown_) {
      // Shown once per run, and the close goes on: the names are lost, nothing else.
      legendErrorShown_ = true;
      services_.dialogs.message(texts::ErrorWord(),
                                scope_.legendPath() + QStringLiteral("\n\n") + reason,
                                DlgIcon::Error, DlgButtons::Ok);
    }
  }
  return !terminalRequested_;
}

// --- Timer1 and the tick ---

void DebugSession::startTick() {
  timer_.start(kTickMs, [this] { tick(); });
}

void DebugSession::stopTick() { timer_.stop(); }

void DebugSession::tick() {
  ++tickCount_;
  const bool motorOn = motor_.on();
  if (!motorOn && !boardConnected_) {
    sendConnectRequest();
    return;
  }
  if (tickCount_ % 2 != 0) {
    if (!motorOn) {
      const std::uint8_t poll[2] = {0, 0};
      send(cmd::BusPoll, static_cast<std::uint8_t>(busPollAddress_), poll, 2);
      if (++busPollAddress_ > std::uint32_t(busDeviceCount_)) busPollAddress_ = 1;
    }
    return;
  }
  if (!motorOn && !versionChecked_) send(cmd::VersionRequest, std::uint8_t(address_), nullptr, 0);
  if (tickCount_ % 10 == 0) sendMotorValues(motor_.payload());
  if (!motorOn && boardConnected_) {
    const std::uint32_t d = std::max(1, debugInterval_ / 50);
    if (tickCount_ % d == 0) sendDebugRequest();
  }
  if (!motorOn) {
    const std::uint32_t d = std::max(1, displayInterval_ / 50);
    if (tickCount_ % d == 0) sendDisplayRequest();
  }
  if (++missedTicks_ > kMaxMissedTicks) ShowNoConnection();
}

void DebugSession::sendConnectRequest() {
  const std::uint8_t payload[1] = {0};
  send(cmd::ConnectRequest, std::uint8_t(address_), payload, 1);
}

void DebugSession::reconnect() {
  stopTick();
  emit captionRequested(tr("Verbinde mit Flugkreisel..."));
  setDisplayStatus(tr(kConnecting));
  setBoardConnected(false);
  missedTicks_ = 0;
  sendQuietRequest();
  versionChecked_ = false;
  halted_ = false;
  status_.forgetVersion();
  status_.restartAttempt();
  startTick();
  refreshStatus();
}

void DebugSession::ShowNoConnection() {
  setBoardConnected(false);
  // A press the lost board never consumed is not replayed seconds later.
  display_.clearKeys();
  setDisplayStatus(tr(kNoConnection));
  missedTicks_ = 0;
  refreshStatus();
}

// --- Sending ---

void DebugSession::send(char command, std::uint8_t address, const std::uint8_t* payload,
                        std::uint32_t length) {
  services_.port.SendFrame(static_cast<std::uint8_t>(command), address, payload, length);
}

void DebugSession::sendMotorValues(const std::array<std::uint8_t, 4>& payload) {
  send(cmd::MotorValues, std::uint8_t(address_), payload.data(), 4);
}

void DebugSession::stopMotors() { sendMotorValues({0, 0, 0, 0}); }

void DebugSession::sendQuietRequest() {
  const std::uint8_t payload[4] = {0, 0, 0, 0};
  send(cmd::QuietRequest, 0, payload, 4);
}

void DebugSession::sendDebugRequest() {
  std::uint8_t payload[11] = {};
  payload[2] = display_.takeDebugKeyBits();
  send(cmd::DebugRequest, std::uint8_t(address_), payload, 11);
}

void DebugSession::sendDisplayRequest() {
  const auto payload = display_.takeDisplayRequest(settingsVisible());
  send(cmd::DisplayRequest, std::uint8_t(address_), payload.data(), 3);
}

// --- Value panel ---

void DebugSession::toggleValueHalf() {
  upperHalf_ = upperHalf_ == 0 ? 1 : 0;
  refreshNames();
}

void DebugSession::refreshNames() {
  const std::size_t base = upperHalf_ != 0 ? kVisibleRows : 0;
  for (std::size_t k = 0; k < kVisibleRows; ++k) nameTexts_[k] = scope_.titles()[base + k];
  emit namesChanged();
}

void DebugSession::setValueText(int row, std::int16_t value) {
  QString& text = valueTexts_[std::size_t(row)];
  // Most values repeat from one record to the next; only changed labels are touched.
  char buf[8];
  const int n = std::snprintf(buf, sizeof buf, "%d", int(value));
  if (text.size() == n && text == QLatin1String(buf, n)) return;
  text = QString::fromLatin1(buf, n);
  emit valueChanged(row);
}

// --- Frames from the board ---

void DebugSession::HandleDebugRecord(const Frame& frame) {
  const RxPayload& p = frame.payload;
  const std::uint32_t carried = std::min<std::uint32_t>(frame.length, 2 + 2 * kChannelCount);
  const std::size_t first = upperHalf_ != 0 ? kVisibleRows : 0;
  for (std::size_t i = 0; i < std::size_t(kChannelCount); ++i) {
    if (3 + 2 * i < carried)
      values_[i] = static_cast<std::int16_t>(p[2 + 2 * i] | (p[3 + 2 * i] << 8));
    if (i >= first && i < first + kVisibleRows) setValueText(int(i - first), values_[i]);
  }
  scope_.addPoints(values_.data());
  status_.record();
  if (lastStale_) refreshStatus();
  indicator_ = QChar(kIndicatorSteps[rxIndicatorStep_ % 8]);
  ++rxIndicatorStep_;
  emit indicatorChanged(indicator_);
}

void DebugSession::HandleDisplayLine(const Frame& frame) {
  const int line = frame.command - cmd::DisplayLine(0);
  if (display_.HandleDisplayLine(line, frame.payload)) emit displayLineChanged(line);
}

void DebugSession::HandleConnectAck() {
  status_.answer();
  setBoardConnected(true);
  refreshStatus();
}

void DebugSession::ResetMissedTicks() {
  missedTicks_ = 0;
  status_.answer();
}

void DebugSession::HandleVersionReply(const Frame& frame) {
  const RxPayload& payload = frame.payload;
  const unsigned major = payload[0];
  const unsigned minor = payload[1];
  const unsigned compat = payload[2];
  // Set before anything is sent or shown: both can run further ticks.
  versionChecked_ = true;
  status_.answer();
  status_.setVersion(major, minor, compat == kCompatibility);
  if (compat == kCompatibility) {
    refreshStatus();
    sendConnectRequest();
    setSettingsEnabled(true);
    return;
  }
  const QString text =
      tr("Steuer-Kern V%1.%2 ist NICHT kompatibel zum Flugkreisel-Tool ! (PC:%3 != uC:%4)")
          .arg(major)
          .arg(minor, 2, 10, QLatin1Char('0'))
          .arg(unsigned(kCompatibility))
          .arg(compat);
  endMotorTest(true);  // the halted tick sends no more motor values
  halted_ = true;
  stopTick();
  setSettingsEnabled(false);
  refreshStatus();
  services_.dialogs.message(tr("WARNUNG"), text, DlgIcon::Warning, DlgButtons::Ok);
}

// --- Remote display and keys ---

void DebugSession::setDisplayStatus(const QString& thirdLine) {
  std::array<QString, RemoteDisplay::kLines> before;
  for (int n = 0; n < RemoteDisplay::kLines; ++n) before[std::size_t(n)] = display_.line(n);
  display_.showStatus(thirdLine);
  for (int n = 0; n < RemoteDisplay::kLines; ++n)
    if (display_.line(n) != before[std::size_t(n)]) emit displayLineChanged(n);
}

void DebugSession::pressKey(int key) {
  // A disabled panel ignores its keys; a halted link sends nothing at all.
  if (!boardConnected_ || !timer_.active() || key < 0 || key >= RemoteDisplay::kKeys) return;
  display_.pressKey(key);
  tick();
}

void DebugSession::releaseKey(int key) {
  // A release is honoured whatever state the link is in.
  display_.releaseKey(key);
  if (!boardConnected_ || !timer_.active() || key < 0 || key >= RemoteDisplay::kKeys) return;
  tick();
}

// --- Motor test ---

bool DebugSession::setMotorTestOn(bool on) {
  if (!on) {
    endMotorTest(true);
    return true;
  }
  if (motor_.on()) return true;
  // A closed window has no switch to show the test by, a halted link sends nothing.
  if (!shown_ || halted_ || askingMotor_) {
    emit motorTestChanged(false);
    return false;
  }
  if (!motorConfirmed_) {
    askingMotor_ = true;
    const std::uint32_t show = showCount_;
    // While the question is open the tick goes on, with the test still off.
    const DlgAnswer answer =
        services_.dialogs.message(texts::NoticeCaption(), texts::debug::MotorQuestion(),
                                  DlgIcon::Warning, DlgButtons::YesNoDefaultNo);
    askingMotor_ = false;
    // The window may have been closed, or the link halted, while it was open.
    if (answer != DlgAnswer::Yes || !shown_ || show != showCount_ || halted_) {
      emit motorTestChanged(false);
      return false;
    }
    motorConfirmed_ = true;
  }
  motor_.setOn(true);
  emit motorValuesChanged();
  emit motorTestChanged(true);
  refreshStatus();
  return true;
}

void DebugSession::endMotorTest(bool sendZeros) {
  if (!motor_.on()) return;
  motor_.setOn(false);
  // The motors keep their last values until told otherwise, and the schedule sends none
  // while the link is down: so once now, connected or not.
  if (sendZeros) stopMotors();
  emit motorValuesChanged();
  emit motorTestChanged(false);
  refreshStatus();
}

void DebugSession::setMotor(int m, int value) {
  motor_.setMotor(m, value);
  // A slider the test does not take goes back to where the test has it.
  if (motor_.motor(m) != value) emit motorValuesChanged();
}

void DebugSession::setAllMotors(int value) {
  motor_.setAll(value);
  emit motorValuesChanged();
}

// --- Status line ---

LinkStatus::Inputs DebugSession::statusInputs() const {
  return {services_.port.portName(), services_.port.isOpen(), boardConnected_, motor_.on(), halted_};
}

QString DebugSession::statusText() const { return status_.text(statusInputs()); }

LinkStatus::State DebugSession::linkState() const { return status_.state(statusInputs()); }

void DebugSession::refreshStatus() {
  QString text = statusText();
  const bool stale = status_.valuesStale();
  if (text == lastStatus_ && stale == lastStale_) return;
  lastStatus_ = std::move(text);
  lastStale_ = stale;
  emit statusChanged();
}

void DebugSession::portOpenChanged(bool open) {
  // A lost line ends the test: when it comes back nothing may spin up by itself.
  if (!open) endMotorTest(true);
  else status_.restartAttempt();
  refreshStatus();
}

// --- State changes the window shows ---

void DebugSession::setBoardConnected(bool on) {
  if (boardConnected_ == on) return;
  boardConnected_ = on;
  emit boardConnectedChanged(on);
}

void DebugSession::setSettingsEnabled(bool on) {
  if (settingsEnabled_ == on) return;
  settingsEnabled_ = on;
  emit settingsEnabledChanged(on);
}

}  // namespace fk
