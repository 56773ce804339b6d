#pragma once
// The simulated flight-control board: application firmware and bootloader, byte in, byte
// out, against a Clock. Bytes from the tool travel a paced line to the board, the board's
// answers travel a paced line back and reach the sink when their last bit has arrived.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/Clock.h"
#include "sim/SimOptions.h"

namespace fk::sim {

class SimApplication;
class SimBootloader;
class SimLine;
class SimUsbAdapter;

inline constexpr std::size_t kParameterSetSize = 65;
inline constexpr int kParameterSets = 5;  // 1 to 5; set 0 is the read-only default
using ParameterSet = std::array<std::uint8_t, kParameterSetSize>;

class SimBoard {
 public:
  using Sink = std::function<void(const std::uint8_t* data, std::size_t count)>;

  explicit SimBoard(Clock& clock, SimOptions options = {});
  ~SimBoard();
  SimBoard(const SimBoard&) = delete;
  SimBoard& operator=(const SimBoard&) = delete;

  // Where the board's bytes go once they have crossed the line.
  void setSink(Sink sink) { sink_ = std::move(sink); }
  // Bytes the tool puts on the line now; they reach the board one every 173.6 µs.
  void receive(const std::uint8_t* data, std::size_t count);
  void receive(std::string_view bytes) {
    receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  // The tool's bytes not yet sent are thrown away (a purge of the driver's output queue).
  void dropPendingInput();
  // Bytes of the board not yet arrived are thrown away.
  void dropPendingOutput();
  // Power-on reset into the application or the bootloader; memories are kept.
  void powerOn(bool inBootloader);

  const SimOptions& options() const { return options_; }
  // Fault knobs may be turned while the board runs.
  SimOptions& knobs() { return options_; }
  const ControllerInfo& controller() const { return InfoOf(options_.controller); }
  Clock& clock() { return clock_; }

  // State, for tests and for the files boardsim writes.
  bool inBootloader() const { return inBootloader_; }
  const std::vector<std::uint8_t>& flash() const { return flash_; }
  const std::vector<std::uint8_t>& eeprom() const { return eeprom_; }
  std::vector<std::uint8_t>& flashMemory() { return flash_; }
  std::vector<std::uint8_t>& eepromMemory() { return eeprom_; }
  // Sets 1 to 5 live in EEPROM; set 0 is the built-in default set.
  ParameterSet parameterSet(int number) const;
  void setParameterSet(int number, const ParameterSet& set);
  int currentSet() const;
  int displayPage() const;
  int displayPageCount() const;
  // The four lines as the board sends them, in its display's own character codes.
  std::array<std::string, 4> displayLines() const;
  std::array<std::uint8_t, 4> motorValues() const;
  std::uint8_t lastDisplayMode() const;
  std::uint64_t framesAccepted() const;  // valid frames the application took
  std::uint64_t framesRejected() const;  // frames it dropped (bad check characters, too long)

  // Every byte that reached the board, and every byte it put on the line, in order.
  const std::string& inputLog() const { return inputLog_; }
  const std::string& outputLog() const { return outputLog_; }
  void clearLogs() {
    inputLog_.clear();
    outputLog_.clear();
  }
  // Nothing is on its way in either direction.
  bool lineIdle() const;

  // Line time of n bytes at 57600 baud 8N1, in microseconds (5760 bytes are one second).
  static std::int64_t LineTimeUs(std::int64_t bytes) { return bytes * 10'000'000 / 57'600; }

  // Used by the application and the bootloader: put bytes on the line back to the tool,
  // starting no earlier than atUs (the board may still be busy then).
  void send(std::int64_t atUs, const std::uint8_t* data, std::size_t count);
  void send(std::int64_t atUs, std::string_view bytes) {
    send(atUs, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::size_t outputPending() const;
  std::size_t inputPending() const;  // the tool's bytes still on their way
  std::mt19937& rng() { return rng_; }
  void startBootloader(std::int64_t atUs);
  void startApplication(std::int64_t atUs);

 private:
  void onArrived(std::int64_t atUs, std::uint8_t byte);
  void onSent(const std::uint8_t* data, std::size_t count);
  void toSink(const std::uint8_t* data, std::size_t count);
  // The flood knob: armed whenever it is seen turned on, ends itself when turned off.
  void armFlood();
  void floodBurst();

  Clock& clock_;
  SimOptions options_;
  std::mt19937 rng_;
  std::vector<std::uint8_t> flash_;
  std::vector<std::uint8_t> eeprom_;
  std::unique_ptr<SimLine> toBoard_;
  std::unique_ptr<SimLine> toTool_;
  std::unique_ptr<SimUsbAdapter> adapter_;  // with usbLatencyMs
  std::unique_ptr<SimApplication> app_;
  std::unique_ptr<SimBootloader> boot_;
  bool inBootloader_ = false;
  std::int64_t arrived_ = 0;  // bytes taken in, for the stop-after knob
  Clock::TimerId floodTimer_ = 0;
  std::size_t floodPos_ = 0;  // where in its text the flood goes on
  Sink sink_;
  std::string inputLog_;
  std::string outputLog_;
};

}  // namespace fk::sim
