// "Load (.csv)" of files a person should not have, through the same code as the button:
// a header of 200,000 names over 20,000 lines, and 20 MB of empty lines. Reports the time,
// the values skipped, the scope's store and the process's peak memory.
// Run: build*/bench/debug/bench_scope_csv [--benchmark_filter=Wide|EmptyLines]
// (each alone for its own peak).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Recorders.h"
#include "debug/Scope.h"
#include "debug/ScopeFiles.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

double PeakMB() {
#ifdef Q_OS_UNIX
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
#else
  return 0;
#endif
}

void Load(benchmark::State& state, const QByteArray& text, double wantSkipped) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("in.csv"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
      state.SkipWithError("cannot write the file");
  }
  const double sizeMB = double(text.size()) / 1e6;
  double skipped = -1;
  double storeMB = 0;
  for (auto _ : state) {
    fk::Scope scope;
    scope.setLegendPaths(QStringLiteral("/nonexistent/legend.txt"), QString());
    scope.setUpSeries();
    fk::test::ScriptedDialogs dialogs;
    fk::ScopeFiles files(dialogs, scope);
    files.setLocale(QLocale::c());
    dialogs.files << path;
    files.loadCsv();
    const QString info = dialogs.asked.empty() ? QString() : dialogs.asked.back().text;
    const auto m = QRegularExpression(QStringLiteral("\n(-?\\d+) values skipped")).match(info);
    skipped = m.hasMatch() ? m.captured(1).toDouble() : -1;
    storeMB = double(scope.sampleBytes()) / 1e6;
  }
  if (skipped != wantSkipped) state.SkipWithError("wrong count of skipped values");
  state.counters["file_MB"] = sizeMB;
  state.counters["skipped"] = skipped;
  state.counters["store_MB"] = storeMB;
  state.counters["peak_MB"] = PeakMB();
}

void BM_WideHeader(benchmark::State& state) {
  const int names = 200000, lines = 20000;  // the index column's name among them
  QByteArray text = "Index";
  for (int i = 1; i < names; ++i) text += ";N" + QByteArray::number(i);
  text += "\r\n";
  for (int k = 0; k < lines; ++k) text += QByteArray::number(k) + "\r\n";
  Load(state, text, double(names - 1) * lines);
}
BENCHMARK(BM_WideHeader)->Name("Wide")->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EmptyLines(benchmark::State& state) {
  QByteArray text = "Index;A\n";
  text += QByteArray(20'000'000 - text.size(), '\n');
  Load(state, text, double(text.size() - 8));
}
BENCHMARK(BM_EmptyLines)->Name("EmptyLines")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
