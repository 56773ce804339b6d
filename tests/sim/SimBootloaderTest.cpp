// The bootloader, byte for byte: the tool's dialogue, the generic AVR109 commands and the
// fault knobs.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "SimHarness.h"
#include "sim/SimBootloader.h"

namespace fk::sim::test {
namespace {

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

std::string Pattern(std::size_t n, int seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return s;
}

SimOptions InBootloader(SimOptions o = {}) {
  o.startInBootloader = true;
  return o;
}

struct Step {
  std::string send;
  std::string answer;
};

// The tool's whole dialogue with a 256-byte block: each step's answer must be exactly this.
TEST(SimBootloader, dialogueAnswersByteForByte) {
  SimHarness h;
  const std::string block = Pattern(256, 1);
  const std::vector<Step> steps = {
      {Bytes({0x1B, 0xAA}), "FKBL"},
      {"t", Bytes({0x74, 0x00})},
      {Bytes({'T', 0x74}), "\r"},
      {"V", "10"},
      {"b", Bytes({'Y', 0x01, 0x00})},
      {Bytes({'A', 0x00, 0x00}), "\r"},
      {"e", "\r"},
      {Bytes({'A', 0x00, 0x00}), "\r"},
      {Bytes({'B', 0x01, 0x00, 'F'}) + block, "\r"},
      {Bytes({'A', 0x00, 0x00}), "\r"},
      {Bytes({'g', 0x01, 0x00, 'F'}), block},
      {Bytes({'B', 0x00, 0x04, 'E', 0xFF, 0xFF, 0xFF, 0xFF}), "\r"},
      {"E", "\r"},
  };
  h.sendFrame('R');
  h.settle();
  for (const Step& s : steps) {
    h.send(s.send);
    h.settle();
    EXPECT_EQ(h.take(), s.answer) << "after sending " << s.send.substr(0, 4);
  }
  EXPECT_FALSE(h.board.inBootloader()) << "'E' starts the application";
  EXPECT_TRUE(std::equal(block.begin(), block.end(), h.board.flash().begin(),
                         [](char a, std::uint8_t b) { return std::uint8_t(a) == b; }));
}

TEST(SimBootloader, genericProgrammerCommands) {
  SimHarness h(InBootloader());
  const std::vector<Step> steps = {
      {"\x1b", ""},  // ESC alone: synchronisation, no answer
      {"S", "FK-BOOT"},
      {"v", "10"},
      {"p", "S"},
      {"a", "Y"},
      {"P", "\r"},
      {"s", Bytes({0x09, 0x96, 0x1E})},
      {"F", Bytes({0xFF})},
      {"N", Bytes({0xDA})},
      {"Q", Bytes({0xFD})},
      {"r", Bytes({0xEF})},
      {Bytes({'x', 1}), "\r"},
      {Bytes({'y', 1}), "\r"},
      {Bytes({0xAA}), "?"},  // the probe's second byte without ESC before it
      {"Z", "?"},
      {Bytes({'B', 0x00, 0x02, 'X'}), "?"},
      {Bytes({'g', 0x00, 0x02, 'X'}), "?"},
      // Single-word flash writes, into the page buffer and then the page.
      {"e", "\r"},
      {Bytes({'A', 0x00, 0x40}), "\r"},
      {Bytes({'c', 0x34}), "\r"},
      {Bytes({'C', 0x12}), "\r"},
      {Bytes({'A', 0x00, 0x40}), "\r"},
      {"m", "\r"},
      {Bytes({'A', 0x00, 0x40}), "\r"},
      {"R", Bytes({0x12, 0x34})},
      // EEPROM bytes, byte addresses.
      {Bytes({'A', 0x00, 0x10}), "\r"},
      {Bytes({'D', 0x5A}), "\r"},
      {Bytes({'A', 0x00, 0x10}), "\r"},
      {"d", Bytes({0x5A})},
      {Bytes({'g', 0x00, 0x01, 'E'}), Bytes({0xFF})},  // address moved on to 0x11
      {Bytes({'H', 0x00, 0x00, 0x00}), "\r"},
      {"L", "\r"},
  };
  for (const Step& s : steps) {
    h.send(s.send);
    h.settle();
    EXPECT_EQ(h.take(), s.answer) << "after sending " << s.send;
  }
  EXPECT_EQ(h.board.flash()[0x80], 0x34);
  EXPECT_EQ(h.board.flash()[0x81], 0x12);
  EXPECT_EQ(h.board.eeprom()[0x10], 0x5A);
}

struct KnobCase {
  const char* name;
  SimOptions options;
  std::string send;
  std::string answer;
};
// Test output names the case, not its bytes.
inline void PrintTo(const KnobCase& c, std::ostream* os) { *os << c.name; }

SimOptions With(void (*set)(SimOptions&)) {
  SimOptions o = InBootloader();
  set(o);
  return o;
}

class Knobs : public ::testing::TestWithParam<KnobCase> {};

TEST_P(Knobs, answerAsTheFaultAsks) {
  SimHarness h(GetParam().options);
  h.send(GetParam().send);
  h.settle();
  EXPECT_EQ(h.take(), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Knobs,
    ::testing::Values(
        KnobCase{"foreignBootloader", With([](SimOptions& o) { o.foreignBootloader = true; }),
                 Bytes({0x1B, 0xAA}), "AVRSCHX"},
        KnobCase{"silent", With([](SimOptions& o) { o.silent = true; }),
                 Bytes({0x1B, 0xAA}) + "tbV", ""},
        KnobCase{"noBlockMode", With([](SimOptions& o) { o.noBlockMode = true; }), "b", "?"},
        KnobCase{"blockSize0", With([](SimOptions& o) { o.blockSize = 0; }), "b", Bytes({'Y', 0, 0})},
        KnobCase{"blockSize1001", With([](SimOptions& o) { o.blockSize = 1001; }), "b",
                 Bytes({'Y', 0x03, 0xE9})},
        KnobCase{"blockSize65535", With([](SimOptions& o) { o.blockSize = 65535; }), "b",
                 Bytes({'Y', 0xFF, 0xFF})},
        KnobCase{"unknownDeviceCode", With([](SimOptions& o) { o.deviceCode = 0x55; }), "t",
                 Bytes({0x55, 0})},
        KnobCase{"mega32", With([](SimOptions& o) { o.controller = Controller::Mega32; }), "tsb",
                 Bytes({'r', 0, 0x02, 0x95, 0x1E, 'Y', 0, 128})},
        KnobCase{"mega8", With([](SimOptions& o) { o.controller = Controller::Mega8; }), "tsb",
                 Bytes({'v', 0, 0x07, 0x93, 0x1E, 'Y', 0, 64})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimBootloader, applicationCanBeSilentOrIncompatibleToo) {
  SimOptions o;
  o.silent = true;
  SimHarness silent(o);
  silent.sendFrame('g', {0});
  silent.sendFrame('v');
  silent.settle();
  EXPECT_TRUE(silent.take().empty());
}

TEST(SimBootloader, readBackDiffersInTheLastByteOfEachBlock) {
  SimOptions o = InBootloader();
  o.readBackDiffers = true;
  SimHarness h(o);
  const std::string block = Pattern(256, 3);
  h.send("e");  // the erase ack first: the bootloader does not listen while it erases
  h.settle();
  h.send(Bytes({'A', 0, 0, 'B', 0x01, 0x00, 'F'}) + block);
  h.settle();
  h.send(Bytes({'A', 0, 0, 'g', 0x01, 0x00, 'F'}));
  h.settle();
  const std::string got = h.take();
  ASSERT_EQ(got.size(), 4u + 256u);  // four acks, then the block
  const std::string back = got.substr(4);
  EXPECT_EQ(back.substr(0, 255), block.substr(0, 255));
  EXPECT_EQ(std::uint8_t(back[255]), std::uint8_t(block[255]) ^ 0xFF);
  EXPECT_EQ(h.board.flash()[255], std::uint8_t(block[255])) << "the flash itself is right";
}

TEST(SimBootloader, eraseAndPageWritesTakeTheirTime) {
  SimHarness h(InBootloader());
  h.send("e");
  h.settle();
  ASSERT_EQ(h.arrivals.size(), 1u);
  // 240 application pages of 4.5 ms (the data sheet's maximum), plus the command byte and
  // the answer on the line.
  const std::int64_t eraseUs = 240 * 4500 + 2 * SimBoard::LineTimeUs(1);
  EXPECT_EQ(h.arrivals[0].first, eraseUs);
  h.take();
  const std::int64_t start = h.clock.nowUs();
  h.send(Bytes({'B', 0x01, 0x00, 'F'}) + Pattern(256, 5));
  h.settle();
  ASSERT_EQ(h.arrivals.size(), 1u);
  EXPECT_EQ(h.arrivals[0].first - start, SimBoard::LineTimeUs(260) + 4500 + SimBoard::LineTimeUs(1));
}

TEST(SimBootloader, bytesSentDuringAWriteBeyondThreeAreLost) {
  SimHarness h(InBootloader());
  h.send("e");
  h.runMs(10);
  h.send("aaaaa");  // the UART keeps three of them while the erase runs
  h.settle();
  h.runMs(1000);
  EXPECT_EQ(h.take(), "\rYYY");
}

TEST(SimBootloader, protectsItsOwnSectionAndProgramsOnlyClearBits) {
  SimHarness h(InBootloader());
  const auto bootBefore =
      std::vector<std::uint8_t>(h.board.flash().end() - 4096, h.board.flash().end());
  // Word address 0x7800 is byte 0xF000, the start of the boot section.
  h.send(Bytes({'A', 0x78, 0x00, 'B', 0x01, 0x00, 'F'}) + std::string(256, '\0'));
  // Without an erase, programming 0x0F over 0xF0 leaves 0x00.
  h.send("e");
  h.settle();
  h.send(Bytes({'A', 0, 0, 'B', 0, 2, 'F', 0xF0, 0xF0}));
  h.settle();
  h.send(Bytes({'A', 0, 0, 'B', 0, 2, 'F', 0x0F, 0xFF}));
  h.settle();
  EXPECT_EQ(h.take(), "\r\r\r\r\r\r\r");
  EXPECT_EQ(std::vector<std::uint8_t>(h.board.flash().end() - 4096, h.board.flash().end()),
            bootBefore);
  EXPECT_EQ(h.board.flash()[0], 0x00);
  EXPECT_EQ(h.board.flash()[1], 0xF0);
}

TEST(SimBootloader, blockLargerThanTheBufferIsRefused) {
  SimHarness h(InBootloader());
  h.send("e");
  h.settle();
  h.send(Bytes({'A', 0, 0, 'B', 0x01, 0x01, 'F'}) + Pattern(257, 0));
  h.settle();
  EXPECT_EQ(h.take(), "\r\r?");
  EXPECT_EQ(h.board.flash()[0], 0xFF);
}

TEST(SimBootloader, exitWithoutApplicationStaysInTheBootloader) {
  SimHarness h(InBootloader());
  h.send("eE");
  h.settle();
  EXPECT_EQ(h.take(), "\r\r");
  EXPECT_TRUE(h.board.inBootloader());
  h.send(Bytes({0x1B, 0xAA}));
  h.settle();
  EXPECT_EQ(h.take(), "FKBL");
}

TEST(SimBootloader, applicationFramesAreJustBytesToTheBootloader) {
  SimHarness h(InBootloader());
  h.sendFrame('v');  // "#av" + check characters + CR: '#' unknown, 'a' auto-increment, ...
  h.settle();
  const std::string got = h.take();
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got.substr(0, 2), "?Y");
  EXPECT_TRUE(h.board.inBootloader());
}

}  // namespace
}  // namespace fk::sim::test

namespace fk::sim::test {
namespace {

// Garbage in either mode: the board neither crashes nor piles up answers without end.
TEST(SimRobustness, randomBytesInBothModes) {
  for (bool paced : {false, true}) {
    for (bool boot : {false, true}) {
      SimOptions o;
      o.pacing = paced;
      o.startInBootloader = boot;
      o.blockSize = 65535;
      SimHarness h(o);
      std::mt19937 rng(paced * 2 + boot);
      std::string bytes(200'000, '\0');
      for (char& c : bytes) c = static_cast<char>(rng());
      // Sprinkle frame starts and ends so the application collects packets too.
      for (std::size_t i = 0; i < bytes.size(); i += 37) bytes[i] = (i / 37) % 2 ? '#' : '\r';
      h.send(bytes);
      h.runMs(paced ? 40'000 : 10);
      EXPECT_LE(h.board.outputPending(), std::size_t{1} << 18);
      EXPECT_LE(h.board.inputLog().size(), std::size_t{1} << 20);
      h.take();
    }
  }
}

}  // namespace
}  // namespace fk::sim::test

namespace fk::sim::test {
namespace {

// 'E' taken from the UART after a long answer: the bytes behind it are the application's
// business, the bootloader answers none of them.
TEST(SimBootloader, nothingIsAnsweredAfterExitEvenFromTheUart) {
  SimHarness h(InBootloader());
  h.send(Bytes({'g', 0x01, 0x00, 'F'}) + "Ep");
  h.settle();
  h.runMs(100);
  const std::string got = h.take();
  ASSERT_EQ(got.size(), 256u + 1u);
  EXPECT_EQ(got.back(), '\r');
  EXPECT_FALSE(h.board.inBootloader());

  // The same when a power-on reset starts the application while the UART holds a byte.
  SimHarness r(InBootloader());
  r.send(Bytes({'g', 0x01, 0x00, 'F'}) + "p");
  r.runMs(10);
  r.board.powerOn(false);
  r.take();
  r.settle();
  r.runMs(100);
  EXPECT_EQ(r.take(), "");
}

}  // namespace
}  // namespace fk::sim::test
