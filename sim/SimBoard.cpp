#include "SimBoard.h"

#include "core/Clock.h"
#include "sim/SimApplication.h"
#include "sim/SimBootloader.h"
#include "sim/SimLine.h"
#include "sim/SimUsbAdapter.h"

namespace fk::sim {
namespace {
constexpr std::size_t kLogLimit = 1 << 20;
// Far more than any answer needs; keeps a flood of requests from growing without end.
constexpr std::size_t kOutputQueueLimit = 1 << 18;
constexpr int kFloodEveryMs = 100;
// A runaway board's text: no frame starts in it, so it only spoils the frames it lands in.
constexpr std::string_view kFloodText =
    "Steuer-Kern Ueberlauf 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ\n";

void AppendLog(std::string& log, std::uint8_t byte) {
  if (log.size() >= kLogLimit) log.erase(0, kLogLimit / 2);  // keep the recent half
  log.push_back(static_cast<char>(byte));
}

// What the board carries from the factory: an application in the lower part of flash and
// the bootloader at the top; the rest is erased.
void FillFactoryFlash(std::vector<std::uint8_t>& flash, const ControllerInfo& info) {
  std::uint32_t x = 0x2545F491u;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<std::uint8_t>(x);
  };
  const std::uint32_t appBytes = (info.flashSize - info.bootSize) / 3;
  for (std::uint32_t i = 0; i < appBytes; ++i) flash[i] = next();
  flash[0] = 0x0C;  // a jump over the vector table: word 0 is not erased
  flash[1] = 0x94;
  for (std::uint32_t i = info.flashSize - info.bootSize; i < info.flashSize - info.bootSize / 2; ++i)
    flash[i] = next();
}
}  // namespace

SimBoard::SimBoard(Clock& clock, SimOptions options)
    : clock_(clock), options_(options), rng_(options.seed) {
  const ControllerInfo& info = controller();
  flash_.assign(info.flashSize, 0xFF);
  FillFactoryFlash(flash_, info);
  eeprom_.assign(info.eepromSize, 0xFF);
  toBoard_ =
      std::make_unique<SimLine>(clock_, options_.pacing,
                                [this](std::int64_t at, std::uint8_t b) { onArrived(at, b); });
  // The tool's end collects a batch and hands it over at once, as a driver would.
  auto batch = std::make_shared<std::vector<std::uint8_t>>();
  toTool_ = std::make_unique<SimLine>(
      clock_, options_.pacing, [batch](std::int64_t, std::uint8_t b) { batch->push_back(b); },
      [this, batch] {
        std::vector<std::uint8_t> out;
        out.swap(*batch);
        onSent(out.data(), out.size());
      });
  if (options_.usbLatencyMs > 0)
    adapter_ = std::make_unique<SimUsbAdapter>(clock_, options_.usbLatencyMs,
                                               [this](const std::uint8_t* d, std::size_t n) {
                                                 toSink(d, n);
                                               });
  toBoard_->setSliceUs(options_.lineSliceUs);
  toTool_->setSliceUs(options_.lineSliceUs);
  app_ = std::make_unique<SimApplication>(*this);
  boot_ = std::make_unique<SimBootloader>(*this);
  powerOn(options_.startInBootloader);
  armFlood();
}

SimBoard::~SimBoard() {
  if (floodTimer_ != 0) clock_.cancel(floodTimer_);
}

void SimBoard::receive(const std::uint8_t* data, std::size_t count) {
  armFlood();
  toBoard_->setPaced(options_.pacing);
  toBoard_->setNoise(options_.noiseRate, &rng_);
  toBoard_->send(clock_.nowUs(), data, count);
}

void SimBoard::dropPendingInput() { toBoard_->dropPending(); }
void SimBoard::dropPendingOutput() { toTool_->dropPending(); }

void SimBoard::powerOn(bool inBootloader) {
  dropPendingOutput();
  if (inBootloader) startBootloader(clock_.nowUs());
  else startApplication(clock_.nowUs());
}

void SimBoard::startBootloader(std::int64_t atUs) {
  // A reset cuts off whatever the application was still sending.
  if (!inBootloader_) dropPendingOutput();
  inBootloader_ = true;
  boot_->start(atUs);
}

void SimBoard::startApplication(std::int64_t atUs) {
  // Without an application (erased reset vector) the bootloader stays.
  if (flash_.size() >= 2 && flash_[0] == 0xFF && flash_[1] == 0xFF) {
    inBootloader_ = true;
    boot_->start(atUs);
    return;
  }
  inBootloader_ = false;
  app_->start(atUs);
}

void SimBoard::onArrived(std::int64_t atUs, std::uint8_t byte) {
  AppendLog(inputLog_, byte);
  if (options_.silent) return;
  if (options_.stopAfterBytes >= 0 && ++arrived_ > options_.stopAfterBytes) {
    // A hung controller: what it was still sending is cut off too.
    options_.silent = true;
    dropPendingOutput();
    return;
  }
  if (inBootloader_) boot_->onByte(atUs, byte);
  else app_->onByte(atUs, byte);
}

void SimBoard::send(std::int64_t atUs, const std::uint8_t* data, std::size_t count) {
  if (options_.silent || count == 0) return;
  if (toTool_->pending() + count > kOutputQueueLimit) return;
  for (std::size_t i = 0; i < count; ++i) AppendLog(outputLog_, data[i]);
  toTool_->setPaced(options_.pacing);
  toTool_->setNoise(options_.noiseRate, &rng_);
  toTool_->send(atUs, data, count);
}

void SimBoard::onSent(const std::uint8_t* data, std::size_t count) {
  if (count == 0) return;
  if (adapter_) adapter_->take(data, count);
  else toSink(data, count);
}

void SimBoard::toSink(const std::uint8_t* data, std::size_t count) {
  if (sink_) sink_(data, count);
}

void SimBoard::armFlood() {
  if (floodTimer_ != 0 || options_.floodRate <= 0) return;
  floodTimer_ = clock_.callAfterMs(kFloodEveryMs, [this] {
    floodTimer_ = 0;
    floodBurst();
  });
}

void SimBoard::floodBurst() {
  if (options_.floodRate <= 0) return;
  if (!options_.silent) {
    // The burst reaches the tool at once, beside the paced line: faster than any baud rate.
    std::vector<std::uint8_t> burst(std::size_t(options_.floodRate * kFloodEveryMs / 1000));
    for (auto& b : burst) {
      b = std::uint8_t(kFloodText[floodPos_]);
      floodPos_ = (floodPos_ + 1) % kFloodText.size();
    }
    onSent(burst.data(), burst.size());
  }
  armFlood();
}

std::size_t SimBoard::outputPending() const { return toTool_->pending(); }
std::size_t SimBoard::inputPending() const { return toBoard_->pending(); }
bool SimBoard::lineIdle() const {
  return toBoard_->pending() == 0 && toTool_->pending() == 0 && (!adapter_ || adapter_->held() == 0);
}

ParameterSet SimBoard::parameterSet(int number) const { return app_->parameterSet(number); }
void SimBoard::setParameterSet(int number, const ParameterSet& set) {
  app_->setParameterSet(number, set);
}
int SimBoard::currentSet() const { return app_->currentSet(); }
int SimBoard::displayPage() const { return app_->displayPage(); }
int SimBoard::displayPageCount() const { return SimApplication::kPages; }
std::array<std::string, 4> SimBoard::displayLines() const { return app_->displayLines(); }
std::array<std::uint8_t, 4> SimBoard::motorValues() const { return app_->motorValues(); }
std::uint8_t SimBoard::lastDisplayMode() const { return app_->lastDisplayMode(); }
std::uint64_t SimBoard::framesAccepted() const { return app_->framesAccepted(); }
std::uint64_t SimBoard::framesRejected() const { return app_->framesRejected(); }

}  // namespace fk::sim
