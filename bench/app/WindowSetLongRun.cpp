// Hours of the whole window set on the simulated board "SIM" in virtual time, the debug
// window shown (offscreen) on its scope page with the scope recording into its journal.
// Prints per hour the heap in use, the recording's samples and the heap besides them, the
// calls pending on the clock, the samples and the journal's size: after the first hour only
// the samples may grow.
// Run: build*/bench/app/window_set_long_run [hours, default 8] [minutes a line, default 60]
#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <cstdio>
#include <cstdlib>

#include "WindowSetLongRun.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int hours = argc > 1 ? std::atoi(argv[1]) : 8;
  const int step = argc > 2 ? std::atoi(argv[2]) : 60;
  QElapsedTimer real;
  real.start();
  std::printf(
      "minute  heap MiB  samples MiB  other MiB  clock calls  samples  journal MiB  real s\n");
  const auto run = fk::test::RunWindowSet(hours * 60, step, [&](const fk::test::LongRunSample& h) {
    std::printf("%6d  %8.2f  %11.2f  %9.2f  %11zu  %7lld  %11.2f  %6.1f\n", h.minute, h.heapMiB,
                h.samplesMiB, h.otherMiB(), h.clockCalls, static_cast<long long>(h.samples),
                double(h.journalBytes) / (1024.0 * 1024.0), real.elapsed() / 1000.0);
    if (!h.journalStop.isEmpty()) std::printf("        journal: %s\n", qPrintable(h.journalStop));
    std::fflush(stdout);
  });
  // The sample at the end of the first hour.
  const auto first =
      std::find_if(run.begin(), run.end(), [](const auto& h) { return h.minute >= 60; });
  if (first == run.end()) return 1;
  const auto& last = run.back();
  std::printf("after hour 1: heap besides the samples %+.3f MiB, clock calls %zu -> %zu, %s, %s\n",
              last.otherMiB() - first->otherMiB(), first->clockCalls, last.clockCalls,
              last.recording ? "recording" : "NOT recording",
              last.connected ? "connected" : "NOT connected");
  return 0;
}
