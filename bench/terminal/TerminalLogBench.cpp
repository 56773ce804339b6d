// Bytes per second through the terminal's screen, without and with the log file, in the
// batches a serial port hands over. Run: build*/bench/app/bench_terminal
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "terminal/TerminalScreen.h"

namespace {

// What a board streams: frames (which end in CR only) and coloured text lines.
QByteArray BoardText() {
  QByteArray text;
  for (int i = 0; text.size() < 64 * 1024; ++i) {
    text += "#bD" + QByteArray(60, char('A' + i % 26)) + "==\r";
    text += "\x1b[32mWert " + QByteArray::number(i) + "\x1b[0m: " + QByteArray(40, 'x') + "\r\n";
  }
  return text;
}

void Feed(benchmark::State& state, bool log) {
  const QByteArray text = BoardText();
  const qsizetype batch = state.range(0);
  QTemporaryDir dir;
  fk::TerminalScreen screen;
  if (log && !screen.startLog(dir.filePath(QStringLiteral("bench.log")), nullptr)) {
    state.SkipWithError("no log file");
    return;
  }
  for (auto _ : state) {
    for (qsizetype at = 0; at < text.size(); at += batch)
      screen.feedReceived(text.constData() + at, std::size_t(std::min(batch, text.size() - at)));
    screen.drainAll();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * text.size());
}

void BM_ScreenOnly(benchmark::State& state) { Feed(state, false); }
void BM_ScreenWithLog(benchmark::State& state) { Feed(state, true); }

BENCHMARK(BM_ScreenOnly)->Arg(64)->Arg(4096);
BENCHMARK(BM_ScreenWithLog)->Arg(64)->Arg(4096);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
