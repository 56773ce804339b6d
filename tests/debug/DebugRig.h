#pragma once
// A debug session on a scripted line in virtual time: what the session sends is read back
// as frames, what the board answers is fed in as frames.
#include <QSignalSpy>
#include <string>
#include <vector>

#include "FakePort.h"
#include "Recorders.h"
#include "core/VirtualClock.h"
#include "debug/DebugSession.h"
#include "link/BoardConnection.h"
#include "link/FrameCodec.h"

namespace fk::test {

struct SentFrame {
  char address = 0;  // 'a' + board address
  char command = 0;
  std::vector<std::uint8_t> payload;  // whole groups, as the board decodes them
  std::string raw;                    // the frame as written, without the CR
};

inline std::vector<SentFrame> ParseFrames(const QByteArray& bytes) {
  std::vector<SentFrame> frames;
  for (const QByteArray& line : bytes.split('\r')) {
    if (line.isEmpty()) continue;
    SentFrame f;
    f.raw = line.toStdString();
    if (line.size() >= 3 && line[0] == '#') {
      f.address = line[1];
      f.command = line[2];
      const std::string_view packet(line.constData() + 1, std::size_t(line.size() - 1));
      RxPayload out{};
      const std::uint32_t n = DecodePayload(packet, out);
      f.payload.assign(out.begin(), out.begin() + n);
    }
    frames.push_back(std::move(f));
  }
  return frames;
}

inline QByteArray BoardFrame(char command, const std::vector<std::uint8_t>& payload,
                             std::uint8_t address = 0) {
  TxBuffer tx{};
  const std::uint32_t n = EncodeFrame(tx, std::uint8_t(command), address, payload.data(),
                                      std::uint32_t(payload.size()));
  return QByteArray(reinterpret_cast<const char*>(tx.data()), n);
}

struct DebugRig {
  FakePort backend;
  VirtualClock clock;
  ScriptedDialogs dialogs;
  RecordingTerminal terminal;
  BoardConnection connection{backend, clock, dialogs, terminal};
  BoardPort& port = connection.port();
  PacketDispatcher& dispatcher = connection.dispatcher();
  Services& services = connection.services();
  DebugSession session{services};

  explicit DebugRig(const QString& legendPath = QStringLiteral("/nonexistent/legend.txt")) {
    port.setPortName(QStringLiteral("ttyUSB0"));
    session.setLegendPath(legendPath);
  }

  // Frames written since the last call.
  std::vector<SentFrame> take() {
    auto frames = ParseFrames(backend.written);
    backend.written.clear();
    return frames;
  }
  // The command characters of the frames written since the last call.
  std::string commands() {
    std::string s;
    for (const auto& f : take()) s += f.command;
    return s;
  }
  // Runs one timer tick and returns what it sent.
  std::string tick() {
    clock.advanceMs(DebugSession::kTickMs);
    return commands();
  }
  void reply(char command, const std::vector<std::uint8_t>& payload = {0}) {
    backend.deliver(BoardFrame(command, payload));
  }

  // Show, acknowledge the connect request, answer the version: the full schedule runs from
  // tick 3 on. Leaves nothing in the written bytes.
  void showAndConnect() {
    session.windowShown();
    tick();  // tick 1: connect request
    reply('G');
    tick();                  // tick 2: version and debug request
    reply('V', {0, 99, 6});  // accepted: one more connect request
    take();
  }

  // Switches the motor test on as a person does, "Yes" to the question if it comes.
  bool armMotorTest() {
    dialogs.answers.push_back(DlgAnswer::Yes);
    const bool on = session.setMotorTestOn(true);
    dialogs.answers.clear();
    return on;
  }

  std::vector<std::uint8_t> debugRecord(const std::vector<std::int16_t>& values) {
    std::vector<std::uint8_t> p(66, 0);
    for (std::size_t i = 0; i < values.size() && i < 32; ++i) {
      p[2 + 2 * i] = std::uint8_t(values[i] & 0xFF);
      p[3 + 2 * i] = std::uint8_t((values[i] >> 8) & 0xFF);
    }
    return p;
  }
};

}  // namespace fk::test
