#include "BootloaderLink.h"

#include <algorithm>

#include "core/Avr109.h"
#include "core/AvrControllers.h"
#include "core/Clock.h"
#include "core/TerminalSink.h"
#include "link/CommandCatalogue.h"

namespace fk {

namespace {
// Only the difference between MEGA32 and the others is acted upon.
Controller KindOf(const AvrControllerInfo& info) {
  return info.kind == AvrController::Mega32 ? Controller::Mega32 : Controller::Mega644OrMega8;
}

QString latin1(std::uint8_t c) { return c ? QString(QChar(c)) : QString(); }
}  // namespace

BootloaderLink::BootloaderLink(Services& services, BootloaderHost& host,
                               std::span<const std::uint8_t> flashImage)
    : s_(services), host_(host), image_(flashImage) {}

void BootloaderLink::green(const QString& text) {
  WriteColored(s_.terminal, TermColor::Green, text);
}

void BootloaderLink::whenOpen(TermColor color, const QString& text) {
  if (s_.port.isOpen()) WriteColored(s_.terminal, color, text);
}

std::uint8_t BootloaderLink::rxAt(std::uint32_t k) const {
  return k < s_.port.RxCount() ? s_.port.RxBuffer()[k] : 0;
}

void BootloaderLink::SendCommandByte(std::uint8_t b) { s_.port.WriteToBoard(&b, 1); }

void BootloaderLink::send(std::initializer_list<std::uint8_t> bytes) {
  s_.port.WriteToBoard(bytes.begin(), static_cast<std::uint32_t>(bytes.size()));
}

// Every wait ends when the port goes: nothing more can come then.
void BootloaderLink::WaitForBytes(std::uint32_t n) {
  s_.clock.waitUntil([&] { return s_.port.RxCount() >= n || !s_.port.isOpen(); }, kShortAnswerMs);
}

// Any first byte is the answer: the buffer only grows until the next write, so a first byte
// other than a carriage return can never turn into an acknowledgement.
bool BootloaderLink::WaitForAck(int limitMs) {
  s_.clock.processEvents();
  s_.clock.waitUntil([&] { return s_.port.RxCount() > 0 || !s_.port.isOpen(); }, limitMs);
  return s_.port.RxBuffer()[0] == avr109::Ack;
}

void BootloaderLink::settleThenSend(std::uint8_t command) {
  s_.port.purge(true, false);
  s_.clock.pause(50);
  SendCommandByte(command);
}

bool BootloaderLink::ConnectBootloader() {
  BoardPort& port = s_.port;
  Clock& clock = s_.clock;
  host_.setOperationButtonsEnabled(false);
  stoppedBeforeReset_ = false;

  QString openError;
  if (!port.setTerminalConnected(true, &openError)) {
    // Nothing to talk to: the caller's LeaveBootloader gives the buttons back.
    WriteColored(s_.terminal, TermColor::LightRed,
                 tr("\n\rFEHLER: Konnte COM-Port nicht öffnen !\n\r%1").arg(openError));
    return false;
  }
  // Counted as stopped until the hook lets the work go on: a hook that throws has sent no
  // reset frame either, and an 'E' would reach the application as a stray byte.
  stoppedBeforeReset_ = true;
  if (beforeReset_ && !beforeReset_()) return false;
  stoppedBeforeReset_ = false;
  port.attachReceiver(false);

  clock.pause(100);
  port.purge(true, true);
  clock.pause(100);
  port.SendFrame(cmd::Reset, 0, nullptr, 0);
  clock.pause(100);
  port.purge(true, false);
  port.attachTerminal(false);  // raw mode: every received byte goes to RxBuffer

  green(tr("\r\nVerbinde (ggf. Resetten)."));

  // Let a chattering line go quiet, but not forever.
  for (int round = 0; port.RxCount() != 0 && round < 20; ++round) {
    port.clearRxBuffer();
    port.purge(true, false);
    clock.pause(50);
  }
  if (portLost()) return false;

  for (int i = 0;; ++i) {
    SendCommandByte(avr109::Escape);
    clock.processEvents();
    clock.pause(20);
    SendCommandByte(avr109::Probe);
    clock.processEvents();
    clock.pause(80);
    if (clock.terminating() || portLost()) break;
    if (i % 10 == 0) green(QStringLiteral("."));
    if (port.RxBuffer()[0] == avr109::kIdentification[0]) break;
    if (i + 1 >= kProbeCycles) break;
  }
  if (portLost()) return false;

  if (port.rxText() == avr109::kForeignIdentification) {
    green(tr("\n\rERROR: Inkomp. Bootloader - ABBRUCH"));
    controllerKind_ = Controller::Unknown;
  }
  clock.pause(100);
  // A port gone in the middle leaves answers that look wrong: its loss is the reason, told
  // by the caller, not an unknown controller or a timeout.
  if (portLost()) return false;
  if (port.rxText() != avr109::kIdentification) {
    green(tr("\n\rTIMEOUT!"));
    return false;
  }
  whenOpen(TermColor::Yellow, QStringLiteral("OK"));

  settleThenSend(avr109::DeviceCodes);
  WaitForBytes(2);
  if (portLost()) return false;
  const std::uint8_t code = rxAt(0);
  const AvrControllerInfo* entry = FindByDeviceCode(code);
  if (!entry || rxAt(1) != 0x00) {
    green(tr("\n\rController: %1 unbekannt - ABBRUCH")
              .arg(QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'))));
    controllerKind_ = Controller::Unknown;
    applicationFlash_ = 0;
    return false;
  }
  green(tr("\n\rController: %1").arg(QString::fromLatin1(entry->title)));
  controllerKind_ = KindOf(*entry);
  applicationFlash_ = fk::ApplicationFlashSize(*entry);

  port.purge(true, false);
  clock.pause(50);
  SendCommandByte(avr109::SelectDevice);
  SendCommandByte(code);
  if (!WaitForAck()) return false;

  settleThenSend(avr109::SoftwareVersion);
  WaitForBytes(2);
  if (portLost()) return false;
  green(tr("\n\rBootloader V%1.%2").arg(latin1(rxAt(0)), latin1(rxAt(1))));

  settleThenSend(avr109::BlockSupport);
  WaitForBytes(3);
  if (portLost()) return false;
  if (rxAt(0) != avr109::Yes) {
    blockSize_ = 0;
    green(tr("\n\rTransmit-Buffer: nicht unterstützt - ABBRUCH"));
    return false;
  }
  blockSize_ = static_cast<std::uint16_t>(rxAt(1) * 256 + rxAt(2));
  green(tr("\n\rSende-Buffer: %1 Bytes").arg(blockSize_));
  if (blockSize_ == 0 || blockSize_ > kMaxBlockSize) {
    // 0 would divide by zero; a read-back block has to fit RxBuffer.
    green(tr(" - nicht unterstützt (1..%1) - ABBRUCH").arg(kMaxBlockSize));
    return false;
  }
  if (!usableBlockSize()) {
    green(tr(" - ungerade, nicht unterstützt - ABBRUCH"));
    return false;
  }
  return true;
}

bool BootloaderLink::EraseFlash() {
  host_.progress(BootPhase::Erase, 0, 1);
  SendCommandByte(avr109::ChipErase);
  const bool ok = WaitForAck(kEraseAckMs);
  if (ok) host_.progress(BootPhase::Erase, 1, 1);
  return ok;
}

std::uint32_t BootloaderLink::blockCount(std::uint32_t length) const {
  const std::uint32_t n = length / blockSize_;
  return n * blockSize_ < length ? n + 1 : n;
}

std::uint8_t BootloaderLink::imageByte(std::uint32_t offset) const {
  return offset < image_.size() ? image_[offset] : 0xFF;
}

const std::uint8_t* BootloaderLink::blockAt(std::uint32_t offset) {
  if (std::uint64_t{offset} + blockSize_ <= image_.size()) return image_.data() + offset;
  for (std::uint32_t k = 0; k < blockSize_; ++k) padded_[k] = imageByte(offset + k);
  return padded_.data();
}

bool BootloaderLink::setAddressZero() {
  s_.port.clearRxBuffer();
  send({avr109::SetAddress, 0x00, 0x00});
  return WaitForAck();
}

void BootloaderLink::sendBlockHeader(std::uint8_t command) {
  s_.port.clearRxBuffer();
  send({command, static_cast<std::uint8_t>(blockSize_ >> 8),
        static_cast<std::uint8_t>(blockSize_ & 0xFF), avr109::MemoryFlash});
}

bool BootloaderLink::WriteFlash(std::uint32_t length) {
  if (!usableBlockSize()) return false;
  const std::uint32_t total = blockCount(length);
  if (!setAddressZero()) return false;
  green(tr("\n\rÜbertrage Daten."));
  host_.progress(BootPhase::Write, 0, total);
  for (std::uint32_t i = 0; i < total; ++i) {
    sendBlockHeader(avr109::BlockLoad);
    s_.port.WriteToBoard(blockAt(i * blockSize_), blockSize_);
    if (!WaitForAck()) return false;
    // The dot of the padded last block is counted like the others (i == full there).
    if (i % 10 == 0) green(QStringLiteral("."));
    host_.progress(BootPhase::Write, i + 1, total);
  }
  return true;
}

bool BootloaderLink::VerifyFlash(std::uint32_t length) {
  if (!usableBlockSize()) return false;
  const std::uint32_t full = length / blockSize_;
  const std::uint32_t total = blockCount(length);
  if (!setAddressZero()) return false;
  green(tr("\n\rVergleiche Daten"));
  host_.progress(BootPhase::Verify, 0, total);
  for (std::uint32_t i = 0; i < total; ++i) {
    sendBlockHeader(avr109::BlockRead);
    const bool padded = i == full;
    // The full blocks show their dot before the comparison, the padded last one after it.
    if (!padded && i % 10 == 0) green(QStringLiteral("."));
    if (!CompareBlock(i * blockSize_)) return false;
    if (padded && i % 10 == 0) green(QStringLiteral("."));
    host_.progress(BootPhase::Verify, i + 1, total);
  }
  return true;
}

bool BootloaderLink::CompareBlock(std::uint32_t offset) {
  BoardPort& port = s_.port;
  const std::int64_t start = s_.clock.nowUs();
  const bool complete =
      s_.clock.waitUntil([&] { return port.RxCount() >= blockSize_ || !port.isOpen(); },
                         kReadBackWaitMs) &&
      port.RxCount() >= blockSize_;
  if (!complete || s_.clock.nowUs() - start > std::int64_t{kReadBackMs} * 1000) return false;
  const auto& rx = port.RxBuffer();
  for (std::uint32_t k = 0; k < blockSize_; ++k)
    if (rx[k] != imageByte(offset + k)) return false;
  return true;
}

void BootloaderLink::ReportStepFailure() {
  if (s_.port.isOpen()) {
    WriteColored(s_.terminal, TermColor::LightRed, tr("FEHLER"));
    return;
  }
  ReportPortLost();
}

bool BootloaderLink::ReportPortLost() {
  if (!s_.port.lostPending()) return false;
  WriteColored(s_.terminal, TermColor::LightRed,
               tr("FEHLER\n\r%1").arg(PortLostText(s_.port.takeLostReason())));
  return true;
}

void BootloaderLink::LeaveBootloader() {
  // The application still runs: the exit command would reach it as a stray byte.
  if (!stoppedBeforeReset_) {
    s_.clock.pause(100);
    SendCommandByte(avr109::Exit);
    s_.clock.pause(200);
  }
  s_.port.attachTerminal(true);
  s_.port.attachReceiver(true);
  host_.progress(BootPhase::Idle, 0, 0);
  host_.setOperationButtonsEnabled(true);
}

bool BootloaderLink::WriteEepromInitBlock() {
  if (!setAddressZero()) return false;
  send({avr109::BlockLoad, 0x00, kEepromInitBytes, avr109::MemoryEeprom});
  green(tr("\n\rEEPROM init. vorbereiten..."));
  send({0xFF, 0xFF, 0xFF, 0xFF});
  if (!WaitForAck()) return false;

  // Read back what was written: only bytes seen as 0xFF count as reset.
  if (!setAddressZero()) return false;
  send({avr109::BlockRead, 0x00, kEepromInitBytes, avr109::MemoryEeprom});
  WaitForBytes(kEepromInitBytes);
  if (s_.port.RxCount() < kEepromInitBytes) return false;
  for (std::uint32_t k = 0; k < kEepromInitBytes; ++k)
    if (rxAt(k) != 0xFF) return false;
  return true;
}

}  // namespace fk
