// Raw answers of a bootloader through the whole dialogue: connect, erase, write, verify and
// leave, or the EEPROM block, on the virtual clock.
//
// Input: two bytes of set-up (program length in 4-byte units, low 8 bits; bit 0 of the
// second byte picks the EEPROM re-initialisation, bit 1 skips the verification, bits 2..7 the
// high bits of the length), then the script: for each write of the tool the next record
// answers, a control byte c and (c & 0x3F) bytes that arrive after a delay of class c >> 6
// (1, 30, 300 or 1200 ms). The control byte 0xFF makes that write fail instead.
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "FakePort.h"
#include "FuzzCheck.h"
#include "Recorders.h"
#include "bootloader/BootloaderLink.h"
#include "bootloader/EepromInit.h"
#include "link/BoardConnection.h"
#include "link/VirtualClock.h"

namespace {

// Answers each write of the tool with the next record of the script.
class ScriptedBootPort : public fk::test::FakePort {
 public:
  ScriptedBootPort(fk::Clock& clock, const std::uint8_t* script, std::size_t size)
      : clock_(clock), script_(script), size_(size) {}

  bool write(const char* data, qint64 count) override {
    FUZZ_CHECK(isOpen());
    writes.emplace_back(data, count);
    if (at_ >= size_) return true;
    const std::uint8_t c = script_[at_++];
    if (c == 0xFF) return false;
    static constexpr int kDelayMs[] = {1, 30, 300, 1200};
    const std::size_t n = std::min<std::size_t>(c & 0x3F, size_ - at_);
    QByteArray answer(reinterpret_cast<const char*>(script_ + at_), qsizetype(n));
    at_ += n;
    clock_.callAfterMs(kDelayMs[c >> 6], [this, answer] {
      if (isOpen()) deliver(answer);
    });
    return true;
  }

  std::vector<QByteArray> writes;

 private:
  fk::Clock& clock_;
  const std::uint8_t* script_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Host : fk::BootloaderHost {
  void setOperationButtonsEnabled(bool enabled) override { buttons.push_back(enabled); }
  std::vector<bool> buttons;
};

// Every block load carries exactly the block size it announced, and the size fits RxBuffer.
// The data after a block load is skipped: four bytes of a program may well read "g..F".
void CheckBlocks(const std::vector<QByteArray>& writes) {
  for (std::size_t k = 0; k < writes.size(); k += (writes[k].size() == 4 && writes[k][0] == 'B') ? 2 : 1) {
    const QByteArray& w = writes[k];
    if (w.size() != 4 || (w[0] != 'B' && w[0] != 'g')) continue;
    const int size = std::uint8_t(w[1]) * 256 + std::uint8_t(w[2]);
    if (w[3] == 'E') {
      // The EEPROM reset: four bytes written, then read back.
      FUZZ_CHECK(size == 4);
      // A failed write closes the port: nothing follows it then.
      if (w[0] == 'B' && k + 1 < writes.size())
        FUZZ_CHECK(writes[k + 1] == QByteArray(4, char(0xFF)));
      continue;
    }
    FUZZ_CHECK(w[3] == 'F');
    FUZZ_CHECK(size >= 1 && size <= int(fk::kRxBufferData));
    if (w[0] == 'B' && k + 1 < writes.size()) FUZZ_CHECK(writes[k + 1].size() == size);
  }
}

bool AnyBlockCommand(const std::vector<QByteArray>& writes) {
  return std::any_of(writes.begin(), writes.end(), [](const QByteArray& w) {
    return !w.isEmpty() && (w[0] == 'e' || w[0] == 'B' || w[0] == 'g');
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t length = (data[0] | std::uint32_t(data[1] >> 2) << 8) * 4u;
  const bool eeprom = data[1] & 1;
  const bool verify = !(data[1] & 2);

  fk::VirtualClock clock;
  ScriptedBootPort backend(clock, data + 2, size - 2);
  fk::test::ScriptedDialogs dialogs;
  dialogs.answers.push_back(fk::DlgAnswer::Yes);
  fk::test::RecordingTerminal terminal;
  fk::BoardConnection connection(backend, clock, dialogs, terminal);
  fk::BoardPort& port = connection.port();
  fk::Services& services = connection.services();
  port.setPortName(QStringLiteral("ttyUSB0"));
  Host host;
  // A 512-byte image: longer programs run past its end into the erased-flash padding.
  std::vector<std::uint8_t> image(512);
  for (std::size_t k = 0; k < image.size(); ++k) image[k] = std::uint8_t(k * 7 + 3);
  fk::BootloaderLink link(services, host, image);

  bool connected = false;
  std::uint32_t blocks = 0;
  if (eeprom) {
    connected = fk::InitEeprom(services, link) == fk::EepromInitResult::Done;
  } else {
    connected = link.ConnectBootloader();
    if (connected) {
      FUZZ_CHECK(link.BlockSize() >= 1 && link.BlockSize() <= fk::BootloaderLink::kMaxBlockSize);
      blocks = (length + link.BlockSize() - 1) / link.BlockSize();
      if (link.EraseFlash() && link.WriteFlash(length) && verify) link.VerifyFlash(length);
    }
    link.LeaveBootloader();
  }

  CheckBlocks(backend.writes);
  if (!connected && !eeprom) FUZZ_CHECK(!AnyBlockCommand(backend.writes));
  // The dialogue always ends with the buttons back and the port linked again.
  FUZZ_CHECK(host.buttons.size() >= 2 && !host.buttons.front() && host.buttons.back());
  FUZZ_CHECK(port.terminalAttached() && port.receiverAttached());
  FUZZ_CHECK(port.RxBuffer()[port.RxCount()] == 0);
  // No hang: the connection and every block are bounded by the protocol's own limits.
  const std::int64_t limitUs = (20 + 2 * std::int64_t(blocks)) * 1'000'000;
  FUZZ_CHECK(clock.nowUs() <= limitUs);
  return 0;
}
