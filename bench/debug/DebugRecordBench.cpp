// Cost of one "D" record from the packet text to the value panel, with the debug window
// shown (offscreen), and of one display line. Run: build*/bench/debug/bench_debug
#include <benchmark/benchmark.h>

#include <QApplication>

#include "DebugWindowRig.h"
#include "link/FrameCodec.h"

namespace {

// The packet text of a frame (without '#' and CR).
std::string Packet(char command, const std::uint8_t* payload, std::uint32_t n) {
  fk::TxBuffer tx{};
  const std::uint32_t len = fk::EncodeFrame(tx, std::uint8_t(command), 0, payload, n);
  return std::string(reinterpret_cast<const char*>(tx.data()) + 1, len - 2);
}

// Two records whose 32 values all differ, so every visible label changes each time.
std::array<std::string, 2> Records() {
  std::array<std::string, 2> out;
  for (int k = 0; k < 2; ++k) {
    std::uint8_t rec[66] = {};
    for (int i = 0; i < 32; ++i) {
      const std::int16_t v = std::int16_t((k ? -1 : 1) * (1000 * i + 17 * k + 3));
      rec[2 + 2 * i] = std::uint8_t(v & 0xFF);
      rec[3 + 2 * i] = std::uint8_t((v >> 8) & 0xFF);
    }
    out[std::size_t(k)] = Packet('D', rec, 66);
  }
  return out;
}

void BM_DebugRecordToValuePanel(benchmark::State& state) {
  fk::bench::DebugWindowRig rig;
  const auto records = Records();
  std::size_t i = 0;
  for (auto _ : state) {
    rig.dispatcher.dispatch(records[i++ & 1]);
    benchmark::ClobberMemory();
  }
  rig.window.hide();
}
BENCHMARK(BM_DebugRecordToValuePanel);

void BM_DebugRecordIncludingRepaint(benchmark::State& state) {
  // What the process pays per record when the window also repaints the changed labels.
  fk::bench::DebugWindowRig rig;
  const auto records = Records();
  std::size_t i = 0;
  for (auto _ : state) {
    rig.dispatcher.dispatch(records[i++ & 1]);
    QCoreApplication::processEvents();
  }
  rig.window.hide();
}
BENCHMARK(BM_DebugRecordIncludingRepaint);

void BM_DisplayLine(benchmark::State& state) {
  fk::bench::DebugWindowRig rig;
  std::uint8_t a[21], b[21];
  for (int c = 0; c < 21; ++c) a[c] = std::uint8_t('A' + c), b[c] = std::uint8_t('a' + c);
  const std::string lines[2] = {Packet('1', a, 21), Packet('1', b, 21)};
  std::size_t i = 0;
  for (auto _ : state) rig.dispatcher.dispatch(lines[i++ & 1]);
}
BENCHMARK(BM_DisplayLine);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
