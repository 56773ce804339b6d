// An hour of the window set polling the simulated board with the scope recording (and its
// journal), in
// virtual time: once the first minutes have filled the terminal's scroll-back and the chart's
// buffers, nothing but the recording grows and no timer piles up. Eight hours are
// bench/app/window_set_long_run.
#include <gtest/gtest.h>

#include "WindowSetLongRun.h"

namespace fk::test {
namespace {

TEST(LongRun, anHourOfRecordingGrowsOnlyByItsSamplesAndKeepsItsTimers) {
  const std::vector<LongRunSample> run = RunWindowSet(60, 10);
  ASSERT_EQ(run.size(), 7u);
  const LongRunSample& settled = run[1];  // minute 10
  for (const LongRunSample& s : run) {
    if (s.minute <= settled.minute) continue;
    SCOPED_TRACE(s.minute);
    EXPECT_TRUE(s.recording);
    EXPECT_TRUE(s.connected);
    EXPECT_GT(s.journalBytes, 0);
    EXPECT_EQ(s.journalStop, QString());
    EXPECT_LE(s.clockCalls, settled.clockCalls);
    // A leak of 30 bytes a record would be 1 MiB in the hour.
    EXPECT_LT(s.otherMiB() - settled.otherMiB(), 1.0)
        << "heap " << settled.heapMiB << " -> " << s.heapMiB << " MiB, samples " << s.samplesMiB
        << " MiB";
  }
  // One record every 100 ms, the interval the debug window starts with; about 68 bytes each.
  EXPECT_NEAR(double(run.back().samples), 36000.0, 100.0);
  EXPECT_NEAR(run.back().samplesMiB, 36000.0 * 68 / (1024 * 1024), 0.3);
}

}  // namespace
}  // namespace fk::test
