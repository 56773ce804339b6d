/*
 * Plays an AVR109 bootloader one byte at a time, including the time it would be deaf while sending
 * or programming. process() sorts each byte into block data, command arguments or a new command,
 * and the handlers in find() act on the board's flash and EEPROM. Memory changes at once; the
 * duration is modelled by busyFor(), which delays the answer and leaves incoming bytes in the
 * small uart_ queue. A timer then calls drainUart() to work off that queue. address_ is shared by
 * the read and write commands and counts words for flash but bytes for EEPROM.
 */
#include "SimBootloader.h"

#include <algorithm>
#include <set>

namespace fk::sim {

// The timer's callback holds this object's pointer, so it must not fire after the object is gone.
SimBootloader::~SimBootloader() {
  if (busyTimer_ != 0) board_.clock().cancel(busyTimer_);
}

// A reset at any point: half-received commands, loaded page bytes and queued input are dropped,
// and a running busy time ends. Flash and EEPROM are kept.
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

// The knob counts from 0 upwards; a negative value means the controller's page size. The same
// number is announced by BlockSupport and enforced in blockLoad().
std::uint32_t SimBootloader::bufferSize() const {
  const int knob = board_.options().blockSize;
  return knob >= 0 ? static_cast<std::uint32_t>(knob) : board_.controller().pageSize;
}

// Bytes must be handled in order of arrival. While busy they queue in uart_, and a byte that finds
// kUartKeeps of them waiting is lost.
void SimBootloader::onByte(std::int64_t atUs, std::uint8_t byte) {
  if (atUs < busyUntilUs_) {
    if (uart_.size() < kUartKeeps) uart_.push_back(byte);  // beyond, the byte is lost
    return;
  }
  // The busy time can be over before the timer has fired, so older bytes are worked off here
  // first. Doing so may start a new busy time, hence the second test.
  drainUart(atUs);
  if (atUs < busyUntilUs_ || !uart_.empty()) {
    // Still busy with what the UART held: this byte waits behind it.
    if (uart_.size() < kUartKeeps) uart_.push_back(byte);  // beyond, the byte is lost
    return;
  }
  process(atUs, byte);
}

// The conditions are tested anew for each byte, because process() can make the bootloader busy
// again or leave it.
void SimBootloader::drainUart(std::int64_t untilUs) {
  while (!uart_.empty()) {
    if (!board_.inBootloader()) {
      uart_.clear();  // the application runs now (exit, a reset) and sets the UART up afresh
      return;
    }
    if (untilUs < busyUntilUs_) return;  // the timer comes back for the rest
    const std::uint8_t b = uart_.front();
    // Taken out before process() runs, since an Exit can lead back into start(), which empties the
    // queue.
    uart_.pop_front();
    // Uses the moment the bootloader became free, not untilUs, so a late call does not shift the
    // timing of the answers.
    process(busyUntilUs_, b);
  }
}

void SimBootloader::answer(std::int64_t atUs, const std::uint8_t* data, std::size_t n) {
  board_.send(atUs, data, n);
  // Sending waits for the transmitter: until the last byte but one has left, nothing is
  // read from the UART.
  if (n > 1) busyFor(atUs, SimBoard::LineTimeUs(std::int64_t(n) - 1));
}

// Without pacing nothing takes time, and answers go out at once.
void SimBootloader::busyFor(std::int64_t atUs, std::int64_t us) {
  if (!board_.options().pacing || us <= 0) return;
  // Overlapping waits are not added up; the later end wins, and a single timer is moved to it.
  busyUntilUs_ = std::max(busyUntilUs_, atUs + us);
  if (busyTimer_ != 0) board_.clock().cancel(busyTimer_);
  busyTimer_ = board_.clock().callAt(busyUntilUs_, [this] {
    // Cleared first, because drainUart() may set a new timer whose id must not be overwritten.
    busyTimer_ = 0;
    drainUart(board_.clock().nowUs());
  });
}

// Block data comes before arguments and arguments before commands, so a data byte that looks like
// a command is not taken for one.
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

// What the board does with each command of the table, run once its arguments are in args_.
// A command the table lists but this one does not is answered as unknown.
const SimBootloader::Command* SimBootloader::find(std::uint8_t c) {
  using B = SimBootloader;
  using namespace avr109;
  // Handlers index args_ without checking, so the argument count listed for a command in avr109
  // has to cover what its handler reads.
  static constexpr Command kCommands[] = {
      {Escape, [](B&, std::int64_t) {}},
      {Probe,
       [](B& b, std::int64_t at) {
         // Identifies itself only when the byte directly before was Escape.
         if (!b.afterEscape_) return b.reply(at, Unknown);
         b.answer(at,
                  b.board_.options().foreignBootloader ? kForeignIdentification : kIdentification);
       }},
      {SoftwareId, [](B& b, std::int64_t at) { b.answer(at, kSoftwareId); }},
      {SoftwareVersion,
       [](B& b, std::int64_t at) {
         b.answer(at, reinterpret_cast<const std::uint8_t*>(kVersion), 2);
       }},
      {HardwareVersion,
       [](B& b, std::int64_t at) {
         b.answer(at, reinterpret_cast<const std::uint8_t*>(kVersion), 2);
       }},
      {ProgrammerType, [](B& b, std::int64_t at) { b.reply(at, SerialProgrammer); }},
      {AutoIncrement, [](B& b, std::int64_t at) { b.reply(at, Yes); }},
      {BlockSupport,
       [](B& b, std::int64_t at) {
         if (b.board_.options().noBlockMode) return b.reply(at, Unknown);
         const std::uint32_t size = b.bufferSize();
         // High byte first: a size of 256 goes out as Yes, 1, 0.
         const std::uint8_t out[3] = {Yes, static_cast<std::uint8_t>((size >> 8) & 0xFF),
                                      static_cast<std::uint8_t>(size & 0xFF)};
         b.answer(at, out, 3);
       }},
      {DeviceCodes,
       [](B& b, std::int64_t at) {
         const int knob = b.board_.options().deviceCode;
         const std::uint8_t out[2] = {static_cast<std::uint8_t>(
                                          knob >= 0 ? knob : b.board_.controller().deviceCode),
                                      0x00};
         b.answer(at, out, 2);
       }},
      {Signature,
       [](B& b, std::int64_t at) {
         const auto& sig = b.board_.controller().signature;
         // Sent in reverse order, the last signature byte first.
         const std::uint8_t out[3] = {sig[2], sig[1], sig[0]};
         b.answer(at, out, 3);
       }},
      {EnterProgramming, [](B& b, std::int64_t at) { b.reply(at, Ack); }},
      {LeaveProgramming, [](B& b, std::int64_t at) { b.reply(at, Ack); }},
      {ChipErase,
       [](B& b, std::int64_t at) {
         const std::uint32_t pages = b.eraseApplication();
         b.busyFor(at, std::int64_t{pages} * b.board_.options().pageTimeUs);
         // The flash is already erased; the Ack is dated to the end of the busy time. Without
         // pacing that time may lie in the past, and the Ack goes out now.
         b.reply(b.busyUntilUs_ > at ? b.busyUntilUs_ : at, Ack);
       }},
      {WritePage,
       [](B& b, std::int64_t at) {
         const ControllerInfo& info = b.board_.controller();
         // Doubles the word address and rounds down to the page start: with 256-byte pages, word
         // 0x123 is byte 0x246 and gives page 0x200.
         const std::uint32_t page = (b.address_ * 2) / info.pageSize * info.pageSize;
         b.writeFlash(page, b.pageBuffer_.data(), info.pageSize);
         // Back to 0xFF, so positions not loaded for the next page leave their flash bytes
         // unchanged when written.
         b.pageBuffer_.assign(info.pageSize, 0xFF);
         b.busyFor(at, b.board_.options().pageTimeUs);
         b.reply(std::max(b.busyUntilUs_, at), Ack);
       }},
      {ReadProgramWord,
       [](B& b, std::int64_t at) {  // program memory word, high byte first
         const ControllerInfo& info = b.board_.controller();
         const std::uint32_t a = b.address_ * 2;
         // Beyond the end of flash the word reads as erased, and the address still moves on.
         const std::uint8_t lo = a < info.flashSize ? b.board_.flash()[a] : 0xFF;
         const std::uint8_t hi = a + 1 < info.flashSize ? b.board_.flash()[a + 1] : 0xFF;
         const std::uint8_t out[2] = {hi, lo};
         b.answer(at, out, 2);
         ++b.address_;
       }},
      {ReadEepromByte,
       [](B& b, std::int64_t at) {
         b.reply(at, b.address_ < b.board_.controller().eepromSize ? b.board_.eeprom()[b.address_]
                                                                   : 0xFF);
         ++b.address_;
       }},
      {ReadLowFuse, [](B& b, std::int64_t at) { b.reply(at, b.board_.controller().lowFuse); }},
      {ReadHighFuse, [](B& b, std::int64_t at) { b.reply(at, b.board_.controller().highFuse); }},
      {ReadExtendedFuse, [](B& b, std::int64_t at) { b.reply(at, b.board_.controller().extFuse); }},
      {ReadLockBits, [](B& b, std::int64_t at) { b.reply(at, b.board_.controller().lockBits); }},
      {Exit,
       [](B& b, std::int64_t at) {
         // The Ack is queued before the application takes over. If the first flash word is erased,
         // the board comes straight back to start().
         b.reply(at, Ack);
         b.board_.startApplication(at);
       }},

      {SetAddress,
       [](B& b, std::int64_t at) {
         b.address_ = (std::uint32_t{b.args_[0]} << 8) | b.args_[1];
         b.reply(at, Ack);
       }},
      {SetExtendedAddress,
       [](B& b, std::int64_t at) {
         // Three bytes reach beyond 64K words: 01 00 00 is word 0x10000, byte 0x20000.
         b.address_ =
             (std::uint32_t{b.args_[0]} << 16) | (std::uint32_t{b.args_[1]} << 8) | b.args_[2];
         b.reply(at, Ack);
       }},
      {BlockLoad,
       [](B& b, std::int64_t at) {
         const std::uint32_t size = (std::uint32_t{b.args_[0]} << 8) | b.args_[1];
         const std::uint8_t memory = b.args_[2];
         if (memory != MemoryFlash && memory != MemoryEeprom) {
           b.reply(at, Unknown);  // the data that follows is read as commands, as on the real chip
           return;
         }
         b.data_.clear();
         // Answered here, because blockLoad() runs only when a last data byte arrives, and with
         // size 0 there is none.
         if (size == 0) {
           b.reply(at, Ack);
           return;
         }
         // From now on process() collects data. An oversized block is also taken in full and
         // refused afterwards, so its bytes are not read as commands. args_ has to stay as it is,
         // since blockLoad() takes the memory type from it.
         b.dataWanted_ = size;
       }},
      {BlockRead,
       [](B& b, std::int64_t at) {
         b.blockRead(at, (std::uint32_t{b.args_[0]} << 8) | b.args_[1], b.args_[2]);
       }},
      {LoadProgramLow, [](B& b, std::int64_t at) { b.loadPageByte(at, false); }},
      {LoadProgramHigh, [](B& b, std::int64_t at) { b.loadPageByte(at, true); }},
      {WriteEepromByte,
       [](B& b, std::int64_t at) {
         // An address beyond the EEPROM writes nothing but still advances and is acknowledged.
         if (b.address_ < b.board_.controller().eepromSize)
           b.board_.eepromMemory()[b.address_] = b.args_[0];
         ++b.address_;
         b.busyFor(at, b.board_.controller().eepromByteUs);
         b.reply(std::max(b.busyUntilUs_, at), Ack);
       }},
      {WriteLockBits,
       [](B& b, std::int64_t at) {  // lock bits: accepted, the boot section stays protected
         b.busyFor(at, b.board_.options().pageTimeUs);
         b.reply(std::max(b.busyUntilUs_, at), Ack);
       }},
      // Device selection takes any code, as AVR109 bootloaders do; the LED commands only answer.
      {SelectDevice, [](B& b, std::int64_t at) { b.reply(at, Ack); }},
      {SetLed, [](B& b, std::int64_t at) { b.reply(at, Ack); }},
      {ClearLed, [](B& b, std::int64_t at) { b.reply(at, Ack); }},
  };
  for (const Command& entry : kCommands)
    if (entry.code == c) return &entry;
  return nullptr;
}

void SimBootloader::command(std::int64_t atUs, std::uint8_t c) {
  // The old flag is saved before the new one is set, so an Escape counts for just the one command
  // after it. Argument and data bytes do not pass here and leave both flags alone.
  afterEscape_ = escape_;
  escape_ = c == avr109::Escape;
  // The list supplies the number of arguments, find() the action; a command needs both, or the
  // answer is Unknown.
  const auto listed = avr109::FindCommand(c);
  const Command* entry = listed ? find(c) : nullptr;
  if (!entry) return reply(atUs, avr109::Unknown);
  if (listed->arguments > 0) {
    // Commands with arguments: collect them first.
    pending_ = c;
    argsWanted_ = listed->arguments;
    args_.clear();
    return;
  }
  entry->handler(*this, atUs);
}

// Runs when the last argument is in, so atUs is that byte's arrival time and not the command's.
void SimBootloader::withArguments(std::int64_t atUs) {
  const Command* entry = find(pending_);
  pending_ = 0;
  if (entry) entry->handler(*this, atUs);
}

void SimBootloader::loadPageByte(std::int64_t atUs, bool high) {
  // Low, then high byte of a word into the page buffer.
  const std::uint32_t at = (address_ * 2) % board_.controller().pageSize + (high ? 1 : 0);
  pageBuffer_[at] = args_[0];
  // Moves on only after the high byte, so the low and high byte of a word share one address.
  if (high) ++address_;
  reply(atUs, avr109::Ack);
}

// Called with the last byte of the block. Flash is written directly, without the page buffer that
// LoadProgramLow and LoadProgramHigh fill.
void SimBootloader::blockLoad(std::int64_t atUs) {
  const ControllerInfo& info = board_.controller();
  const std::uint32_t size = static_cast<std::uint32_t>(data_.size());
  const std::uint8_t memory = args_[2];
  // A refused block leaves address_ where it was.
  if (size > bufferSize()) {
    // More than the buffer holds: refused, nothing written.
    data_.clear();
    reply(atUs, avr109::Unknown);
    return;
  }
  std::int64_t busy = 0;
  if (memory == avr109::MemoryFlash) {
    const std::uint32_t pages = writeFlash(address_ * 2, data_.data(), size);
    // Flash counts in words, so an odd size is rounded up: 5 bytes move the address by 3.
    address_ += (size + 1) / 2;
    // Charged per page touched: a block that straddles a page border costs two page times.
    busy = std::int64_t{pages} * board_.options().pageTimeUs;
  } else {
    auto& ee = board_.eepromMemory();
    // Bytes beyond the EEPROM are skipped, yet they count towards the address and the busy time.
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
  if (memory != avr109::MemoryFlash && memory != avr109::MemoryEeprom) {
    reply(atUs, avr109::Unknown);
    return;
  }
  // Starts as 0xFF, so whatever lies beyond the memory reads as erased. A size of 0 sends nothing,
  // not even an error.
  std::vector<std::uint8_t> out(size, 0xFF);
  if (memory == avr109::MemoryFlash) {
    const std::uint32_t base = address_ * 2;
    for (std::uint32_t i = 0; i < size; ++i)
      if (base + i < info.flashSize) out[i] = board_.flash()[base + i];
    // Spoils only the answer, not the flash, so the same byte reads correctly once the knob is
    // off.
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
  return byteAddress < ApplicationFlashSize(info);
}

// Returns how many different pages were changed, from which blockLoad() works out the busy time.
// Bytes aimed at the boot section are skipped and do not count, and the caller is not told.
std::uint32_t SimBootloader::writeFlash(std::uint32_t byteAddress, const std::uint8_t* data,
                                        std::uint32_t n) {
  // Programming only clears bits; the boot section cannot be written from itself.
  const std::uint32_t pageSize = board_.controller().pageSize;
  auto& flash = board_.flashMemory();
  std::set<std::uint32_t> pages;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t a = byteAddress + i;
    if (!inApplicationSection(a)) continue;
    // A bit once 0 stays 0 until an erase: writing 0x3C over 0xF0 leaves 0x30. Flash has to be
    // erased before new contents can be stored as given.
    flash[a] &= data[i];
    pages.insert(a / pageSize);
  }
  return static_cast<std::uint32_t>(pages.size());
}

// Clears flash up to the boot section and leaves the EEPROM as it is. The page count returned sets
// how long ChipErase stays busy.
std::uint32_t SimBootloader::eraseApplication() {
  const ControllerInfo& info = board_.controller();
  auto& flash = board_.flashMemory();
  const std::uint32_t end = ApplicationFlashSize(info);
  std::fill(flash.begin(), flash.begin() + end, 0xFF);
  return end / info.pageSize;
}

}  // namespace fk::sim
