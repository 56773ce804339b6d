#pragma once
// The settings logic, and optionally its window, against the simulated board in virtual time.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "Recorders.h"
#include "core/VirtualClock.h"
#include "link/BoardConnection.h"
#include "settings/ParameterTransfer.h"
#include "sim/SimPortBackend.h"

namespace fk::test {

// A set whose every byte is told apart from the defaults.
inline ParameterSet Distinct(const char* name = "Testsatz") {
  ParameterSet s;
  for (std::size_t i = 0; i < ParameterSet::kSize; ++i) s[i] = std::uint8_t(20 + i);
  for (std::size_t i = 0; i < 8; ++i) s[i] = std::uint8_t(8 - i);  // channels 1-8
  s[ParameterSet::GlobalConfig] = 0x05;
  s[ParameterSet::LoopConfig] = 0x0A;
  s[ParameterSet::ServoNickInvert] = 1;
  s[ParameterSet::Reserved] = 0xDE;
  s[ParameterSet::Reserved + 3] = 0xAD;
  s.setName(QString::fromLatin1(name));
  return s;
}

// A set as a board may hold it and the editor would not leave it: Poti and out-of-range
// values, channel 0, high loop bits, a flag of 5, text after the name and a non-zero end byte,
// besides byte 27 and 49-52 told apart for each n.
inline ParameterSet AsABoardMayHoldIt(int n) {
  ParameterSet s = Distinct(QStringLiteral("Satz %1").arg(n).toLatin1().constData());
  s[ParameterSet::Ausrichtung] = std::uint8_t(0x30 + n);
  for (std::size_t k = 0; k < ParameterSet::kReservedCount; ++k)
    s[ParameterSet::Reserved + k] = std::uint8_t(0xF0 - 4 * n + k);
  s[ParameterSet::Gyro_P] = 253;
  s[ParameterSet::Gyro_D] = 255;
  s[ParameterSet::MaxHoehe] = 255;
  s[ParameterSet::SchubMax] = std::uint8_t(250 + n);
  s[ParameterSet::ChannelPoti4] = 0;
  s[ParameterSet::LoopConfig] = 0xF5;
  s[ParameterSet::ServoNickInvert] = 5;
  s[ParameterSet::Name + 9] = 'X';
  s[ParameterSet::NameEnd] = 0x7F;
  return s;
}

inline sim::ParameterSet ToSim(const ParameterSet& s) {
  sim::ParameterSet out{};
  std::copy(s.bytes.begin(), s.bytes.end(), out.begin());
  return out;
}

inline ParameterSet FromSim(const sim::ParameterSet& s) {
  ParameterSet out;
  std::copy(s.begin(), s.end(), out.bytes.begin());
  return out;
}

struct SimLink {
  VirtualClock clock;
  sim::SimPortBackend backend{clock};
  ScriptedDialogs dialogs;
  RecordingTerminal terminal;
  BoardConnection connection{backend, clock, dialogs, terminal};
  BoardPort& port = connection.port();
  PacketDispatcher& dispatcher = connection.dispatcher();
  Services& services = connection.services();
  QTemporaryDir dir;

  SimLink() {
    port.setPortName(QStringLiteral("SIM"));
    port.open();
  }
  sim::SimBoard& board() { return backend.board(); }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // Frames the board took since the last call, as command letters.
  std::string boardCommands() {
    std::string s;
    const std::string& log = board().inputLog();
    for (std::size_t at = log.find('#'); at != std::string::npos; at = log.find('#', at + 1))
      if (at + 2 < log.size()) s += log[at + 2];
    board().clearLogs();
    return s;
  }
};

}  // namespace fk::test
