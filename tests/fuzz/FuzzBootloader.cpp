// Raw answers of a bootloader through the whole dialogue: connect, erase, write, verify and
// leave, or the EEPROM block, on the virtual clock.
//
// Input: two bytes of set-up (program length in 4-byte units, low 8 bits; bit 0 of the
// second byte picks the EEPROM re-initialisation, bit 1 skips the verification, bits 2..7 the
// high bits of the length), then the script: for each write of the tool the next record
// answers, a control byte c and (c & 0x3F) bytes that arrive after a delay of class c >> 6
// (1, 30, 300 or 1200 ms). The control byte 0xFF makes that write fail instead.
//
// Every write and every answer is kept with its time. After the run the transcript is walked
// step by step as the protocol has it: each write must carry exactly the bytes of its step
// (the program bytes from an image built here), and each step's result follows from the
// answers alone: an acknowledgement counts when the first bytes to arrive after the write
// begin with a carriage return within the step's limit, a read-back block when its bytes are
// all there in time and equal the image. Erase, write, verify and the EEPROM reset must
// report success exactly when the walk says so.
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "FakePort.h"
#include "FuzzCheck.h"
#include "Recorders.h"
#include "bootloader/BootloaderLink.h"
#include "bootloader/EepromInit.h"
#include "core/VirtualClock.h"
#include "link/BoardConnection.h"

namespace {

using Link = fk::BootloaderLink;

struct Answer {
  std::int64_t us;
  QByteArray bytes;
};

// One write of the tool and what arrived after it, before the next write.
struct Write {
  QByteArray bytes;
  std::int64_t us;
  bool failed;
  std::vector<Answer> answers;
};

// Answers each write of the tool with the next record of the script.
class ScriptedBootPort : public fk::test::FakePort {
 public:
  ScriptedBootPort(fk::Clock& clock, const std::uint8_t* script, std::size_t size)
      : clock_(clock), script_(script), size_(size) {}

  bool write(const char* data, qint64 count) override {
    FUZZ_CHECK(isOpen());
    writes.push_back({QByteArray(data, count), clock_.nowUs(), false, {}});
    if (at_ >= size_) return true;
    const std::uint8_t c = script_[at_++];
    if (c == 0xFF) {
      writes.back().failed = true;
      return false;
    }
    static constexpr int kDelayMs[] = {1, 30, 300, 1200};
    const std::size_t n = std::min<std::size_t>(c & 0x3F, size_ - at_);
    QByteArray answer(reinterpret_cast<const char*>(script_ + at_), qsizetype(n));
    at_ += n;
    clock_.callAfterMs(kDelayMs[c >> 6], [this, answer] {
      if (!isOpen() || answer.isEmpty()) return;
      writes.back().answers.push_back({clock_.nowUs(), answer});
      deliver(answer);
    });
    return true;
  }

  std::vector<Write> writes;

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

// The program: 512 bytes, then erased flash.
constexpr std::size_t kImageBytes = 512;
std::uint8_t ProgramByte(std::uint32_t address) {
  return address < kImageBytes ? std::uint8_t(address * 7 + 3) : 0xFF;
}
QByteArray ProgramBlock(std::uint32_t offset, std::uint32_t size) {
  QByteArray block(qsizetype(size), Qt::Uninitialized);
  for (std::uint32_t k = 0; k < size; ++k) block[qsizetype(k)] = char(ProgramByte(offset + k));
  return block;
}

QByteArray Bytes(std::initializer_list<std::uint8_t> b) {
  return QByteArray(reinterpret_cast<const char*>(b.begin()), qsizetype(b.size()));
}

// The writes in order, each checked against the step that needs it.
class Walk {
 public:
  explicit Walk(const std::vector<Write>& writes) : writes_(writes) {}

  // The next write, which must be expected; null when there is none (the port closed).
  const Write* next(const QByteArray& expected) {
    if (at_ >= writes_.size()) return nullptr;
    const Write& w = writes_[at_++];
    FUZZ_CHECK(w.bytes == expected);
    return &w;
  }
  // The first write from here on that equals bytes, and moves past it; null when none does.
  const Write* find(const QByteArray& bytes) {
    while (at_ < writes_.size())
      if (writes_[at_++].bytes == bytes) return &writes_[at_ - 1];
    return nullptr;
  }
  std::size_t left() const { return writes_.size() - at_; }

 private:
  const std::vector<Write>& writes_;
  std::size_t at_ = 0;
};

// The first answer after the write begins with a carriage return and came within limitMs.
bool Acknowledged(const Write* w, int limitMs) {
  if (!w || w->failed || w->answers.empty()) return false;
  const Answer& first = w->answers.front();
  return first.us - w->us <= std::int64_t{limitMs} * 1000 && first.bytes[0] == '\r';
}

// The first n bytes after the write, when they were all there within limitMs.
std::optional<QByteArray> Received(const Write* w, std::uint32_t n, int limitMs) {
  if (!w || w->failed) return std::nullopt;
  QByteArray got;
  for (const Answer& a : w->answers) {
    got += a.bytes;
    if (std::uint32_t(got.size()) >= n) {
      if (a.us - w->us > std::int64_t{limitMs} * 1000) return std::nullopt;
      return got.left(qsizetype(n));
    }
  }
  return std::nullopt;
}

// What the buffer held when a wait for n bytes of at most limitMs ended: the answers up to
// the one that made n, or all of its time; a byte that never came reads as 0.
QByteArray AnswerWhenWaited(const Write* w, std::uint32_t n, int limitMs) {
  QByteArray got;
  if (w && !w->failed) {
    for (const Answer& a : w->answers) {
      if (a.us - w->us > std::int64_t{limitMs} * 1000) break;
      got += a.bytes;
      if (std::uint32_t(got.size()) >= n) break;
    }
  }
  if (std::uint32_t(got.size()) < n) got += QByteArray(qsizetype(n) - got.size(), '\0');
  return got;
}

QByteArray Header(char command, std::uint16_t size, char memory) {
  return Bytes({std::uint8_t(command), std::uint8_t(size >> 8), std::uint8_t(size & 0xFF),
                std::uint8_t(memory)});
}

// The connection once the probe has found the bootloader (the tool then asks 't'): a known
// controller followed by 0x00, its selection acknowledged, block mode 'Y' with an even size
// that a read-back fits. The block size, or nothing when the connection must fail.
// queried: the probe found it and 't' was sent.
std::optional<std::uint16_t> ExpectConnection(Walk& walk, bool& queried) {
  const Write* query = walk.find("t");
  queried = query != nullptr;
  const QByteArray code = AnswerWhenWaited(query, 2, Link::kShortAnswerMs);
  const std::uint8_t device = std::uint8_t(code[0]);
  if ((device != 0x72 && device != 0x74 && device != 0x76) || code[1] != 0) return std::nullopt;
  walk.next("T");
  if (!Acknowledged(walk.next(code.left(1)), Link::kAckMs)) return std::nullopt;
  walk.next("V");
  const QByteArray mode = AnswerWhenWaited(walk.next("b"), 3, Link::kShortAnswerMs);
  const std::uint16_t size = std::uint8_t(mode[1]) * 256 + std::uint8_t(mode[2]);
  if (mode[0] != 'Y' || size == 0 || size > fk::kRxBufferData || size % 2 != 0) return std::nullopt;
  return size;
}

bool ExpectWrite(Walk& walk, std::uint32_t length, std::uint16_t blockSize) {
  if (!Acknowledged(walk.next("A" + Bytes({0, 0})), Link::kAckMs)) return false;
  for (std::uint32_t offset = 0; offset < length; offset += blockSize) {
    walk.next(Header('B', blockSize, 'F'));
    // Always a whole block: past the length it carries what the image holds there.
    if (!Acknowledged(walk.next(ProgramBlock(offset, blockSize)), Link::kAckMs)) return false;
  }
  return true;
}

bool ExpectVerify(Walk& walk, std::uint32_t length, std::uint16_t blockSize) {
  if (!Acknowledged(walk.next("A" + Bytes({0, 0})), Link::kAckMs)) return false;
  for (std::uint32_t offset = 0; offset < length; offset += blockSize) {
    const auto back = Received(walk.next(Header('g', blockSize, 'F')), blockSize, Link::kReadBackMs);
    if (back != ProgramBlock(offset, blockSize)) return false;
  }
  return true;
}

bool ExpectEepromReset(Walk& walk) {
  const QByteArray address = "A" + Bytes({0, 0});
  if (!Acknowledged(walk.next(address), Link::kAckMs)) return false;
  walk.next(Header('B', Link::kEepromInitBytes, 'E'));
  if (!Acknowledged(walk.next(QByteArray(Link::kEepromInitBytes, char(0xFF))), Link::kAckMs))
    return false;
  if (!Acknowledged(walk.next(address), Link::kAckMs)) return false;
  const auto back = Received(walk.next(Header('g', Link::kEepromInitBytes, 'E')),
                             Link::kEepromInitBytes, Link::kShortAnswerMs);
  return back == QByteArray(Link::kEepromInitBytes, char(0xFF));
}

bool AnyBlockCommand(const std::vector<Write>& writes) {
  return std::any_of(writes.begin(), writes.end(), [](const Write& w) {
    return !w.bytes.isEmpty() && (w.bytes[0] == 'e' || w.bytes[0] == 'B' || w.bytes[0] == 'g');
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
  std::vector<std::uint8_t> image(kImageBytes);
  for (std::uint32_t k = 0; k < image.size(); ++k) image[k] = ProgramByte(k);
  Link link(services, host, image);

  bool connected = false;  // for the flash: what ConnectBootloader said
  bool erased = false, written = false, verified = false;
  fk::EepromInitResult reset = fk::EepromInitResult::Declined;
  std::uint32_t blocks = 0;
  if (eeprom) {
    reset = fk::InitEeprom(services, link);
  } else {
    connected = link.ConnectBootloader();
    if (connected) {
      FUZZ_CHECK(link.BlockSize() >= 1 && link.BlockSize() <= Link::kMaxBlockSize);
      blocks = (length + link.BlockSize() - 1) / link.BlockSize();
      erased = link.EraseFlash();
      if (erased) written = link.WriteFlash(length);
      if (written && verify) verified = link.VerifyFlash(length);
    }
    link.LeaveBootloader();
  }

  const std::vector<Write>& writes = backend.writes;
  Walk walk(writes);
  bool queried = false;
  const std::optional<std::uint16_t> blockSize = ExpectConnection(walk, queried);
  if (eeprom) {
    // A write that fails closes the port, before or after the connection was made.
    if (blockSize)
      FUZZ_CHECK(reset != fk::EepromInitResult::NotConnected &&
                 (reset == fk::EepromInitResult::Done) == ExpectEepromReset(walk));
    else
      FUZZ_CHECK(reset == fk::EepromInitResult::NotConnected ||
                 reset == fk::EepromInitResult::PortLost);
  } else {
    FUZZ_CHECK(connected == blockSize.has_value());
    if (connected) {
      FUZZ_CHECK(link.BlockSize() == *blockSize);
      FUZZ_CHECK(erased == Acknowledged(walk.next("e"), Link::kEraseAckMs));
      if (erased) FUZZ_CHECK(written == ExpectWrite(walk, length, *blockSize));
      if (written && verify) FUZZ_CHECK(verified == ExpectVerify(walk, length, *blockSize));
    }
  }
  if (!blockSize) FUZZ_CHECK(!AnyBlockCommand(writes));
  // Nothing after the failed or last step but the exit, while the port is open.
  if (backend.isOpen()) {
    FUZZ_CHECK(!writes.empty() && writes.back().bytes == "E");
    if (queried) FUZZ_CHECK(walk.left() == 1);
  }

  // The dialogue always ends with the buttons back and the port linked again.
  FUZZ_CHECK(host.buttons.size() >= 2 && !host.buttons.front() && host.buttons.back());
  FUZZ_CHECK(port.terminalAttached() && port.receiverAttached());
  FUZZ_CHECK(port.RxBuffer()[port.RxCount()] == 0);
  // No hang: the connection and every block are bounded by the protocol's own limits.
  const std::int64_t limitUs = (20 + 2 * std::int64_t(blocks)) * 1'000'000;
  FUZZ_CHECK(clock.nowUs() <= limitUs);
  return 0;
}
