// Bytes from the board through the frame receiver and the dispatcher into the settings
// logic (ParameterTransfer, registered for its frames), while the tool reads or writes
// a set, on the virtual clock.
//
// Input: byte 0 picks the request (bits 0-1: none, "Read", a headless read, a write) and
// whether the settings window is visible (bit 2); byte 1 is the set number (signed). Then
// chunks as in fuzz_frames: a control byte c and (c & 0x3F) + 1 received bytes, arriving
// (c >> 6) * 40 ms after the chunk before.
#include <QCoreApplication>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "FakePort.h"
#include "FuzzCheck.h"
#include "Recorders.h"
#include "core/VirtualClock.h"
#include "link/BoardConnection.h"
#include "link/BoardPort.h"
#include "link/FrameCodec.h"
#include "link/PacketDispatcher.h"
#include "link/Services.h"
#include "settings/ParameterTransfer.h"
#include "settings/SettingsTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int request = data[0] & 3;
  const bool visible = data[0] & 4;
  const int number = std::int8_t(data[1]);

  fk::test::FakePort backend;
  fk::VirtualClock clock;
  fk::test::ScriptedDialogs dialogs;
  fk::test::RecordingTerminal terminal;
  fk::BoardConnection connection(backend, clock, dialogs, terminal);
  fk::BoardPort& port = connection.port();
  fk::PacketDispatcher& dispatcher = connection.dispatcher();
  fk::Services& services = connection.services();
  fk::ParameterStore store;
  fk::ParameterTransfer transfer(services, store);
  transfer.setWindowVisibleQuery([visible] { return visible; });
  port.setPortName(QStringLiteral("ttyUSB0"));
  FUZZ_CHECK(port.open());

  std::optional<fk::ParameterTransfer::ChannelValues> shown;
  QObject::connect(&transfer, &fk::ParameterTransfer::channelValuesReceived,
                   [&](const fk::ParameterTransfer::ChannelValues& v) { shown = v; });
  int setsReceived = 0;
  bool askedSetArrived = false;

  port.setPacketHandler([&](std::string_view p) {
    shown.reset();
    dispatcher.dispatch(p);
    if (!fk::CheckFrame(p)) {
      FUZZ_CHECK(!shown);
      return;
    }
    const fk::RxPayload& payload = dispatcher.rxPayload();
    if (p[1] >= 'L' && p[1] <= 'P') {
      const int set = p[1] - 'L' + 1;
      ++setsReceived;
      askedSetArrived = askedSetArrived || set == number;
      FUZZ_CHECK(std::memcmp(store.working().data(), payload.data(), fk::ParameterSet::kSize) == 0);
      FUZZ_CHECK(transfer.setNumber() == set);
      FUZZ_CHECK(transfer.pageVisible() && transfer.pageEnabled());
    } else if (p[1] == '4') {
      FUZZ_CHECK(shown.has_value() == visible);
      if (shown)
        for (int k = 0; k < fk::ParameterTransfer::kChannels; ++k)
          FUZZ_CHECK((*shown)[std::size_t(k)] ==
                     std::int16_t(payload[2 + 2 * k] | (payload[3 + 2 * k] << 8)));
    } else {
      FUZZ_CHECK(!shown);
    }
  });

  std::int64_t at = 0;
  std::size_t i = 2;
  while (i < size) {
    const std::uint8_t c = data[i++];
    const std::size_t n = std::min<std::size_t>((c & 0x3F) + 1u, size - i);
    const QByteArray bytes(reinterpret_cast<const char*>(data + i), qsizetype(n));
    i += n;
    at += (c >> 6) * 40;
    clock.callAfterMs(int(at), [&backend, bytes] { backend.deliver(bytes); });
  }

  transfer.setSetNumber(number);
  switch (request) {
    case 1:
      transfer.read();
      FUZZ_CHECK(transfer.timeoutArmed() || transfer.pageEnabled());
      break;
    case 2: {
      const bool got = transfer.readSet(number);
      FUZZ_CHECK(!got || askedSetArrived);
      break;
    }
    case 3: {
      const fk::ParameterSet record = store.working();
      const QByteArray sentBefore = backend.written;
      // The set number field and the command line allow sets 0 to 5 only.
      const int set = std::abs(number) % 6;
      const bool sent = transfer.writeSet(set);
      FUZZ_CHECK(sent == (set > 0));
      if (!sent) {
        FUZZ_CHECK(backend.written == sentBefore);
        FUZZ_CHECK(dialogs.asked.size() == 1);
      } else {
        fk::TxBuffer tx{};
        const std::uint32_t len = fk::EncodeFrame(tx, std::uint8_t('l' + set - 1), 0, record.data(),
                                                  fk::ParameterSet::kSize);
        FUZZ_CHECK(backend.written.contains(
            QByteArray(reinterpret_cast<const char*>(tx.data()), qsizetype(len))));
      }
      break;
    }
    default: break;
  }
  // Past every chunk and the reply timeout.
  clock.advanceMs(int(at) + 2 * fk::ParameterTransfer::kReplyTimeoutMs);
  FUZZ_CHECK(!transfer.timeoutArmed());
  FUZZ_CHECK(transfer.pageEnabled());
  if (request == 1 && setsReceived == 0) {
    FUZZ_CHECK(dialogs.asked.size() == 1);
    FUZZ_CHECK(dialogs.asked[0].text == fk::texts::settings::NoDataText());
  }
  return 0;
}
