/*
 * Checks the clocks that drive timed work: events due at a time, pauses and waits that run them,
 * and a repeating timer on top. With the virtual clock time moves only through pauses and waits,
 * so exact times can be compared. The real clock is checked for order alone, as its times vary
 * from run to run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Clock.h"
#include "core/RealClock.h"
#include "core/VirtualClock.h"

using namespace fk;

// callAt takes microseconds, pause milliseconds: pause(2) ends at 2000, where only the event at
// 1000 has run and the one at 2000 is cancelled.
TEST(VirtualClock, runsEventsInTimeOrderDuringPauses) {
  VirtualClock clock;
  std::vector<int> order;
  clock.callAt(3000, [&] { order.push_back(3); });
  clock.callAt(1000, [&] { order.push_back(1); });
  const auto id = clock.callAt(2000, [&] { order.push_back(2); });
  clock.cancel(id);
  clock.pause(2);
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_EQ(clock.nowUs(), 2000);
  clock.pause(5);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  EXPECT_EQ(clock.nowUs(), 7000);
}

TEST(VirtualClock, waitWakesWhenConditionHoldsAndKeepsDeadline) {
  VirtualClock clock;
  bool answered = false;
  clock.callAt(12'345, [&] { answered = true; });
  EXPECT_TRUE(clock.waitUntil([&] { return answered; }, 1000));
  EXPECT_EQ(clock.nowUs(), 12'345);
  // The limit counts from the moment of the call: 12,345 + 500 * 1000 = 512,345 us.
  EXPECT_FALSE(clock.waitUntil([] { return false; }, 500));
  EXPECT_EQ(clock.nowUs(), 512'345);
}

// The event at 1000 pauses until 11000, and the one at 5000 runs inside that pause, so 5000 is
// noted first. The outer pause was to end at 3000 but must not turn the clock back.
TEST(VirtualClock, nestedPausesInsideEventsKeepTimeMonotonic) {
  VirtualClock clock;
  std::vector<std::int64_t> seen;
  clock.callAt(1000, [&] {
    clock.pause(10);  // an event handler that pauses, as a write does
    seen.push_back(clock.nowUs());
  });
  clock.callAt(5000, [&] { seen.push_back(clock.nowUs()); });
  clock.pause(3);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{5000, 11000}));
  EXPECT_EQ(clock.nowUs(), 11000);
}

TEST(ClockTimer, ticksAtItsCadenceAndStops) {
  VirtualClock clock;
  ClockTimer timer(clock);
  std::vector<std::int64_t> ticks;
  timer.start(50, [&] {
    ticks.push_back(clock.nowUs() / 1000);
    // Stopping from within the timer's own callback must hold: no tick follows at 200 although the
    // pause lasts until 1000.
    if (ticks.size() == 3) timer.stop();
  });
  clock.pause(1000);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{50, 100, 150}));
  EXPECT_FALSE(timer.active());
}

// The ticks due at 100, 150 and 200 during the long one are not made up for; the next comes one
// full period after it ends.
TEST(ClockTimer, lateTickFiresOnceAndKeepsGoing) {
  VirtualClock clock;
  ClockTimer timer(clock);
  int ticks = 0;
  timer.start(50, [&] {
    if (++ticks == 1) clock.pause(170);  // a tick that runs long
  });
  clock.pause(400);
  // 50 (runs until 220, not re-entered), then 270, 320, 370
  EXPECT_EQ(ticks, 4);
}

TEST(RealClock, callsRunInOrderAlsoWhileAnotherCallPauses) {
  RealClock clock;
  std::vector<int> order;
  bool done = false;
  clock.callAfterMs(1, [&] {
    order.push_back(1);
    clock.pause(30);  // the other calls fall due meanwhile and must run inside this pause
    order.push_back(4);
    done = true;
  });
  clock.callAfterMs(10, [&] { order.push_back(2); });
  const auto dropped = clock.callAfterMs(12, [&] { order.push_back(99); });
  clock.callAfterMs(15, [&] { order.push_back(3); });
  clock.cancel(dropped);
  // The 2000 ms are only an upper bound against a hang; the wait ends as soon as the first call
  // has set done.
  EXPECT_TRUE(clock.waitUntil([&] { return done; }, 2000));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}
