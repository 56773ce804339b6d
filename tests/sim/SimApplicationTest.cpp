// The application firmware, request by request, read back through the tool's own codec.
#include <gtest/gtest.h>

#include <cstring>

#include "SimHarness.h"
#include "sim/SimApplication.h"
#include "sim/SimFiles.h"

namespace fk::sim::test {
namespace {

// One request with what the board must send back. An empty answers string means that the board has
// to stay silent.
struct Exchange {
  const char* name;
  char command;
  std::vector<std::uint8_t> payload;
  std::string answers;     // command characters of the answer frames, in order
  std::size_t minPayload;  // decoded bytes each answer carries at least
};
// Test output names the case, not its bytes.
inline void PrintTo(const Exchange& c, std::ostream* os) { *os << c.name; }

class RequestAnswer : public ::testing::TestWithParam<Exchange> {};

TEST_P(RequestAnswer, boardAnswersWithTheCataloguedFrames) {
  const Exchange& e = GetParam();
  SimHarness h;
  // The request goes to address 3 on purpose: the answers must still carry 'a', so the address is
  // not simply echoed.
  h.sendFrame(e.command, e.payload, 3);
  h.settle();
  const auto frames = h.takeFrames();
  // Checked separately, because a damaged frame would otherwise show up merely as a missing
  // answer.
  EXPECT_EQ(h.invalidFrames, 0);
  std::string commands;
  for (const auto& f : frames) {
    commands += f.command;
    EXPECT_EQ(f.address, 'a') << "answers carry the board's own address";
    EXPECT_GE(f.payload.size(), e.minPayload) << f.command;
  }
  // Comparing the joined letters checks the number of frames and their order at once.
  EXPECT_EQ(commands, e.answers);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, RequestAnswer,
    ::testing::Values(
        Exchange{"connect", 'g', {0}, "G", 0}, Exchange{"version", 'v', {}, "V", 3},
        Exchange{"debug", 'c', std::vector<std::uint8_t>(11, 0), "D", 66},
        Exchange{"display", 'h', {0, 5, 0}, "0123", 20},
        Exchange{"displayAndChannels", 'h', {0, 255, 0}, "01234", 18},
        Exchange{"set1", 'q', {1}, "L", 65}, Exchange{"set5", 'q', {5}, "P", 65},
        Exchange{"currentSet", 'q', {255}, "N", 65}, Exchange{"defaultSet", 'q', {0}, "K", 65},
        Exchange{"noSuchSet", 'q', {6}, "", 0}, Exchange{"motors", 't', {1, 2, 3, 4}, "", 0},
        Exchange{"busPoll", 'k', {0, 0}, "", 0}, Exchange{"quiet", 'i', {0, 0, 0, 0}, "", 0},
        Exchange{"writeSet", 'm', std::vector<std::uint8_t>(65, 7), "", 0},
        Exchange{"lowerCaseUnknown", 'd', {}, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimApplication, versionCarriesMajorMinorAndCompatibility) {
  SimOptions o;
  o.versionMajor = 1;
  o.versionMinor = 5;
  o.compatibility = 5;
  SimHarness h(o);
  h.sendFrame('v');
  h.settle();
  const auto f = h.takeFrames();
  ASSERT_EQ(f.size(), 1u);
  // Just the first three bytes are compared, as the decoded payload may be longer than the values
  // asked for.
  EXPECT_EQ(std::vector<std::uint8_t>(f[0].payload.begin(), f[0].payload.begin() + 3),
            (std::vector<std::uint8_t>{1, 5, 5}));
}

TEST(SimApplication, framesWithWrongChecksOrTooLongAreIgnored) {
  SimHarness h;
  TxBuffer tx{};
  const std::uint8_t zero = 0;
  std::uint32_t n = EncodeFrame(tx, 'g', 0, &zero, 1);
  std::string frame(reinterpret_cast<const char*>(tx.data()), n);
  std::string bad = frame;
  // The frame ends with two check characters and the CR, so index n - 2 is the second check
  // character.
  bad[n - 2] = static_cast<char>(bad[n - 2] + 1);  // second check character
  h.send(bad);
  std::string payloadChanged = frame;
  // Index 3 is the first payload character, behind '#', address and command. The check characters
  // stay as they were and no longer match.
  payloadChanged[3] = static_cast<char>(payloadChanged[3] + 1);
  h.send(payloadChanged);
  // 201 characters with right check characters: too long all the same.
  auto withChecks = [](std::string body) {
    // The sum includes the '#', is taken modulo 4096 and is written as two digits to base 64, each
    // offset by 61. For "ag" it is 35 + 97 + 103 = 235, which gives 3 and 43 and so the characters
    // '@' and 'h'.
    unsigned sum = '#';
    for (char c : body) sum += static_cast<unsigned char>(c);
    sum %= 4096;
    return "#" + body + char(sum / 64 + 61) + char(sum % 64 + 61) + "\r";
  };
  // Two characters, 197 of payload and two checks make 201; '#' and CR are not counted. With 196
  // below, the sum is exactly 200.
  h.send(withChecks("ag" + std::string(197, '=')));
  h.send("garbage before a frame\r");
  h.settle();
  EXPECT_TRUE(h.take().empty());
  EXPECT_EQ(h.board.framesAccepted(), 0u);
  h.send(frame);                                     // the intact frame still works after all that
  h.send(withChecks("ag" + std::string(196, '=')));  // 200 characters are still taken
  h.settle();
  // One answer each for the intact frame and for the longest one allowed, which also shows that
  // the rejected input left nothing behind in the receiver.
  EXPECT_EQ(h.takeFrames().size(), 2u);
}

TEST(SimApplication, debugRecordMovesAndShowsMotorValues) {
  SimHarness h;
  h.sendFrame('t', {10, 20, 30, 40});
  h.sendFrame('c', std::vector<std::uint8_t>(11, 0));
  h.settle();
  // Time between the two records, so that the moving channels have something to show.
  h.runMs(700);
  h.sendFrame('c', std::vector<std::uint8_t>(11, 0));
  h.settle();
  const auto f = h.takeFrames();
  ASSERT_EQ(f.size(), 2u);
  int moving = 0, negative = 0, constant = 0;
  for (int ch = 0; ch < 32; ++ch) {
    // Channel ch is a signed 16-bit value at byte 2 + 2 * ch, behind the first two bytes of the
    // record.
    const std::int16_t a = Value16(f[0].payload, 2 + 2 * ch), b = Value16(f[1].payload, 2 + 2 * ch);
    moving += a != b;
    constant += a == b;
    negative += b < 0;
  }
  EXPECT_GE(moving, 10);
  EXPECT_GE(constant, 4);
  EXPECT_GE(negative, 3);
  // Channels 12 to 15 repeat the motor values: m = 0 gives 10 and m = 3 gives 40.
  for (int m = 0; m < 4; ++m) EXPECT_EQ(Value16(f[1].payload, 2 + 2 * (12 + m)), 10 * (m + 1));
  EXPECT_EQ(h.board.motorValues(), (std::array<std::uint8_t, 4>{10, 20, 30, 40}));
}

// Debug records of a board on the bench, one every 100 ms for the given seconds; motors(t)
// gives the motor test's values from t seconds on.
struct BenchRun {
  std::vector<std::array<std::int16_t, 32>> records;
  std::vector<std::array<std::uint8_t, 8>> sticks;  // the receiver's channels at each record
  int column(int channel, std::size_t k) const { return records[k][std::size_t(channel)]; }
};
// Drives a fresh board through the given time and returns its records. Without a motors function
// the motor values stay zero and no motor frame is sent at all. The same arguments give the same
// run, which is what the comparisons between runs below depend on.
BenchRun RunOnTheBench(double seconds, std::uint32_t seed,
                       std::array<std::uint8_t, 4> (*motors)(double) = nullptr) {
  SimOptions o;
  o.benchValues = true;
  o.seed = seed;
  SimHarness h(o);
  BenchRun run;
  std::array<std::uint8_t, 4> last{};
  for (int k = 0; k < int(seconds * 10); ++k) {
    // Each record has a fixed time, k * 100 ms, instead of a pause after the last one. Time used
    // up by settle() therefore does not add up, and record k of two runs belongs to the same
    // moment.
    const std::int64_t at = std::int64_t(k) * 100'000;
    if (h.clock.nowUs() < at) h.clock.advanceUs(at - h.clock.nowUs());
    const auto m = motors ? motors(double(k) / 10) : std::array<std::uint8_t, 4>{};
    // A motor frame is sent on a change alone. The comma keeps both the sending and the update of
    // last under the if.
    if (m != last) h.sendFrame('t', {m[0], m[1], m[2], m[3]}), last = m;
    h.sendFrame('c', std::vector<std::uint8_t>(11, 0));
    // Mode 255 is needed for the frame '4' with the receiver channels, which is collected next to
    // the debug record.
    h.sendFrame('h', {0, 255, 0});
    h.settle();
    // Stays all zero if the board sends no record, so a lost answer appears in the run as a row of
    // zeros.
    std::array<std::int16_t, 32> r{};
    std::array<std::uint8_t, 8> sticks{};
    for (const auto& f : h.takeFrames()) {
      if (f.command == 'D')
        for (int i = 0; i < 32; ++i) r[std::size_t(i)] = Value16(f.payload, 2 + 2 * std::size_t(i));
      // Keeps the low byte of each channel. A reader has to cast it back to a signed byte: -100 is
      // stored as 156 and becomes -100 again.
      if (f.command == '4')
        for (int i = 0; i < 8; ++i)
          sticks[std::size_t(i)] = std::uint8_t(Value16(f.payload, 2 + 2 * std::size_t(i)));
    }
    run.records.push_back(r);
    run.sticks.push_back(sticks);
  }
  return run;
}

TEST(SimApplicationOnTheBench, anglesFollowTheSticksGyrosAndAccelerometersMoveAndTheBatteryRests) {
  const BenchRun run = RunOnTheBench(12, 1);
  ASSERT_EQ(run.records.size(), 120u);
  int nickLo = 0, nickHi = 0, agreeing = 0, moving = 0;
  for (std::size_t k = 0; k < run.records.size(); ++k) {
    const int nick = run.column(0, k), roll = run.column(1, k);
    nickLo = std::min(nickLo, nick), nickHi = std::max(nickHi, nick);
    // Angles are in tenths of a degree, so the limit is 32 degrees to either side.
    EXPECT_LE(std::abs(nick), 320) << k;
    EXPECT_LE(std::abs(roll), 320) << k;
    // The stick channels are the receiver's, and the angles lean the way they point.
    const int stick = std::int8_t(run.sticks[k][0]);
    EXPECT_NEAR(run.column(9, k), stick, 3) << k;
    // Small deflections are left out because their sign says little. Agreement is counted over the
    // run and not demanded for each record, which leaves room for records where the angle has not
    // yet followed the stick.
    if (std::abs(stick) > 30) agreeing += (nick > 0) == (stick > 0);
    // The accelerometers feel the tilt; Z about 1 g.
    if (std::abs(nick) > 150) {
      // Checked beyond 15 degrees of tilt, where the sign of the acceleration is clear.
      EXPECT_EQ(run.column(5, k) > 0, nick > 0) << k;
    }
    EXPECT_NEAR(run.column(7, k), 460, 50) << k;
    EXPECT_NEAR(run.column(8, k), 124, 1) << "12.4 V at rest";
    // The first record has no predecessor; k > 0 comes first so that k - 1 is not formed from an
    // unsigned zero.
    moving += k > 0 && run.column(2, k) != run.column(2, k - 1);
  }
  EXPECT_GT(nickHi - nickLo, 500) << "the angles swing with the sticks";
  EXPECT_GT(agreeing, 40);
  EXPECT_GT(moving, 100) << "the gyro is never quite still";
  // Nothing pinned at the ends of the range, which would flatten every other trace.
  for (const auto& r : run.records)
    for (int i = 0; i < 32; ++i) EXPECT_LT(std::abs(r[std::size_t(i)]), 1000) << i;
}

TEST(SimApplicationOnTheBench, theMotorTestTiltsTheFrameAndTheBatterySagsUnderLoad) {
  // Captures nothing and can therefore be passed as the plain function pointer that
  // RunOnTheBench() takes. The motors run from 4 s up to but not including 8 s, which is records
  // 40 to 79.
  const auto motors = [](double t) {
    return t >= 4 && t < 8 ? std::array<std::uint8_t, 4>{40, 240, 200, 200}
                           : std::array<std::uint8_t, 4>{};
  };
  // The same seed and sticks without motors. Subtracting this run leaves the effect of the motor
  // test alone.
  const BenchRun still = RunOnTheBench(12, 1);
  const BenchRun test = RunOnTheBench(12, 1, motors);
  // Before the first motor frame the two runs must match value for value, or the differences below
  // would mean nothing.
  for (std::size_t k = 0; k < 40; ++k) EXPECT_EQ(test.records[k], still.records[k]) << k;
  // Two seconds into the test: the slow front motor tilts the nick by 30 degrees, the
  // battery is down by more than a volt, the motor channels show the test.
  const std::size_t k = 60;
  EXPECT_NEAR(test.column(0, k) - still.column(0, k), 300, 15);
  EXPECT_NEAR(test.column(1, k), still.column(1, k), 15);
  // Between 10.5 V and 11.2 V, against 12.4 V at rest.
  EXPECT_LE(test.column(8, k), 112);
  EXPECT_GE(test.column(8, k), 105);
  EXPECT_EQ(test.column(12, k), 40);
  EXPECT_EQ(test.column(13, k), 240);
  // Vibration: the gyro's noise grows with the motors.
  int quiet = 0, loud = 0;
  // Records 50 to 79 lie well inside the motor test. loud is the largest distance from the still
  // run at the same moment, quiet the largest step between neighbouring records without motors.
  for (std::size_t j = 50; j < 80; ++j) {
    loud = std::max(loud, std::abs(test.column(4, j) - still.column(4, j)));
    quiet = std::max(quiet, std::abs(still.column(4, j) - still.column(4, j - 1)));
  }
  EXPECT_GT(loud, 2 * quiet);
  // Two seconds after it, the frame and the battery are back.
  EXPECT_NEAR(test.column(0, 100), still.column(0, 100), 5);
  // Record 100 is at 10 s, two seconds after the motors stopped.
  EXPECT_NEAR(test.column(8, 100), still.column(8, 100), 1);
}

TEST(SimApplicationOnTheBench, theSameSeedGivesTheSameValuesAndTheTestPatternStaysTheDefault) {
  // Two runs with equal seeds and a third with another one: the first pair must be identical, the
  // third may differ in its noise.
  const BenchRun a = RunOnTheBench(3, 7), b = RunOnTheBench(3, 7), c = RunOnTheBench(3, 8);
  EXPECT_EQ(a.records, b.records);
  int differing = 0;
  for (std::size_t k = 0; k < a.records.size(); ++k) {
    EXPECT_EQ(a.column(0, k), c.column(0, k)) << "the angles do not depend on the seed";
    differing += a.column(2, k) != c.column(2, k);
  }
  // More than 20 of the 30 records, since two noise values can also happen to be equal.
  EXPECT_GT(differing, 20) << "the noise does";

  SimHarness pattern;  // the tests' board: the fixed channels they read
  pattern.sendFrame('c', std::vector<std::uint8_t>(11, 0));
  pattern.settle();
  const auto f = pattern.takeFrames();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(Value16(f[0].payload, 2 + 2 * 4), 1234);
  EXPECT_EQ(Value16(f[0].payload, 2 + 2 * 10), 32767);
}

std::string LineText(const ReceivedFrame& f) {
  // The text of a line is 20 characters, while the payload may be longer. It must not be shorter,
  // as the range is not checked here.
  return std::string(f.payload.begin(), f.payload.begin() + 20);
}

TEST(SimApplication, keysPageTheMenuOncePerPress) {
  SimHarness h;
  auto display = [&h](std::uint8_t keys) {
    h.sendFrame('h', {0, 5, keys});
    h.settle();
    return h.takeFrames();
  };
  // Asked for with no key held, this is the first page, kept for the comparison after the
  // wrap-around.
  const std::string first = LineText(display(0)[0]);
  // Right held over a debug request and a display request: one step.
  h.sendFrame('c', {0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0});
  display(0x02);
  EXPECT_EQ(h.board.displayPage(), 1);
  // Zero reports all keys as released. Without it the next 0x02 would count as the same press
  // still being held.
  display(0);
  display(0x02);
  EXPECT_EQ(h.board.displayPage(), 2);
  display(0x01);  // a new bit is a new press, even while another key is still reported
  EXPECT_EQ(h.board.displayPage(), 1);
  display(0);
  display(0x01);
  display(0);
  EXPECT_EQ(h.board.displayPage(), 0);
  const auto lines = display(0x01);  // wraps to the last page
  EXPECT_EQ(h.board.displayPage(), h.board.displayPageCount() - 1);
  EXPECT_NE(LineText(lines[0]), first);
  EXPECT_EQ(LineText(lines[0]).substr(0, 13), "Parametersatz");
}

TEST(SimApplication, somePageUsesTheDisplayCodesForUmlautsDegreeAndSharpS) {
  SimHarness h;
  std::string all;
  // Twice the number of pages, because each step needs a request with the key and one without it.
  for (int i = 0; i < 2 * h.board.displayPageCount(); ++i) {
    h.sendFrame('h', {0, 5, std::uint8_t(i % 2 ? 0 : 0x02)});  // press and release "right"
    h.settle();
    for (const auto& f : h.takeFrames()) {
      // Makes sure of the length before LineText() takes its 20 characters.
      ASSERT_EQ(f.payload.size(), 21u);
      all += LineText(f);
    }
  }
  for (char code : {SimApplication::kDegree, SimApplication::kAe, SimApplication::kOe,
                    SimApplication::kUe, SimApplication::kSz})
    EXPECT_NE(all.find(code), std::string::npos) << int(static_cast<unsigned char>(code));
}

TEST(SimApplication, receiverChannelsStayInTheBarRange) {
  SimHarness h;
  // The samples lie 400 ms apart and so cover more than 8 seconds of the moving channels.
  for (int i = 0; i < 20; ++i) {
    h.sendFrame('h', {0, 255, 0});
    h.settle();
    h.runMs(400);
    const auto f = h.takeFrames();
    // The channel values follow the four display lines, so they are the last frame of each answer.
    ASSERT_EQ(f.back().command, '4');
    for (int ch = 0; ch < 8; ++ch) {
      const int v = Value16(f.back().payload, 2 + 2 * ch);
      EXPECT_GE(v, -128);
      EXPECT_LE(v, 127);
    }
  }
  EXPECT_EQ(h.board.lastDisplayMode(), 255);
}

TEST(SimApplication, storedSetReadsBackAndSetZeroStaysDefault) {
  SimHarness h;
  ParameterSet s{};
  // Gives each of the 65 bytes its own value; the largest is 64 * 3 = 192 and still fits. A
  // shifted or swapped byte would be noticed.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::uint8_t(i * 3);
  h.sendFrame('o', std::vector<std::uint8_t>(s.begin(), s.end()));
  h.sendFrame('q', {4});
  // Has the length of a set and sits just below the write commands, so a board that counted down
  // to set 0 would store it. The 0xAB bytes would then turn up in the read that follows.
  h.sendFrame('k', std::vector<std::uint8_t>(65, 0xAB));  // "k" is the bus poll, never a write
  h.sendFrame('q', {0});
  h.settle();
  const auto f = h.takeFrames();
  // Neither the write nor the bus poll is answered, which leaves the two reads.
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].command, 'O');
  EXPECT_TRUE(std::equal(s.begin(), s.end(), f[0].payload.begin()));
  EXPECT_EQ(h.board.parameterSet(4), s);
  EXPECT_EQ(f[1].command, 'K');
  EXPECT_EQ(h.board.parameterSet(0), SimApplication::DefaultSet(0));
  EXPECT_TRUE(
      std::equal(f[1].payload.begin(), f[1].payload.begin() + 65, h.board.parameterSet(0).begin()));
}

TEST(SimApplication, setPageUpAndDownChangeTheCurrentSet) {
  SimHarness h;
  const int before = h.board.currentSet();
  h.sendFrame('h', {0, 5, 0x01});  // left: to the last page, the set page
  h.sendFrame('h', {0, 5, 0});
  h.sendFrame('h', {0, 5, 0x08});  // up
  h.settle();
  // Moves on by one within 1 to 5: 3 becomes 4, and 5 goes back to 1.
  EXPECT_EQ(h.board.currentSet(), before % 5 + 1);
  // Throws away the display lines of the key requests, so that the set is the one frame left to
  // check.
  h.take();
  h.sendFrame('q', {255});
  h.settle();
  const auto f = h.takeFrames();
  ASSERT_EQ(f.size(), 1u);
  // The answer letter is 'K' plus the set number, for example 'N' for set 3. A request for 255
  // thus also tells which set is current.
  EXPECT_EQ(f[0].command, 'K' + h.board.currentSet());
}

TEST(SimApplication, answersFramesForAnyAddress) {
  SimHarness h;
  for (std::uint8_t a : {0, 1, 26, 200}) h.sendFrame('g', {0}, a);
  h.settle();
  EXPECT_EQ(h.takeFrames().size(), 4u);
}

TEST(SimApplication, resetFrameStartsTheBootloaderAndCutsPendingAnswers) {
  SimHarness h;
  h.sendFrame('h', {0, 5, 0});  // four lines, about 24 ms on the line
  h.settle();
  // Clears the display lines, so that what follows begins with an empty line.
  h.take();
  h.sendFrame('c', std::vector<std::uint8_t>(11, 0));
  // Sent right behind the debug request, while its answer is still due or on its way.
  h.sendFrame('R', {}, 0);
  h.settle();
  EXPECT_TRUE(h.board.inBootloader());
  // Drops whatever part of the cut answer still got out. The exact comparison with "FKBL" would
  // otherwise see it.
  h.take();
  h.send({0x1B, 0xAA});
  h.settle();
  EXPECT_EQ(h.take(), "FKBL");
}

TEST(SimApplication, erasedParameterMemoryComesBackAsDefaults) {
  SimHarness h;
  ParameterSet s{};
  // Differs from the default set, so the check at the end cannot pass by chance.
  s.fill(9);
  h.board.setParameterSet(2, s);
  h.sendFrame('R');
  h.settle();
  // The EEPROM re-initialisation: four bytes 0xFF at address 0, then exit.
  h.send({0x1B, 0xAA, 'B', 0x00, 0x04, 'E', 0xFF, 0xFF, 0xFF, 0xFF});
  // The block write has to be finished before the single 'E' that leaves the bootloader is sent.
  h.settle();
  h.send({'E'});
  h.settle();
  EXPECT_FALSE(h.board.inBootloader());
  // Set 2 itself was not overwritten by the block. Erasing the first four bytes is enough for the
  // application to put the defaults back when it starts.
  EXPECT_EQ(h.board.parameterSet(2), SimApplication::DefaultSet(2));
}

TEST(SimApplication, fullSendBufferLosesAnswersInsteadOfQueueingForever) {
  SimHarness h;
  // Each request asks for five frames, 1000 in all, and they come in faster than the answers can
  // leave.
  for (int i = 0; i < 200; ++i) h.sendFrame('h', {0, 255, 0});
  h.settle();
  h.runMs(3000);
  h.settle();
  const auto f = h.takeFrames();
  // Answers are lost as whole frames. One that was cut off or mixed with another would be counted
  // here.
  EXPECT_EQ(h.invalidFrames, 0);
  EXPECT_LT(f.size(), 200u * 5u);
  EXPECT_GT(f.size(), 5u);
}

}  // namespace
}  // namespace fk::sim::test

TEST(SimParameterSetsFile, readsWhatItWritesAndRefusesSetZeroAndBrokenLines) {
  fk::VirtualClock clock;
  fk::sim::SimBoard board(clock);
  fk::sim::ParameterSet s{};
  s.fill(0x5A);
  board.setParameterSet(4, s);
  std::vector<fk::sim::NumberedSet> sets;
  QString error;
  ASSERT_TRUE(fk::sim::ParseParameterSetsText(fk::sim::ParameterSetsText(board), sets, &error));
  // All five sets are written, not just the changed one. They are in order from 1, so index 3
  // holds set 4.
  ASSERT_EQ(sets.size(), 5u);
  EXPECT_EQ(sets[3].number, 4);
  EXPECT_EQ(sets[3].set, s);
  // 130 digits are the 65 bytes of a set. The bad lines depart from that one at a time: number 0
  // or 6, 64 bytes, extra characters that are not hex, a number that is none, and no data at all.
  const QByteArray hex = QByteArray(130, 'a');
  for (const QByteArray& bad : {"0 " + hex, "6 " + hex, "1 " + hex.left(128), "1 " + hex + "zz",
                                "x " + hex, QByteArray("1")}) {
    SCOPED_TRACE(bad.left(12).toStdString());
    sets.clear();
    EXPECT_FALSE(fk::sim::ParseParameterSetsText(bad, sets, &error));
    // The message has to name the line, which is the first one in each case.
    EXPECT_TRUE(error.startsWith(QStringLiteral("line 1:")));
  }
}
