// An hour of the window set polling the simulated board with the scope recording (and its
// journal), in
// virtual time: once the first minutes have filled the terminal's scroll-back and the chart's
// buffers, nothing but the recording grows and no timer piles up. Eight hours are
// bench/app/window_set_long_run.
#include <gtest/gtest.h>

#include "WindowSetLongRun.h"

namespace fk::test {
namespace {

// Under the sanitizers the run is ten times slower and glibc's heap figures do not describe the
// sanitizer's allocator: a shorter run there checks the timers and the recording only.
#ifdef FK_LONG_RUN_SANITIZED
constexpr int kMinutes = 12;
#else
constexpr int kMinutes = 60;
#endif

TEST(LongRun, anHourOfRecordingGrowsOnlyByItsSamplesAndKeepsItsTimers) {
  const std::vector<LongRunSample> run = RunWindowSet(kMinutes, kMinutes / 6);
  ASSERT_EQ(run.size(), 7u);
  const LongRunSample& settled = run[1];  // the first sample after the start
  for (const LongRunSample& s : run) {
    if (s.minute <= settled.minute) continue;
    SCOPED_TRACE(s.minute);
    EXPECT_TRUE(s.recording);
    EXPECT_TRUE(s.connected);
    EXPECT_GT(s.journalBytes, 0);
    EXPECT_EQ(s.journalStop, QString());
    EXPECT_LE(s.clockCalls, settled.clockCalls);
#ifndef FK_LONG_RUN_SANITIZED
    // A leak of 30 bytes a record would be 1 MiB in the hour.
    EXPECT_LT(s.otherMiB() - settled.otherMiB(), 1.0)
        << "heap " << settled.heapMiB << " -> " << s.heapMiB << " MiB, samples " << s.samplesMiB
        << " MiB";
#endif
  }
  // One record every 100 ms, the interval the debug window starts with; about 68 bytes each.
  const double records = kMinutes * 600.0;
  EXPECT_NEAR(double(run.back().samples), records, 100.0);
  EXPECT_NEAR(run.back().samplesMiB, records * 68 / (1024 * 1024), 0.3);
}

}  // namespace
}  // namespace fk::test
