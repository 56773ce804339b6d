#include "SimBootloader.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace fk::sim {

SimBootloader::~SimBootloader() {
  if (busyTimer_ != 0) board_.clock().cancel(busyTimer_);
}

void SimBootloader::start(std::int64_t atUs) {
  address_ = 0;
  escape_ = false;
  pending_ = 0;
  argsWanted_ = 0;
  args_.clear();
  dataWanted_ = 0;
  data_.clear();
  pageBuffer_.assign(board_.controller().pageSize, 0xFF);
  uart_.clear();
  busyUntilUs_ = atUs;
  if (busyTimer_ != 0) board_.clock().cancel(busyTimer_);
  busyTimer_ = 0;
}

std::uint32_t SimBootloader::bufferSize() const {
  const int knob = board_.options().blockSize;
  return knob >= 0 ? static_cast<std::uint32_t>(knob) : board_.controller().pageSize;
}

void SimBootloader::onByte(std::int64_t atUs, std::uint8_t byte) {
  if (atUs < busyUntilUs_) {
    if (uart_.size() < kUartKeeps)
      uart_.push_back(byte);
    else
      ++overruns_;
    return;
  }
  drainUart(atUs);
  if (atUs < busyUntilUs_ || !uart_.empty()) {
    // Still busy with what the UART held: this byte waits behind it.
    if (uart_.size() < kUartKeeps)
      uart_.push_back(byte);
    else
      ++overruns_;
    return;
  }
  process(atUs, byte);
}

void SimBootloader::drainUart(std::int64_t untilUs) {
  while (!uart_.empty()) {
    if (!board_.inBootloader()) {
      uart_.clear();  // the application runs now ('E', a reset) and sets the UART up afresh
      return;
    }
    if (untilUs < busyUntilUs_) return;  // the timer comes back for the rest
    const std::uint8_t b = uart_.front();
    uart_.pop_front();
    process(busyUntilUs_, b);
  }
}

void SimBootloader::answer(std::int64_t atUs, const std::uint8_t* data, std::size_t n) {
  board_.send(atUs, data, n);
  // Sending waits for the transmitter: until the last byte but one has left, nothing is
  // read from the UART.
  if (n > 1) busyFor(atUs, SimBoard::LineTimeUs(std::int64_t(n) - 1));
}

void SimBootloader::busyFor(std::int64_t atUs, std::int64_t us) {
  if (!board_.options().pacing || us <= 0) return;
  busyUntilUs_ = std::max(busyUntilUs_, atUs + us);
  if (busyTimer_ != 0) board_.clock().cancel(busyTimer_);
  busyTimer_ = board_.clock().callAt(busyUntilUs_, [this] {
    busyTimer_ = 0;
    drainUart(board_.clock().nowUs());
  });
}

void SimBootloader::process(std::int64_t atUs, std::uint8_t byte) {
  if (dataWanted_ > 0) {
    data_.push_back(byte);
    if (--dataWanted_ == 0) blockLoad(atUs);
    return;
  }
  if (argsWanted_ > 0) {
    args_.push_back(byte);
    if (--argsWanted_ == 0) withArguments(atUs);
    return;
  }
  command(atUs, byte);
}

void SimBootloader::command(std::int64_t atUs, std::uint8_t c) {
  const bool afterEscape = escape_;
  escape_ = c == 0x1B;
  const ControllerInfo& info = board_.controller();
  switch (c) {
    case 0x1B:  // ESC: synchronisation, no answer
      return;
    case 0xAA:
      if (!afterEscape) break;
      answer(atUs, board_.options().foreignBootloader ? kForeignIdentification : kIdentification);
      return;
    // Commands with arguments: collect them first.
    case 'A': case 'H': case 'B': case 'g': case 'c': case 'C': case 'D': case 'T':
    case 'l': case 'x': case 'y':
      pending_ = c;
      argsWanted_ = (c == 'A') ? 2 : (c == 'H' || c == 'B' || c == 'g') ? 3 : 1;
      args_.clear();
      return;
    case 'S':
      answer(atUs, kSoftwareId);
      return;
    case 'V':
    case 'v':
      answer(atUs, reinterpret_cast<const std::uint8_t*>(kVersion), 2);
      return;
    case 'p':
      reply(atUs, 'S');  // serial programmer
      return;
    case 'a':
      reply(atUs, 'Y');  // auto-increment
      return;
    case 'b': {
      if (board_.options().noBlockMode) break;
      const std::uint32_t size = bufferSize();
      const std::uint8_t out[3] = {'Y', static_cast<std::uint8_t>((size >> 8) & 0xFF),
                                      static_cast<std::uint8_t>(size & 0xFF)};
      answer(atUs, out, 3);
      return;
    }
    case 't': {
      const int knob = board_.options().deviceCode;
      const std::uint8_t out[2] = {
          static_cast<std::uint8_t>(knob >= 0 ? knob : info.deviceCode), 0x00};
      answer(atUs, out, 2);
      return;
    }
    case 's': {
      const std::uint8_t out[3] = {info.signature[2], info.signature[1], info.signature[0]};
      answer(atUs, out, 3);
      return;
    }
    case 'P':
    case 'L':
      reply(atUs, '\r');
      return;
    case 'e': {
      const std::uint32_t pages = eraseApplication();
      busyFor(atUs, std::int64_t{pages} * board_.options().pageTimeUs);
      reply(busyUntilUs_ > atUs ? busyUntilUs_ : atUs, '\r');
      return;
    }
    case 'm': {
      const std::uint32_t page = (address_ * 2) / info.pageSize * info.pageSize;
      writeFlash(page, pageBuffer_.data(), info.pageSize);
      pageBuffer_.assign(info.pageSize, 0xFF);
      busyFor(atUs, board_.options().pageTimeUs);
      reply(std::max(busyUntilUs_, atUs), '\r');
      return;
    }
    case 'R': {  // program memory word, high byte first
      const std::uint32_t b = address_ * 2;
      const std::uint8_t lo = b < info.flashSize ? board_.flash()[b] : 0xFF;
      const std::uint8_t hi = b + 1 < info.flashSize ? board_.flash()[b + 1] : 0xFF;
      const std::uint8_t out[2] = {hi, lo};
      answer(atUs, out, 2);
      ++address_;
      return;
    }
    case 'd':
      reply(atUs, address_ < info.eepromSize ? board_.eeprom()[address_] : 0xFF);
      ++address_;
      return;
    case 'F':
      reply(atUs, info.lowFuse);
      return;
    case 'N':
      reply(atUs, info.highFuse);
      return;
    case 'Q':
      reply(atUs, info.extFuse);
      return;
    case 'r':
      reply(atUs, info.lockBits);
      return;
    case 'E':
      reply(atUs, '\r');
      board_.startApplication(atUs);
      return;
    default:
      break;
  }
  reply(atUs, '?');
}

void SimBootloader::withArguments(std::int64_t atUs) {
  const ControllerInfo& info = board_.controller();
  const std::uint8_t c = pending_;
  pending_ = 0;
  switch (c) {
    case 'A':
      address_ = (std::uint32_t{args_[0]} << 8) | args_[1];
      reply(atUs, '\r');
      return;
    case 'H':
      address_ = (std::uint32_t{args_[0]} << 16) | (std::uint32_t{args_[1]} << 8) | args_[2];
      reply(atUs, '\r');
      return;
    case 'B': {
      const std::uint32_t size = (std::uint32_t{args_[0]} << 8) | args_[1];
      const std::uint8_t memory = args_[2];
      if (memory != 'F' && memory != 'E') {
        reply(atUs, '?');  // the data that follows is read as commands, as on the real chip
        return;
      }
      data_.clear();
      if (size == 0) {
        reply(atUs, '\r');
        return;
      }
      dataWanted_ = size;
      return;
    }
    case 'g': {
      const std::uint32_t size = (std::uint32_t{args_[0]} << 8) | args_[1];
      blockRead(atUs, size, args_[2]);
      return;
    }
    case 'c':
    case 'C': {  // low, then high byte of a word into the page buffer
      const std::uint32_t at = (address_ * 2) % info.pageSize + (c == 'C' ? 1 : 0);
      pageBuffer_[at] = args_[0];
      if (c == 'C') ++address_;
      reply(atUs, '\r');
      return;
    }
    case 'D':
      if (address_ < info.eepromSize) board_.eepromMemory()[address_] = args_[0];
      ++address_;
      busyFor(atUs, info.eepromByteUs);
      reply(std::max(busyUntilUs_, atUs), '\r');
      return;
    case 'l':  // lock bits: accepted, the boot section stays protected
      busyFor(atUs, board_.options().pageTimeUs);
      reply(std::max(busyUntilUs_, atUs), '\r');
      return;
    case 'T':  // device selection: any code, as AVR109 bootloaders do
    case 'x':
    case 'y':  // LED on/off
      reply(atUs, '\r');
      return;
    default:
      reply(atUs, '?');
      return;
  }
}

void SimBootloader::blockLoad(std::int64_t atUs) {
  const ControllerInfo& info = board_.controller();
  const std::uint32_t size = static_cast<std::uint32_t>(data_.size());
  const std::uint8_t memory = args_[2];
  if (size > bufferSize()) {
    // More than the buffer holds: refused, nothing written.
    data_.clear();
    reply(atUs, '?');
    return;
  }
  std::int64_t busy = 0;
  if (memory == 'F') {
    const std::uint32_t pages = writeFlash(address_ * 2, data_.data(), size);
    address_ += (size + 1) / 2;
    busy = std::int64_t{pages} * board_.options().pageTimeUs;
  } else {
    auto& ee = board_.eepromMemory();
    for (std::uint32_t i = 0; i < size; ++i)
      if (address_ + i < info.eepromSize) ee[address_ + i] = data_[i];
    address_ += size;
    busy = std::int64_t{size} * info.eepromByteUs;
  }
  data_.clear();
  busyFor(atUs, busy);
  reply(std::max(busyUntilUs_, atUs), '\r');
}

void SimBootloader::blockRead(std::int64_t atUs, std::uint32_t size, std::uint8_t memory) {
  const ControllerInfo& info = board_.controller();
  if (memory != 'F' && memory != 'E') {
    reply(atUs, '?');
    return;
  }
  std::vector<std::uint8_t> out(size, 0xFF);
  if (memory == 'F') {
    const std::uint32_t base = address_ * 2;
    for (std::uint32_t i = 0; i < size; ++i)
      if (base + i < info.flashSize) out[i] = board_.flash()[base + i];
    if (board_.options().readBackDiffers && size > 0) out[size - 1] ^= 0xFF;
    address_ += (size + 1) / 2;
  } else {
    for (std::uint32_t i = 0; i < size; ++i)
      if (address_ + i < info.eepromSize) out[i] = board_.eeprom()[address_ + i];
    address_ += size;
  }
  answer(atUs, out.data(), out.size());
}

bool SimBootloader::inApplicationSection(std::uint32_t byteAddress) const {
  const ControllerInfo& info = board_.controller();
  return byteAddress < info.flashSize - info.bootSize;
}

std::uint32_t SimBootloader::writeFlash(std::uint32_t byteAddress, const std::uint8_t* data,
                                        std::uint32_t n) {
  // Programming only clears bits; the boot section cannot be written from itself.
  const std::uint32_t pageSize = board_.controller().pageSize;
  auto& flash = board_.flashMemory();
  std::set<std::uint32_t> pages;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t a = byteAddress + i;
    if (!inApplicationSection(a)) continue;
    flash[a] &= data[i];
    pages.insert(a / pageSize);
  }
  return static_cast<std::uint32_t>(pages.size());
}

std::uint32_t SimBootloader::eraseApplication() {
  const ControllerInfo& info = board_.controller();
  auto& flash = board_.flashMemory();
  const std::uint32_t end = info.flashSize - info.bootSize;
  std::fill(flash.begin(), flash.begin() + end, 0xFF);
  return end / info.pageSize;
}

}  // namespace fk::sim
