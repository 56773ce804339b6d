#pragma once
// The raw-byte dialogue with the board's serial bootloader: found with the "FKBL" probe after
// a board reset, then AVR109 commands. Every operation runs to its end on the calling thread
// and lets events run while it waits; waits end as soon as their answer is there.
#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "bootloader/BootloaderHost.h"
#include "link/BoardPort.h"
#include "link/TerminalSink.h"
#include "link/Services.h"

namespace fk {

// 0 none or unknown, 1 MEGA32, 2 MEGA644 or MEGA8.
enum class Controller : std::uint8_t { Unknown = 0, Mega32 = 1, Mega644OrMega8 = 2 };

class BootloaderLink {
 public:
  // A read-back block has to fit RxBuffer; larger sizes are refused when connecting.
  static constexpr std::uint32_t kMaxBlockSize = kRxBufferData;

  // flashImage: the bytes the block operations send and compare, from offset 0; positions
  // past its end are sent and compared as 0xFF, the value of erased flash.
  BootloaderLink(Services& services, BootloaderHost& host,
                 std::span<const std::uint8_t> flashImage = {});

  void setFlashImage(std::span<const std::uint8_t> image) { image_ = image; }

  // Always followed by LeaveBootloader, whatever it returned.
  bool ConnectBootloader();
  bool EraseFlash();
  bool WriteFlash(std::uint32_t length);
  bool VerifyFlash(std::uint32_t length);
  // Waits for the block read back after a 'g' command and compares it with the image.
  bool CompareBlock(std::uint32_t offset);
  void LeaveBootloader();
  // Four 0xFF bytes into EEPROM at the bootloader's current EEPROM address; not acknowledged.
  void WriteEepromInitBlock();

  // Kept after the connection ends.
  std::uint16_t BlockSize() const { return blockSize_; }
  Controller ControllerKind() const { return controllerKind_; }

  // Protocol limits, in milliseconds.
  static constexpr int kShortAnswerMs = 10 * 50;  // WaitForBytes: 10 pauses of 50 ms
  static constexpr int kAckMs = 200 * 5;          // WaitForAck: 200 pauses of 5 ms
  static constexpr int kReadBackMs = 99 * 5;      // a block complete before the 100th pause
  static constexpr int kReadBackWaitMs = 150 * 5; // waiting goes on to the 150th pause
  static constexpr int kProbeCycles = 51;

 private:
  void SendCommandByte(std::uint8_t b);
  // Byte k of the answer, 0 where nothing was received.
  std::uint8_t rxAt(std::uint32_t k) const;
  void send(std::initializer_list<std::uint8_t> bytes);
  void WaitForBytes(std::uint32_t n);
  bool WaitForAck();
  void settleThenSend(std::uint8_t command);
  void sendBlockHeader(std::uint8_t command);
  // The BlockSize bytes at offset, padded with 0xFF where the image ends.
  const std::uint8_t* blockAt(std::uint32_t offset);
  std::uint8_t imageByte(std::uint32_t offset) const;
  bool usableBlockSize() const { return blockSize_ > 0 && blockSize_ <= kMaxBlockSize; }
  std::uint32_t blockCount(std::uint32_t length) const;
  void green(const QString& text);
  void whenOpen(TermColor color, const QString& text);

  Services& s_;
  BootloaderHost& host_;
  std::span<const std::uint8_t> image_;
  std::array<std::uint8_t, kMaxBlockSize> padded_{};
  std::uint16_t blockSize_ = 0;
  Controller controllerKind_ = Controller::Unknown;
};

}  // namespace fk
