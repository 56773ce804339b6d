// The line: 57600 baud 8N1 in both directions, noise, and the SIM port that carries it.
#include <gtest/gtest.h>

#include "SimHarness.h"
#include "link/BoardPort.h"
#include "sim/SimPortBackend.h"
#include "Recorders.h"

namespace fk::sim::test {
namespace {

TEST(SimLine, fiveThousandSevenHundredSixtyBytesTakeOneSecondEachWay) {
  // Towards the board: 5750 ignored bytes, then a connect frame of 10 bytes.
  SimHarness h;
  TxBuffer tx{};
  const std::uint8_t zero = 0;
  const std::uint32_t n = EncodeFrame(tx, 'g', 0, &zero, 1);
  ASSERT_EQ(n, 10u);
  h.send(std::string(5760 - n, 'x'));
  h.board.receive(tx.data(), n);
  h.clock.advanceUs(999'999);
  EXPECT_EQ(h.board.framesAccepted(), 0u);
  h.clock.advanceUs(1);
  EXPECT_EQ(h.board.framesAccepted(), 1u) << "the frame's last byte arrives at exactly 1 s";

  // Towards the tool: a block read of 5760 bytes.
  SimOptions o;
  o.startInBootloader = true;
  o.blockSize = 65535;
  SimHarness b(o);
  b.send(
      std::string("g\x16\x80"
                  "F",
                  4));
  b.clock.advanceUs(SimBoard::LineTimeUs(4));
  const std::int64_t start = b.clock.nowUs();
  b.clock.advanceUs(1'000'000 - 1);
  EXPECT_EQ(b.received.size(), 5759u);
  b.clock.advanceUs(1);
  EXPECT_EQ(b.received.size(), 5760u);
  EXPECT_EQ(b.arrivals.back().first - start, 1'000'000);
  EXPECT_EQ(b.arrivals[0].first - start, 173) << "one byte every 173.6 us";
}

// After a purge of either queue the line is free at once: the next bytes do not wait for
// the time the thrown-away bytes would have taken.
TEST(SimLine, purgedBytesTakeNoLineTime) {
  SimHarness h;
  h.send(std::string(1000, 'x'));  // about 174 ms towards the board
  h.runMs(10);
  h.board.dropPendingInput();
  const std::int64_t sent = h.clock.nowUs();
  h.sendFrame('g', {0});
  h.settle();
  ASSERT_FALSE(h.arrivals.empty());
  EXPECT_LE(h.arrivals.back().first - sent, SimBoard::LineTimeUs(10) + SimBoard::LineTimeUs(6) + 1);
  h.take();

  // The reset cuts the display answers off; the bootloader's answer follows at once.
  h.sendFrame('h', {0, 255, 0});  // five frames back, about 30 ms
  h.sendFrame('R');
  h.runMs(10);
  h.take();
  const std::int64_t probed = h.clock.nowUs();
  h.send({0x1B, 0xAA});
  h.settle();
  ASSERT_FALSE(h.arrivals.empty());
  EXPECT_LE(h.arrivals.back().first - probed, SimBoard::LineTimeUs(2) + SimBoard::LineTimeUs(4) + 1);
  EXPECT_EQ(h.take(), "FKBL");
}

// Behind a USB adapter with a 16 ms latency timer: whole 62-byte packets as soon as they are
// full, the rest at the timer's next tick, which runs on its own.
TEST(SimUsbAdapter, wholePacketsAtOnceTheRestAtTheTimersNextTick) {
  SimOptions o;
  o.startInBootloader = true;
  o.usbLatencyMs = 16;
  SimHarness h(o);
  h.runMs(20);  // off the timer's ticks
  const std::int64_t sent = h.clock.nowUs();
  h.send(std::string("A\0\0", 3));
  h.settle();
  ASSERT_EQ(h.arrivals.size(), 1u);
  EXPECT_EQ(h.arrivals[0].first, 32'000) << "the acknowledgement waits for the next tick";
  EXPECT_LT(sent + SimBoard::LineTimeUs(4), 32'000);
  EXPECT_EQ(h.take(), "\r");

  // A flash block of 256 bytes: a packet whenever 62 bytes are in, and what is in at each
  // tick (a real adapter's timer does not wait for a packet to fill); the block's tail comes
  // at the first tick after it crossed the line.
  const std::int64_t asked = h.clock.nowUs();
  h.send(
      std::string("g\x01\x00"
                  "F",
                  4));
  h.settle();
  ASSERT_FALSE(h.arrivals.empty());
  std::size_t before = 0;
  for (const auto& [at, total] : h.arrivals) {
    EXPECT_TRUE(total - before == 62 || at % 16'000 == 0) << at << " " << total;
    before = total;
  }
  EXPECT_EQ(h.arrivals[0].second, 62u);
  EXPECT_EQ(h.arrivals.back().second, 256u);
  EXPECT_EQ(h.arrivals.back().first % 16'000, 0);
  const std::int64_t tailCrossed = asked + SimBoard::LineTimeUs(4) + SimBoard::LineTimeUs(256);
  EXPECT_GE(h.arrivals.back().first, tailCrossed);
  EXPECT_LT(h.arrivals.back().first, tailCrossed + 16'000);
}

TEST(SimLine, withoutPacingBytesArriveAtTheNextEventRun) {
  SimOptions o;
  o.pacing = false;
  SimHarness h(o);
  h.sendFrame('g', {0});
  EXPECT_TRUE(h.received.empty()) << "never inside the write";
  h.clock.processEvents();
  EXPECT_EQ(h.takeFrames().size(), 1u);
  EXPECT_EQ(h.clock.nowUs(), 0);
}

TEST(SimLine, noiseCorruptsAboutTheGivenShare) {
  SimOptions o;
  o.noiseRate = 0.05;
  o.seed = 7;
  SimHarness h(o);
  int ok = 0;
  for (int i = 0; i < 400; ++i) {
    h.sendFrame('g', {0});
    h.settle();
    ok += static_cast<int>(h.takeFrames().size());
  }
  // Request and answer are 16 bytes: about 44 % of the exchanges survive.
  EXPECT_GT(ok, 100);
  EXPECT_LT(ok, 300);
  EXPECT_GT(h.board.framesRejected(), 0u);
}

class SimPort : public ::testing::Test {
 protected:
  VirtualClock clock;
  fk::test::ScriptedDialogs dialogs;
};

TEST_F(SimPort, opensOnlyTheNameSim) {
  SimPortBackend port(clock);
  EXPECT_EQ(port.portNames(), QStringList{QStringLiteral("SIM")});
  QString error;
  EXPECT_FALSE(port.open(QStringLiteral("COM1"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("COM1")));
  EXPECT_TRUE(error.contains(QStringLiteral("SIM")));
  EXPECT_FALSE(port.isOpen());
  EXPECT_TRUE(port.open(QStringLiteral("SIM"), &error));
  EXPECT_TRUE(port.isOpen());
}

TEST_F(SimPort, answersReachTheBoardPortAtTheirVirtualMoment) {
  SimPortBackend backend(clock);
  BoardPort port(backend, clock, dialogs);
  ASSERT_TRUE(port.setPortName(QStringLiteral("SIM")));
  ASSERT_TRUE(port.open());
  std::vector<std::pair<std::int64_t, std::string>> packets;
  port.setPacketHandler([&](std::string_view p) {
    packets.push_back({clock.nowUs(), std::string(p)});
  });
  const std::uint8_t zero = 0;
  port.SendFrame('g', 0, &zero, 1);
  EXPECT_TRUE(clock.waitUntil([&] { return !packets.empty(); }, 100));
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].first, SimBoard::LineTimeUs(10) + SimBoard::LineTimeUs(6));
  EXPECT_EQ(packets[0].second.substr(0, 2), "aG");
}

TEST_F(SimPort, rawModeCollectsTheBootloaderAnswer) {
  SimOptions o;
  o.startInBootloader = true;
  SimPortBackend backend(clock, o);
  BoardPort port(backend, clock, dialogs);
  port.setPortName(QStringLiteral("SIM"));
  port.open();
  port.attachReceiver(false);
  port.attachTerminal(false);
  const std::uint8_t esc = 0x1B, aa = 0xAA;
  port.WriteToBoard(&esc, 1);
  port.WriteToBoard(&aa, 1);
  clock.pause(80);
  EXPECT_EQ(port.rxText(), "FKBL");
}

TEST_F(SimPort, failsAfterTheGivenNumberOfBytes) {
  SimOptions o;
  o.failAfterBytes = 15;
  SimPortBackend backend(clock, o);
  BoardPort port(backend, clock, dialogs);
  port.setPortName(QStringLiteral("SIM"));
  port.open();
  const std::uint8_t zero = 0;
  port.SendFrame('g', 0, &zero, 1);  // 10 bytes
  EXPECT_TRUE(port.isOpen());
  port.SendFrame('g', 0, &zero, 1);  // 5 get through, then the write fails
  EXPECT_FALSE(port.isOpen());
  port.SendFrame('g', 0, &zero, 1);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(backend.bytesWritten(), 15);
}

TEST_F(SimPort, purgeDropsWhatWaitsInEitherQueue) {
  SimPortBackend backend(clock);
  ASSERT_TRUE(backend.open(QStringLiteral("SIM"), nullptr));
  int ready = 0;
  QObject::connect(&backend, &PortBackend::readyRead, [&] { ++ready; });
  TxBuffer tx{};
  const std::uint32_t n = EncodeFrame(tx, 'v', 0, nullptr, 0);
  backend.write(reinterpret_cast<const char*>(tx.data()), n);
  clock.pause(20);
  EXPECT_GT(backend.bytesAvailable(), 0);
  EXPECT_GT(ready, 0);
  backend.purge(true, false);
  EXPECT_EQ(backend.bytesAvailable(), 0);
  // Output purge: the request still in the driver never reaches the board.
  backend.write(reinterpret_cast<const char*>(tx.data()), n);
  backend.purge(false, true);
  clock.pause(20);
  EXPECT_EQ(backend.bytesAvailable(), 0);
  EXPECT_EQ(backend.board().framesAccepted(), 1u);
}

TEST_F(SimPort, closedPortLosesTheBoardsBytesAndRefusesWrites) {
  SimPortBackend backend(clock);
  ASSERT_TRUE(backend.open(QStringLiteral("SIM"), nullptr));
  TxBuffer tx{};
  const std::uint32_t n = EncodeFrame(tx, 'v', 0, nullptr, 0);
  backend.write(reinterpret_cast<const char*>(tx.data()), n);
  backend.close();
  clock.pause(20);
  EXPECT_FALSE(backend.write("x", 1));
  ASSERT_TRUE(backend.open(QStringLiteral("SIM"), nullptr));
  EXPECT_EQ(backend.bytesAvailable(), 0);
}

}  // namespace
}  // namespace fk::sim::test
