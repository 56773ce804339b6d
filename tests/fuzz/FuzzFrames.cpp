// Bytes from the board in linked mode: the frame receiver, CheckFrame, DecodePayload and the
// dispatcher, into the debug session (values, display lines, connect, version, run state)
// and a settings consumer (channel values, parameter sets), on the virtual clock.
//
// Input: chunks, each a control byte c and then (c & 0x3F) + 1 received bytes; after each
// chunk the clock runs (c >> 6) * 40 ms, so ticks and replies fall between the chunks.
#include <QCoreApplication>
#include <cstdint>
#include <string_view>

#include "FakePort.h"
#include "FuzzCheck.h"
#include "Recorders.h"
#include "core/VirtualClock.h"
#include "debug/DebugSession.h"
#include "link/BoardConnection.h"
#include "link/FrameCodec.h"

namespace {

struct SettingsRecorder {
  explicit SettingsRecorder(fk::PacketDispatcher& d)
      : channels(
            d.on(fk::cmd::ChannelValues, [this](const fk::Frame& f) { HandleChannelValues(f); })),
        sets(d.on({'L', 'M', 'N', 'O', 'P'}, [this](const fk::Frame& f) {
          FUZZ_CHECK(f.command >= 'L' && f.command <= 'P');
          length = f.length;
        })) {}
  void HandleChannelValues(const fk::Frame& f) {
    // Bytes 2..17: eight values, low byte first.
    const fk::RxPayload& p = f.payload;
    for (int k = 0; k < 8; ++k) sum += std::int16_t(p[2 + 2 * k] | (p[3 + 2 * k] << 8));
    length = f.length;
  }
  long sum = 0;
  std::uint32_t length = 0;
  fk::FrameRegistration channels;
  fk::FrameRegistration sets;
};

bool SevenBitAlphabet(std::string_view p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c >= 128) return false;
    if (i >= 2 && i + 2 < p.size() && (c < 61 || c > 124)) return false;
  }
  return true;
}

bool Dispatched(char c) {
  return c == 'D' || (c >= '0' && c <= '4') || c == 'G' || c == 'V' || (c >= 'L' && c <= 'P') ||
         c == 'I';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fk::test::FakePort backend;
  fk::VirtualClock clock;
  fk::test::ScriptedDialogs dialogs;
  fk::test::RecordingTerminal terminal;
  fk::BoardConnection connection(backend, clock, dialogs, terminal);
  fk::BoardPort& port = connection.port();
  fk::PacketDispatcher& dispatcher = connection.dispatcher();
  fk::Services& services = connection.services();
  SettingsRecorder settings(dispatcher);
  fk::DebugSession session(services);
  session.setLegendPath(QStringLiteral("/nonexistent/fk-fuzz/legend.txt"));
  port.setPortName(QStringLiteral("ttyUSB0"));

  // The dispatcher, with checks around every packet.
  port.setPacketHandler([&](std::string_view p) {
    FUZZ_CHECK(p.size() < fk::FrameReceiver::kCapacity);
    FUZZ_CHECK(p.find('\r') == std::string_view::npos);
    const fk::RxPayload before = dispatcher.rxPayload();
    const std::uint32_t missed = session.MissedTicks();
    const bool valid = fk::CheckFrame(p);
    dispatcher.dispatch(p);
    if (!valid || !Dispatched(p[1])) {
      // Dropped without a trace.
      FUZZ_CHECK(dispatcher.rxPayload() == before);
      FUZZ_CHECK(session.MissedTicks() == missed);
      return;
    }
    const std::uint32_t groups = p.size() >= 6 ? std::uint32_t(p.size() - 2) / 4 : 0;
    if (p[1] == '4' || (p[1] >= 'L' && p[1] <= 'P')) {
      FUZZ_CHECK(settings.length == 3 * groups);
      FUZZ_CHECK(settings.length <= 147);
    }
    if (p[1] >= '0' && p[1] <= '3') FUZZ_CHECK(session.display().line(p[1] - '0').size() == 20);
    if (SevenBitAlphabet(p) && p.size() % 4 == 0) {
      // A well-formed frame (address, command, groups of four, two check characters)
      // encodes back to exactly the bytes received.
      fk::TxBuffer tx{};
      const std::uint32_t n = fk::EncodeFrame(tx, std::uint8_t(p[1]), std::uint8_t(p[0] - 'a'),
                                              dispatcher.rxPayload().data(), 3 * groups);
      FUZZ_CHECK(n == p.size() + 2);
      FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(tx.data()) + 1, p.size()) == p);
    }
  });

  session.windowShown();
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t c = data[i++];
    const std::size_t n = std::min<std::size_t>((c & 0x3F) + 1u, size - i);
    backend.deliver(QByteArray(reinterpret_cast<const char*>(data + i), qsizetype(n)));
    i += n;
    clock.advanceMs((c >> 6) * 40);
  }
  // Long enough for the watchdog to give up on a board that went quiet.
  clock.advanceMs(4000);
  FUZZ_CHECK(session.MissedTicks() <= fk::DebugSession::kMaxMissedTicks + 1);
  for (int n = 0; n < fk::RemoteDisplay::kLines; ++n)
    FUZZ_CHECK(session.display().line(n).size() <= 20);
  session.windowClosing();
  session.windowClosed(true);
  return 0;
}
