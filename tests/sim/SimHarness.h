#pragma once
// A simulated board on a virtual clock, with the tool's end of the line recorded.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/VirtualClock.h"
#include "link/FrameCodec.h"
#include "sim/SimBoard.h"

namespace fk::sim::test {

struct ReceivedFrame {
  char command = 0;
  char address = 0;
  std::vector<std::uint8_t> payload;  // as DecodePayload gives it
};

class SimHarness {
 public:
  explicit SimHarness(SimOptions options = {}) : board(clock, options) {
    board.setSink([this](const std::uint8_t* d, std::size_t n) {
      received.append(reinterpret_cast<const char*>(d), n);
      arrivals.push_back({clock.nowUs(), received.size()});
    });
  }

  void send(std::string_view bytes) { board.receive(bytes); }
  void send(std::initializer_list<std::uint8_t> bytes) {
    board.receive(bytes.begin(), bytes.size());
  }
  void sendFrame(char command, std::vector<std::uint8_t> payload = {}, std::uint8_t address = 0) {
    TxBuffer tx{};
    const std::uint32_t n = EncodeFrame(tx, static_cast<std::uint8_t>(command), address,
                                        payload.data(), static_cast<std::uint32_t>(payload.size()));
    board.receive(tx.data(), n);
  }
  void runMs(int ms) { clock.advanceMs(ms); }
  // Runs until everything on the line has arrived (and at most a second more).
  void settle() {
    for (int i = 0; i < 2000 && !board.lineIdle(); ++i) clock.advanceMs(1);
    clock.advanceMs(1);
  }
  std::string take() {
    std::string s;
    s.swap(received);
    arrivals.clear();
    return s;
  }
  // The frames received so far, each tested and decoded as the tool does; invalid ones
  // are counted in invalidFrames.
  std::vector<ReceivedFrame> takeFrames() {
    std::vector<ReceivedFrame> out;
    const std::string all = take();
    std::size_t at = 0;
    while ((at = all.find('#', at)) != std::string::npos) {
      const std::size_t end = all.find('\r', at);
      if (end == std::string::npos) break;
      const std::string_view packet(all.data() + at + 1, end - at - 1);
      at = end + 1;
      if (!CheckFrame(packet)) {
        ++invalidFrames;
        continue;
      }
      RxPayload rx{};
      const std::uint32_t n = DecodePayload(packet, rx);
      out.push_back({packet[1], packet[0], std::vector<std::uint8_t>(rx.begin(), rx.begin() + n)});
    }
    return out;
  }

  VirtualClock clock;
  SimBoard board;
  std::string received;
  std::vector<std::pair<std::int64_t, std::size_t>> arrivals;  // time, bytes received by then
  int invalidFrames = 0;
};

inline std::int16_t Value16(const std::vector<std::uint8_t>& p, std::size_t at) {
  return static_cast<std::int16_t>(p[at] | (p[at + 1] << 8));
}

}  // namespace fk::sim::test
