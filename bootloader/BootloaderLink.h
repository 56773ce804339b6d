#pragma once
// The raw-byte dialogue with the board's serial bootloader: found with the "FKBL" probe after
// a board reset, then AVR109 commands. Every operation runs to its end on the calling thread
// and lets events run while it waits; waits end as soon as their answer is there.
#include <QCoreApplication>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "bootloader/BootloaderHost.h"
#include "core/TerminalSink.h"
#include "link/BoardPort.h"
#include "link/Services.h"

namespace fk {

// 0 none or unknown, 1 MEGA32, 2 MEGA644 or MEGA8.
enum class Controller : std::uint8_t { Unknown = 0, Mega32 = 1, Mega644OrMega8 = 2 };

class BootloaderLink {
  Q_DECLARE_TR_FUNCTIONS(BootloaderLink)

 public:
  // A read-back block has to fit RxBuffer; larger sizes are refused when connecting.
  static constexpr std::uint32_t kMaxBlockSize = kRxBufferData;

  // flashImage: the bytes the block operations send and compare, from offset 0; positions
  // past its end are sent and compared as 0xFF, the value of erased flash.
  BootloaderLink(Services& services, BootloaderHost& host,
                 std::span<const std::uint8_t> flashImage = {});

  void setFlashImage(std::span<const std::uint8_t> image) { image_ = image; }
  // Runs in ConnectBootloader once the port is open, before the reset frame: the last moment
  // the application can still be talked to (the parameter backup). When it returns false,
  // ConnectBootloader returns false with nothing sent and StoppedBeforeReset() says so.
  void setBeforeReset(std::function<bool()> hook) { beforeReset_ = std::move(hook); }
  bool StoppedBeforeReset() const { return stoppedBeforeReset_; }

  // Always followed by LeaveBootloader, whatever it returned (a BootloaderVisit sees to it);
  // after a stop before the reset that only gives the buttons back.
  bool ConnectBootloader();
  bool EraseFlash();
  bool WriteFlash(std::uint32_t length);
  bool VerifyFlash(std::uint32_t length);
  // Waits for the block read back after a 'g' command and compares it with the image.
  bool CompareBlock(std::uint32_t offset);
  void LeaveBootloader();
  // Four 0xFF bytes into EEPROM from address 0, acknowledged and read back. The address is
  // set first: a board that already sat in its bootloader took the reset frame as commands,
  // and its 'R' moved the address. False when the bytes are not 0xFF.
  bool WriteEepromInitBlock();

  // A step failed: "FEHLER" in light red, with the system's reason when the port went away.
  // Nothing while the port is closed for another reason (a failed write has shown its box).
  void ReportStepFailure();
  // When the port went away: "FEHLER" and the reason, once; true if it did.
  bool ReportPortLost();

  // Kept after the connection ends.
  std::uint16_t BlockSize() const { return blockSize_; }
  Controller ControllerKind() const { return controllerKind_; }
  // Bytes of flash below the bootloader section of the identified controller; 0 when none.
  std::uint32_t ApplicationFlashSize() const { return applicationFlash_; }

  // Protocol limits, in milliseconds.
  static constexpr int kShortAnswerMs = 10 * 50;  // WaitForBytes: 10 pauses of 50 ms
  static constexpr int kAckMs = 200 * 5;          // WaitForAck: 200 pauses of 5 ms
  // A chip erase takes up to 4.5 ms per page (240 pages on a MEGA644, about 1.1 s) and
  // boards in the field can be slower; on Windows a 5 ms pause can last up to about 15 ms.
  static constexpr int kEraseAckMs = 8000;
  static constexpr std::uint8_t kEepromInitBytes = 4;
  static constexpr int kReadBackMs = 99 * 5;       // a block complete before the 100th pause
  static constexpr int kReadBackWaitMs = 150 * 5;  // waiting goes on to the 150th pause
  static constexpr int kProbeCycles = 51;

 private:
  void SendCommandByte(std::uint8_t b);
  // The port closed itself (adapter pulled, line gone); not a failed write, which has told.
  bool portLost() const { return !s_.port.isOpen() && s_.port.lostPending(); }
  // Byte k of the answer, 0 where nothing was received.
  std::uint8_t rxAt(std::uint32_t k) const;
  void send(std::initializer_list<std::uint8_t> bytes);
  void WaitForBytes(std::uint32_t n);
  bool WaitForAck(int limitMs = kAckMs);
  bool setAddressZero();
  void settleThenSend(std::uint8_t command);
  void sendBlockHeader(std::uint8_t command);
  // The BlockSize bytes at offset, padded with 0xFF where the image ends.
  const std::uint8_t* blockAt(std::uint32_t offset);
  std::uint8_t imageByte(std::uint32_t offset) const;
  // Flash is word-addressed: an odd block would leave a byte out after every block.
  bool usableBlockSize() const {
    return blockSize_ > 0 && blockSize_ <= kMaxBlockSize && blockSize_ % 2 == 0;
  }
  std::uint32_t blockCount(std::uint32_t length) const;
  void green(const QString& text);
  void whenOpen(TermColor color, const QString& text);

  Services& s_;
  BootloaderHost& host_;
  std::span<const std::uint8_t> image_;
  std::function<bool()> beforeReset_;
  bool stoppedBeforeReset_ = false;
  std::array<std::uint8_t, kMaxBlockSize> padded_{};
  std::uint16_t blockSize_ = 0;
  Controller controllerKind_ = Controller::Unknown;
  std::uint32_t applicationFlash_ = 0;
};

}  // namespace fk
