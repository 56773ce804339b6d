// Wall time the simulated board costs per simulated second: how cheap SIM-based tests are.
#include <benchmark/benchmark.h>

#include <string>

#include "core/VirtualClock.h"
#include "link/FrameCodec.h"
#include "sim/SimBoard.h"

namespace {

// Erase, write and read back the whole application section of an ATmega644, block by
// block as a programmer does (about 23 s of line time).
void BM_FlashWriteAndReadBack60KiB(benchmark::State& state) {
  for (auto _ : state) {
    fk::VirtualClock clock;
    fk::sim::SimOptions o;
    o.startInBootloader = true;
    fk::sim::SimBoard board(clock, o);
    std::size_t got = 0;
    board.setSink([&](const std::uint8_t*, std::size_t n) { got += n; });
    auto exchange = [&](const std::string& bytes, std::size_t answer) {
      const std::size_t want = got + answer;
      board.receive(bytes);
      clock.waitUntil([&] { return got >= want; }, 2000);
    };
    exchange("e", 1);
    const std::string block(256, '\x5A');
    for (int page = 0; page < 240; ++page)
      exchange(std::string("B\x01\x00"
                           "F",
                           4) +
                   block,
               1);
    exchange(std::string("A\x00\x00", 3), 1);
    for (int page = 0; page < 240; ++page)
      exchange(std::string("g\x01\x00"
                           "F",
                           4),
               256);
    benchmark::DoNotOptimize(board.flash().data());
    state.counters["line_s"] = double(clock.nowUs()) / 1e6;
  }
}
BENCHMARK(BM_FlashWriteAndReadBack60KiB)->Unit(benchmark::kMillisecond);

// One simulated minute of the debug window's traffic: debug records every 100 ms and the
// display every 300 ms.
void BM_DebugTrafficOneMinute(benchmark::State& state) {
  for (auto _ : state) {
    fk::VirtualClock clock;
    fk::sim::SimBoard board(clock);
    std::size_t got = 0;
    board.setSink([&](const std::uint8_t*, std::size_t n) { got += n; });
    fk::TxBuffer tx{};
    const std::uint8_t c[11] = {}, h[3] = {0, 5, 0};
    const std::uint32_t nc = fk::EncodeFrame(tx, 'c', 0, c, 11);
    const std::string cf(reinterpret_cast<const char*>(tx.data()), nc);
    const std::uint32_t nh = fk::EncodeFrame(tx, 'h', 0, h, 3);
    const std::string hf(reinterpret_cast<const char*>(tx.data()), nh);
    for (int tick = 0; tick < 600; ++tick) {
      board.receive(cf);
      if (tick % 3 == 0) board.receive(hf);
      clock.advanceMs(100);
    }
    benchmark::DoNotOptimize(got);
  }
}
BENCHMARK(BM_DebugTrafficOneMinute)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
