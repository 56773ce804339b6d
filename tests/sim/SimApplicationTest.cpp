// The application firmware, request by request, read back through the tool's own codec.
#include <gtest/gtest.h>

#include <cstring>

#include "SimHarness.h"
#include "sim/SimApplication.h"
#include "sim/SimFiles.h"

namespace fk::sim::test {
namespace {

struct Exchange {
  const char* name;
  char command;
  std::vector<std::uint8_t> payload;
  std::string answers;       // command characters of the answer frames, in order
  std::size_t minPayload;    // decoded bytes each answer carries at least
};
// Test output names the case, not its bytes.
inline void PrintTo(const Exchange& c, std::ostream* os) { *os << c.name; }

class RequestAnswer : public ::testing::TestWithParam<Exchange> {};

TEST_P(RequestAnswer, boardAnswersWithTheCataloguedFrames) {
  const Exchange& e = GetParam();
  SimHarness h;
  h.sendFrame(e.command, e.payload, 3);
  h.settle();
  const auto frames = h.takeFrames();
  EXPECT_EQ(h.invalidFrames, 0);
  std::string commands;
  for (const auto& f : frames) {
    commands += f.command;
    EXPECT_EQ(f.address, 'a') << "answers carry the board's own address";
    EXPECT_GE(f.payload.size(), e.minPayload) << f.command;
  }
  EXPECT_EQ(commands, e.answers);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, RequestAnswer,
    ::testing::Values(
        Exchange{"connect", 'g', {0}, "G", 0},
        Exchange{"version", 'v', {}, "V", 3},
        Exchange{"debug", 'c', std::vector<std::uint8_t>(11, 0), "D", 66},
        Exchange{"display", 'h', {0, 5, 0}, "0123", 20},
        Exchange{"displayAndChannels", 'h', {0, 255, 0}, "01234", 18},
        Exchange{"set1", 'q', {1}, "L", 65},
        Exchange{"set5", 'q', {5}, "P", 65},
        Exchange{"currentSet", 'q', {255}, "N", 65},
        Exchange{"defaultSet", 'q', {0}, "K", 65},
        Exchange{"noSuchSet", 'q', {6}, "", 0},
        Exchange{"motors", 't', {1, 2, 3, 4}, "", 0},
        Exchange{"busPoll", 'k', {0, 0}, "", 0},
        Exchange{"quiet", 'i', {0, 0, 0, 0}, "", 0},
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
  bad[n - 2] = static_cast<char>(bad[n - 2] + 1);  // second check character
  h.send(bad);
  std::string payloadChanged = frame;
  payloadChanged[3] = static_cast<char>(payloadChanged[3] + 1);
  h.send(payloadChanged);
  // 201 characters with right check characters: too long all the same.
  auto withChecks = [](std::string body) {
    unsigned sum = '#';
    for (char c : body) sum += static_cast<unsigned char>(c);
    sum %= 4096;
    return "#" + body + char(sum / 64 + 61) + char(sum % 64 + 61) + "\r";
  };
  h.send(withChecks("ag" + std::string(197, '=')));
  h.send("garbage before a frame\r");
  h.settle();
  EXPECT_TRUE(h.take().empty());
  EXPECT_EQ(h.board.framesAccepted(), 0u);
  h.send(frame);  // the intact frame still works after all that
  h.send(withChecks("ag" + std::string(196, '=')));  // 200 characters are still taken
  h.settle();
  EXPECT_EQ(h.takeFrames().size(), 2u);
}

TEST(SimApplication, debugRecordMovesAndShowsMotorValues) {
  SimHarness h;
  h.sendFrame('t', {10, 20, 30, 40});
  h.sendFrame('c', std::vector<std::uint8_t>(11, 0));
  h.settle();
  h.runMs(700);
  h.sendFrame('c', std::vector<std::uint8_t>(11, 0));
  h.settle();
  const auto f = h.takeFrames();
  ASSERT_EQ(f.size(), 2u);
  int moving = 0, negative = 0, constant = 0;
  for (int ch = 0; ch < 32; ++ch) {
    const std::int16_t a = Value16(f[0].payload, 2 + 2 * ch), b = Value16(f[1].payload, 2 + 2 * ch);
    moving += a != b;
    constant += a == b;
    negative += b < 0;
  }
  EXPECT_GE(moving, 10);
  EXPECT_GE(constant, 4);
  EXPECT_GE(negative, 3);
  for (int m = 0; m < 4; ++m) EXPECT_EQ(Value16(f[1].payload, 2 + 2 * (12 + m)), 10 * (m + 1));
  EXPECT_EQ(h.board.motorValues(), (std::array<std::uint8_t, 4>{10, 20, 30, 40}));
}

std::string LineText(const ReceivedFrame& f) {
  return std::string(f.payload.begin(), f.payload.begin() + 20);
}

TEST(SimApplication, keysPageTheMenuOncePerPress) {
  SimHarness h;
  auto display = [&h](std::uint8_t keys) {
    h.sendFrame('h', {0, 5, keys});
    h.settle();
    return h.takeFrames();
  };
  const std::string first = LineText(display(0)[0]);
  // Right held over a debug request and a display request: one step.
  h.sendFrame('c', {0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0});
  display(0x02);
  EXPECT_EQ(h.board.displayPage(), 1);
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
  for (int i = 0; i < 2 * h.board.displayPageCount(); ++i) {
    h.sendFrame('h', {0, 5, std::uint8_t(i % 2 ? 0 : 0x02)});  // press and release "right"
    h.settle();
    for (const auto& f : h.takeFrames()) {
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
  for (int i = 0; i < 20; ++i) {
    h.sendFrame('h', {0, 255, 0});
    h.settle();
    h.runMs(400);
    const auto f = h.takeFrames();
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
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::uint8_t(i * 3);
  h.sendFrame('o', std::vector<std::uint8_t>(s.begin(), s.end()));
  h.sendFrame('q', {4});
  h.sendFrame('k', std::vector<std::uint8_t>(65, 0xAB));  // "k" is the bus poll, never a write
  h.sendFrame('q', {0});
  h.settle();
  const auto f = h.takeFrames();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].command, 'O');
  EXPECT_TRUE(std::equal(s.begin(), s.end(), f[0].payload.begin()));
  EXPECT_EQ(h.board.parameterSet(4), s);
  EXPECT_EQ(f[1].command, 'K');
  EXPECT_EQ(h.board.parameterSet(0), SimApplication::DefaultSet(0));
  EXPECT_TRUE(std::equal(f[1].payload.begin(), f[1].payload.begin() + 65,
                         h.board.parameterSet(0).begin()));
}

TEST(SimApplication, setPageUpAndDownChangeTheCurrentSet) {
  SimHarness h;
  const int before = h.board.currentSet();
  h.sendFrame('h', {0, 5, 0x01});  // left: to the last page, the set page
  h.sendFrame('h', {0, 5, 0});
  h.sendFrame('h', {0, 5, 0x08});  // up
  h.settle();
  EXPECT_EQ(h.board.currentSet(), before % 5 + 1);
  h.take();
  h.sendFrame('q', {255});
  h.settle();
  const auto f = h.takeFrames();
  ASSERT_EQ(f.size(), 1u);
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
  h.take();
  h.sendFrame('c', std::vector<std::uint8_t>(11, 0));
  h.sendFrame('R', {}, 0);
  h.settle();
  EXPECT_TRUE(h.board.inBootloader());
  h.take();
  h.send({0x1B, 0xAA});
  h.settle();
  EXPECT_EQ(h.take(), "FKBL");
}

TEST(SimApplication, erasedParameterMemoryComesBackAsDefaults) {
  SimHarness h;
  ParameterSet s{};
  s.fill(9);
  h.board.setParameterSet(2, s);
  h.sendFrame('R');
  h.settle();
  // The EEPROM re-initialisation: four bytes 0xFF at address 0, then exit.
  h.send({0x1B, 0xAA, 'B', 0x00, 0x04, 'E', 0xFF, 0xFF, 0xFF, 0xFF});
  h.settle();
  h.send({'E'});
  h.settle();
  EXPECT_FALSE(h.board.inBootloader());
  EXPECT_EQ(h.board.parameterSet(2), SimApplication::DefaultSet(2));
}

TEST(SimApplication, fullSendBufferLosesAnswersInsteadOfQueueingForever) {
  SimHarness h;
  for (int i = 0; i < 200; ++i) h.sendFrame('h', {0, 255, 0});
  h.settle();
  h.runMs(3000);
  h.settle();
  const auto f = h.takeFrames();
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
  ASSERT_EQ(sets.size(), 5u);
  EXPECT_EQ(sets[3].number, 4);
  EXPECT_EQ(sets[3].set, s);
  const QByteArray hex = QByteArray(130, 'a');
  for (const QByteArray& bad : {"0 " + hex, "6 " + hex, "1 " + hex.left(128), "1 " + hex + "zz",
                                "x " + hex, QByteArray("1")}) {
    SCOPED_TRACE(bad.left(12).toStdString());
    sets.clear();
    EXPECT_FALSE(fk::sim::ParseParameterSetsText(bad, sets, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("line 1:")));
  }
}
