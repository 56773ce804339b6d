#pragma once
// The board's serial bootloader: the probe (escape, 0xAA), then AVR109 commands over the
// controller's flash and EEPROM. While a flash or EEPROM write runs it does not read the
// UART: the controller keeps three received bytes, later ones are lost.
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "core/Avr109.h"
#include "core/Clock.h"
#include "sim/SimBoard.h"

namespace fk::sim {

class SimBootloader {
 public:
  static constexpr std::string_view kSoftwareId = "FK-BOOT";  // seven characters
  static constexpr char kVersion[2] = {'1', '0'};
  static constexpr std::size_t kUartKeeps = 3;  // two-byte FIFO plus the shift register

  explicit SimBootloader(SimBoard& board) : board_(board) {}
  ~SimBootloader();

  void start(std::int64_t atUs);
  void onByte(std::int64_t atUs, std::uint8_t byte);
  std::uint32_t address() const { return address_; }
  // Bytes a block load may carry.
  std::uint32_t bufferSize() const;

 private:
  // How the board handles a command of the table; its argument bytes, which the table
  // gives, are collected into args_ before the handler runs.
  struct Command {
    std::uint8_t code;
    void (*handler)(SimBootloader&, std::int64_t atUs);
  };
  static const Command* find(std::uint8_t c);

  void process(std::int64_t atUs, std::uint8_t byte);
  void command(std::int64_t atUs, std::uint8_t c);
  void withArguments(std::int64_t atUs);
  void loadPageByte(std::int64_t atUs, bool high);
  void blockLoad(std::int64_t atUs);
  void blockRead(std::int64_t atUs, std::uint32_t size, std::uint8_t memory);
  void reply(std::int64_t atUs, std::uint8_t byte) { board_.send(atUs, &byte, 1); }
  void answer(std::int64_t atUs, const std::uint8_t* data, std::size_t n);
  void answer(std::int64_t atUs, std::string_view text) {
    answer(atUs, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  void busyFor(std::int64_t atUs, std::int64_t us);
  void drainUart(std::int64_t untilUs);
  bool inApplicationSection(std::uint32_t byteAddress) const;
  std::uint32_t writeFlash(std::uint32_t byteAddress, const std::uint8_t* data, std::uint32_t n);
  std::uint32_t eraseApplication();

  SimBoard& board_;
  std::uint32_t address_ = 0;  // word address for flash, byte address for EEPROM
  bool escape_ = false;        // the byte before was the escape
  bool afterEscape_ = false;   // the command byte being handled followed the escape
  std::uint8_t pending_ = 0;   // command waiting for its arguments
  std::size_t argsWanted_ = 0;
  std::vector<std::uint8_t> args_;
  std::uint32_t dataWanted_ = 0;  // block load data still to come
  std::vector<std::uint8_t> data_;
  std::vector<std::uint8_t> pageBuffer_;
  std::int64_t busyUntilUs_ = 0;
  std::deque<std::uint8_t> uart_;
  Clock::TimerId busyTimer_ = 0;
};

}  // namespace fk::sim
