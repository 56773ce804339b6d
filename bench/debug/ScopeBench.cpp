// The scope with long recordings: memory per sample, one replot of a 1000-pixel-wide chart
// for 1 min, 1 h and 24 h of records at 10 a second (200 samples shown and all shown), and
// one "D" record while recording (with the journal on and off), and the journal's cost per
// record with its write-through each second. Run: build*/bench/debug/bench_scope
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <memory>

#include "DebugWindowRig.h"
#include "core/VirtualClock.h"
#include "debug/DebugHost.h"
#include "debug/DebugSession.h"
#include "debug/Scope.h"
#include "debug/ScopeJournal.h"
#include "debug/ui/ScopeChart.h"
#include "debug/ui/Udebug.h"
#include "link/FrameCodec.h"

namespace {

constexpr std::int64_t kPerSecond = 10;

void Values(std::int64_t k, std::int16_t* v) {
  for (int c = 0; c < 32; ++c)
    v[c] =
        std::int16_t(1000 * std::sin(double(k) * (c + 1) / 500.0) + ((k * 7919 + c * 104729) % 200));
}

// A recorded scope of the given length, kept between benchmarks.
fk::Scope& Recorded(std::int64_t samples) {
  static std::map<std::int64_t, std::unique_ptr<fk::Scope>> scopes;
  auto& s = scopes[samples];
  if (!s) {
    s = std::make_unique<fk::Scope>();
    s->setLegendPaths(QStringLiteral("/nonexistent/legend.txt"), QString());
    s->setUpSeries();
    s->startOrPause();
    std::int16_t v[32];
    for (std::int64_t k = 0; k < samples; ++k) {
      Values(k, v);
      s->AdvanceScope();
      s->addPoints(v);
    }
    s->stop();
  }
  return *s;
}

void BM_MemoryPerSample(benchmark::State& state) {
  const std::int64_t samples = state.range(0);
  for (auto _ : state) {
    fk::Scope scope;
    scope.setLegendPaths(QStringLiteral("/nonexistent/legend.txt"), QString());
    scope.setUpSeries();
    scope.startOrPause();
    std::int16_t v[32];
    for (std::int64_t k = 0; k < samples; ++k) {
      Values(k, v);
      scope.AdvanceScope();
      scope.addPoints(v);
    }
    state.counters["bytes_per_sample"] = double(scope.sampleBytes()) / double(samples);
    state.counters["MB"] = double(scope.sampleBytes()) / 1e6;
  }
}
BENCHMARK(BM_MemoryPerSample)
    ->Arg(24 * 3600 * kPerSecond)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// args: seconds recorded, samples shown (0: all)
void BM_Replot(benchmark::State& state) {
  fk::Scope& scope = Recorded(state.range(0) * kPerSecond);
  for (int i = 0; i < 32; ++i) scope.setActive(i, true);
  fk::ScopeChart chart(scope);
  // Larger than the offscreen screen: kept off it, or the window is fitted back onto it.
  chart.setAttribute(Qt::WA_DontShowOnScreen);
  chart.resize(1100, 600);
  chart.show();
  QCoreApplication::processEvents();
  chart.replot();
  // Make the plotting area exactly 1000 pixels wide.
  for (int i = 0; i < 3 && chart.axisRect()->width() != 1000; ++i) {
    chart.resize(chart.width() + 1000 - chart.axisRect()->width(), 600);
    QCoreApplication::processEvents();
    chart.replot();
  }
  if (chart.axisRect()->width() != 1000) state.SkipWithError("the plot is not 1000 pixels wide");
  const double last = double(scope.firstX() + scope.sampleCount() - 1);
  const double shown = state.range(1) == 0 ? last - 1 : double(state.range(1));
  scope.setAxisWindow(last - shown, last);
  for (auto _ : state) chart.refresh();
  state.counters["plot_px"] = chart.axisRect()->width();
  state.counters["points_fed"] = chart.series(0)->data()->size();
}
BENCHMARK(BM_Replot)
    ->ArgsProduct({{60, 3600, 24 * 3600}, {200, 0}})
    ->ArgNames({"seconds", "shown"})
    ->Unit(benchmark::kMillisecond);

// arg: the journal on (1) or off (0).
void BM_DebugRecordWhileRecording(benchmark::State& state) {
  fk::bench::DebugWindowRig rig;
  fk::TFDebug& window = rig.window;
  if (state.range(0) == 0) window.journal().setLimits(0, 1);
  window.session().scope().startOrPause();

  std::string packets[2];
  for (int k = 0; k < 2; ++k) {
    std::uint8_t rec[66] = {};
    std::int16_t v[32];
    Values(k * 977, v);
    for (int i = 0; i < 32; ++i)
      rec[2 + 2 * i] = std::uint8_t(v[i] & 0xFF), rec[3 + 2 * i] = std::uint8_t(v[i] >> 8);
    fk::TxBuffer tx{};
    const std::uint32_t len = fk::EncodeFrame(tx, 'D', 0, rec, 66);
    packets[k] = std::string(reinterpret_cast<const char*>(tx.data()) + 1, len - 2);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    rig.dispatcher.dispatch(packets[i++ & 1]);
    benchmark::ClobberMemory();
  }
  state.counters["samples"] = double(window.session().scope().sampleCount());
  window.hide();
}
BENCHMARK(BM_DebugRecordWhileRecording)
    ->ArgName("journal")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// The journal's cost per record at 10 records a second: its line, and each tenth record the
// second's write-through (write, fdatasync) on the clock's tick. arg: the journal on (1) or off.
void BM_JournalPerRecord(benchmark::State& state) {
  QTemporaryDir dir;
  fk::VirtualClock clock;
  fk::Scope scope;
  scope.setLegendPaths(QStringLiteral("/nonexistent/legend.txt"), QString());
  scope.setUpSeries();
  fk::ScopeJournal journal(clock, scope, dir.filePath(QStringLiteral("journal")));
  journal.setLimits(state.range(0) != 0 ? fk::ScopeJournal::kMaxLimitMiB : 0, 1);
  scope.startOrPause();
  std::int16_t v[32];
  std::int64_t k = 0;
  std::int64_t tickNs = 0;
  std::int64_t ticks = 0;
  QElapsedTimer t;
  for (auto _ : state) {
    Values(k, v);
    scope.AdvanceScope();
    scope.addPoints(v);
    if (++k % kPerSecond == 0) {
      t.start();
      clock.advanceMs(1000);
      tickNs += t.nsecsElapsed();
      ++ticks;
    }
  }
  const QString path = journal.path();
  state.counters["write_through_us"] = ticks != 0 ? double(tickNs) / double(ticks) / 1e3 : 0;
  state.counters["journal_MB"] = double(QFileInfo(path).size()) / 1e6;
  if (state.range(0) != 0 && !journal.stopText().isEmpty())
    state.SkipWithError("the journal stopped");
}
BENCHMARK(BM_JournalPerRecord)
    ->ArgName("journal")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(200000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
