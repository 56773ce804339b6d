// The tick's request schedule, run in virtual time against a scripted line.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DebugRig.h"

using namespace fk;
using fk::test::DebugRig;

namespace {

// Ticks (from..to) on which command c went out.
std::map<char, std::set<std::uint32_t>> Record(DebugRig& r, std::uint32_t to) {
  std::map<char, std::set<std::uint32_t>> sent;
  // Starts after the ticks already run, so following showAndConnect the first tick recorded is 3.
  while (r.session.TickCount() < to) {
    const std::string cmds = r.tick();
    for (char c : cmds) sent[c].insert(r.session.TickCount());
    // Keep the watchdog quiet, as a talking board would.
    r.session.ResetMissedTicks();
  }
  return sent;
}

// Both ends are included. An interval longer than the range gives an empty set, which is the right
// expectation for a command that never falls due.
std::set<std::uint32_t> Multiples(std::uint32_t every, std::uint32_t from, std::uint32_t to) {
  std::set<std::uint32_t> s;
  for (std::uint32_t t = from; t <= to; ++t)
    if (t % every == 0) s.insert(t);
  return s;
}

}  // namespace

TEST(DebugSchedule, defaultIntervalsInOrderWithinEachTick) {
  DebugRig r;
  r.showAndConnect();
  std::string seen;
  // The space marks the end of each tick, so a request that slips into a neighbouring tick changes
  // the string even if the order of commands stays the same.
  for (int i = 0; i < 28; ++i) seen += r.tick() + " ";
  // ticks 3..30: bus poll on odd ticks; debug request every 2, display every 6, motor every 10
  EXPECT_EQ(seen, "k c k ch k c k tc k ch k c k c k ch k tc k c k ch k c k c k tch ");
}

// One row of the interval table. An interval is worth ms / 50 ticks, but these requests go out on
// even ticks only, so an odd count doubles: 150 ms is 3 ticks and gives every 6th, 250 ms is 5 and
// gives every 10th, while 200 ms is 4 and stays 4.
struct IntervalCase {
  int debugMs;
  int displayMs;
  std::uint32_t debugEvery;    // ticks between debug requests
  std::uint32_t displayEvery;  // ticks between display requests
};

// Used as the suffix of the test name, where GoogleTest accepts only letters, digits and
// underscores and wants each name once, hence no spaces or signs.
std::string Name(const IntervalCase& c) {
  return "debug" + std::to_string(c.debugMs) + "msDisplay" + std::to_string(c.displayMs) + "ms";
}
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IntervalCase; without it a failure would print the raw bytes of the struct.
inline void PrintTo(const IntervalCase& c, std::ostream* os) { *os << Name(c); }

class DebugScheduleIntervals : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(DebugScheduleIntervals, requestsGoOutOnTheirTicks) {
  const IntervalCase c = GetParam();
  DebugRig r;
  // Both intervals are set before the show, so they apply from the first tick on.
  r.session.setDebugInterval(c.debugMs);
  r.session.setDisplayInterval(c.displayMs);
  r.showAndConnect();
  auto sent = Record(r, 122);
  std::set<std::uint32_t> odd;
  for (std::uint32_t t = 3; t <= 122; t += 2) odd.insert(t);
  EXPECT_EQ(sent['k'], odd);
  // For the 10000 ms row the first request would be due on tick 200, so both sides are empty up to
  // tick 122.
  EXPECT_EQ(sent['c'], Multiples(c.debugEvery, 3, 122));
  EXPECT_EQ(sent['h'], Multiples(c.displayEvery, 3, 122));
  EXPECT_EQ(sent['t'], Multiples(10, 3, 122));
  EXPECT_TRUE(sent['g'].empty());
  EXPECT_TRUE(sent['v'].empty());
  // Looking up a missing key with [] inserts it, so the lookups above bring the map to six entries
  // even where a command was never sent. Any other command would make it seven.
  EXPECT_EQ(sent.size(), 6u);  // k c h t, and the two empty lookups
}

INSTANTIATE_TEST_SUITE_P(Table, DebugScheduleIntervals,
                         ::testing::Values(IntervalCase{100, 150, 2, 6},  // defaults
                                           IntervalCase{150, 150, 6, 6},
                                           IntervalCase{200, 150, 4, 6},
                                           IntervalCase{100, 200, 2, 4}, IntervalCase{50, 50, 2, 2},
                                           IntervalCase{250, 350, 10, 14},
                                           IntervalCase{10000, 10000, 200, 200}),
                         [](const auto& info) { return Name(info.param); });

TEST(DebugSchedule, framesCarryTheirAddressesAndPayloads) {
  DebugRig r;
  r.session.setBusDeviceCount(3);
  r.showAndConnect();
  std::vector<char> pollAddresses;
  std::map<char, fk::test::SentFrame> last;
  // Ticks 3 to 20 contain nine odd ones, so three devices are polled in three full rounds,
  // starting at address 1.
  for (int i = 0; i < 18; ++i) {  // ticks 3..20
    r.clock.advanceMs(50);
    for (auto& f : r.take()) {
      if (f.command == 'k') {
        pollAddresses.push_back(f.address);
        EXPECT_EQ(f.payload, (std::vector<std::uint8_t>{0, 0, 0}));
      }
      // Later frames overwrite earlier ones, leaving the most recent frame of each command for the
      // checks below.
      last[f.command] = f;
    }
  }
  EXPECT_EQ(pollAddresses, (std::vector<char>{'a' + 1, 'a' + 2, 'a' + 3, 'a' + 1, 'a' + 2, 'a' + 3,
                                              'a' + 1, 'a' + 2, 'a' + 3}));
  EXPECT_EQ(last['c'].address, 'a');
  EXPECT_EQ(last['c'].payload, std::vector<std::uint8_t>(12, 0));  // 11 bytes in 4 groups
  EXPECT_EQ(last['h'].payload, (std::vector<std::uint8_t>{0, 5, 0}));
  EXPECT_EQ(last['t'].payload, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
}

TEST(DebugSchedule, firstBusPollsGoToAddressOneWithOneDevice) {
  DebugRig r;
  r.showAndConnect();
  for (int i = 0; i < 10; ++i) {
    r.clock.advanceMs(50);
    for (auto& f : r.take())
      if (f.command == 'k') {
        // With one device the rotation has a single stop, 'a' + 1 = 'b'.
        EXPECT_EQ(f.address, 'b');
      }
  }
}

TEST(DebugSchedule, silentBoardGetsExactlyOneConnectRequestPerTick) {
  DebugRig r;
  r.session.windowShown();
  for (int i = 0; i < 200; ++i) {  // 10 s
    r.clock.advanceMs(50);
    const auto frames = r.take();
    ASSERT_EQ(frames.size(), 1u) << "tick " << r.session.TickCount();
    EXPECT_EQ(frames[0].raw.substr(0, 3), "#ag");
    // '#', address and command make 3 characters, then 4 for the group and 2 for the check; raw
    // leaves out the CR.
    EXPECT_EQ(frames[0].raw.size(), 3u + 4u + 2u);  // one payload group, two check characters
  }
  // After 200 ticks without an answer the display still has its first text: a board that never
  // connected does not bring up the lost connection message.
  EXPECT_EQ(r.session.display().line(2), QStringLiteral(" keine Displaydaten "));
  EXPECT_FALSE(r.session.BoardConnected());
}

TEST(DebugSchedule, watchdogFallsBackAfter61EvenTicksAndNeverAsksTheVersionAgain) {
  DebugRig r;
  r.showAndConnect();           // tick 2 counted the first missed answer
  // The even ticks 2 to 120 are 60 misses, one short of the limit; tick 122 brings the 61st.
  r.clock.advanceMs(50 * 119);  // up to tick 121: 60 even ticks without an answer
  EXPECT_TRUE(r.session.BoardConnected());
  EXPECT_EQ(r.session.display().line(2), QStringLiteral(" keine Displaydaten "));
  r.take();
  r.clock.advanceMs(50);  // tick 122, about 6.1 s after the show
  EXPECT_FALSE(r.session.BoardConnected());
  EXPECT_FALSE(r.session.displayPanelEnabled());
  EXPECT_EQ(r.session.display().line(0), QStringLiteral("--= Flugkreisel  =--"));
  EXPECT_EQ(r.session.display().line(1), QString());
  EXPECT_EQ(r.session.display().line(2), QStringLiteral("  Keine Verbindung  "));
  EXPECT_EQ(r.session.display().line(3), QString());
  r.take();
  EXPECT_EQ(r.tick(), "g");
  r.reply('G');
  std::string after;
  // Once the connect request is acknowledged the schedule resumes with debug requests, since the
  // version accepted before the loss still counts.
  for (int i = 0; i < 40; ++i) after += r.tick();
  EXPECT_EQ(after.find('v'), std::string::npos) << after;
  EXPECT_NE(after.find('c'), std::string::npos);
}

TEST(DebugSchedule, answersKeepTheWatchdogQuietButConnectAndVersionRepliesDoNot) {
  DebugRig r;
  r.showAndConnect();
  for (int i = 0; i < 300; ++i) {
    r.clock.advanceMs(50);
    // An answer every 20 ticks leaves about 10 even ticks between answers, far below the 61 that
    // break the connection.
    if (i % 20 == 0) r.reply('I', {7});  // run state counts as an answer
  }
  EXPECT_TRUE(r.session.BoardConnected());
  // 65 of these 130 ticks are even, enough to pass the limit on their own if 'G' does not reset
  // the count.
  for (int i = 0; i < 130; ++i) {
    r.clock.advanceMs(50);
    r.reply('G');  // does not count
  }
  EXPECT_EQ(r.session.display().line(2), QStringLiteral("  Keine Verbindung  "));
}

TEST(DebugSchedule, motorTestSendsOnlyMotorValuesAndTheWatchdogKeepsCounting) {
  DebugRig r;
  r.session.windowShown();  // not connected: still only motor values
  ASSERT_TRUE(r.armMotorTest());
  r.session.setAllMotors(100);
  std::map<std::uint32_t, std::vector<std::uint8_t>> motor;
  for (int i = 0; i < 140; ++i) {
    r.clock.advanceMs(50);
    for (auto& f : r.take()) {
      ASSERT_EQ(f.command, 't') << "tick " << r.session.TickCount();
      motor[r.session.TickCount()] = f.payload;
    }
    if (i == 5) r.reply('G');  // connected: the schedule does not change
    // The resets end with tick 10. From tick 12 on every even tick counts as a miss, and the 61st
    // is tick 132, shortly before the loop ends at 140.
    if (i < 10) r.session.ResetMissedTicks();
  }
  // Motor values go out on every tenth tick, so 140 ticks give 14 frames, the first on tick 10.
  EXPECT_EQ(motor.size(), 14u);
  EXPECT_EQ(motor.begin()->first, 10u);
  EXPECT_EQ(motor[140], (std::vector<std::uint8_t>{100, 100, 100, 100, 0, 0}));
  EXPECT_EQ(r.session.display().line(2), QStringLiteral("  Keine Verbindung  "));

  r.session.setMotorTestOn(false);  // the motors stop, then the handshake resumes
  // This frame is sent by the switch-off itself, without waiting for the next tenth tick.
  EXPECT_EQ(r.commands(), "t");
  EXPECT_EQ(r.tick(), "g");
}

TEST(DebugSchedule, motorValuesAreZeroWhileTheTestIsOff) {
  DebugRig r;
  // The values are set while the test is off, so the frames of ticks 10 and 20 have to carry zeros
  // in spite of the 200.
  r.session.setAllMotors(200);
  r.showAndConnect();
  while (r.session.TickCount() < 20) {
    r.clock.advanceMs(50);
    for (auto& f : r.take())
      if (f.command == 't') {
        EXPECT_EQ(f.payload, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
      }
  }
}
