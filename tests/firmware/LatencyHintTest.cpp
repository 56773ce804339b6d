// The hint to lower a USB adapter's latency timer: when the blocks of an update were held
// back, and only for an FTDI adapter that the system could not set to low latency.
#include <gtest/gtest.h>

#include "BootTestKit.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/LatencyHint.h"

namespace fk::test {
namespace {

// A timer of -1 stands for a value that could not be read; the hint text then leaves out the
// milliseconds.
PortAdapter Adapter(std::uint16_t vendor, LowLatency::State latency, int timerMs = -1) {
  PortAdapter a;
  a.portName = QStringLiteral("COM3");
  a.vendorId = vendor;
  a.latency = latency;
  a.timerMs = timerMs;
  return a;
}

TEST(LatencyHint, heldBackWhenTheRepliesWaitedFourMillisecondsOrMoreEach) {
  // 240 blocks of 256 bytes read back: the line needs 10.84 s.
  const std::int64_t line = VerifyPhase(240, 256, 0).lineUs;
  // Each block takes 260 bytes on the line, its 256 and 4 more, and 4 bytes come once: 62404 bytes
  // in all. The phase is built with a duration of 0 here, as only its line time is wanted.
  EXPECT_EQ(line, LineUs(4 + 240 * 260));
  struct Case {
    const char* name;
    BlockTiming timing;
    bool heldBack;
  };
  // What counts is the time beyond the line time, spread over the replies. Reading 240 blocks back
  // has 241 waits, so the limit lies at 241 * 4000 = 964000 us; one microsecond less gives no
  // hint. When writing, 4.5 ms extra per block is still normal and 12.5 ms is not. An empty timing
  // must give false as well.
  const Case cases[] = {
      {"as fast as the line", VerifyPhase(240, 256, line), false},
      {"1 ms timer", VerifyPhase(240, 256, line + 241 * 1000), false},
      {"just below", VerifyPhase(240, 256, line + 241 * 4000 - 1), false},
      {"just at", VerifyPhase(240, 256, line + 241 * 4000), true},
      {"16 ms timer", VerifyPhase(240, 256, line + 241 * 8000), true},
      // Writing, each block also waits for its page write.
      {"writes with page times", WritePhase(240, 256, WritePhase(240, 256, 0).lineUs + 240 * 4500),
       false},
      {"writes held back", WritePhase(240, 256, WritePhase(240, 256, 0).lineUs + 240 * 12500), true},
      {"nothing sent", BlockTiming{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RepliesHeldBack(c.timing), c.heldBack);
  }

  // At 8 ms per reply this is well over the limit, so in the checks that follow only the adapter
  // decides.
  const BlockTiming slow = VerifyPhase(240, 256, line + 241 * 8000);
  EXPECT_TRUE(LatencyHintDue(Adapter(0x0403, LowLatency::State::Unknown), slow));
  EXPECT_TRUE(LatencyHintDue(Adapter(0x0403, LowLatency::State::Refused, 16), slow));
  EXPECT_FALSE(LatencyHintDue(Adapter(0x0403, LowLatency::State::Lowered), slow))
      << "the system set it low itself";
  // A timer already at 1 ms is what the hint would recommend, so there is nothing to tell even
  // though the replies were slow.
  EXPECT_FALSE(LatencyHintDue(Adapter(0x0403, LowLatency::State::Unknown, 1), slow));
  EXPECT_FALSE(LatencyHintDue(Adapter(0x1a86, LowLatency::State::Unknown), slow)) << "not FTDI";
  EXPECT_FALSE(LatencyHintDue(PortAdapter{}, slow)) << "no USB adapter";
}

TEST(LatencyHint, saysWhereTheTimerIsSetOnEachSystem) {
  const QString windows = LatencyHintText(Adapter(0x0403, LowLatency::State::Unknown), true);
  EXPECT_TRUE(windows.startsWith(QStringLiteral(
      "\n\rHinweis: Der Latenz-Timer des USB-Adapters hielt die Antworten des Boards zurück. "
      "Schneller mit 1 ms:\n\rGeräte-Manager > Anschlüsse (COM & LPT) > COM3 > Eigenschaften > "
      "Port Settings > Advanced > Latency Timer (msec): 1")))
      << windows.toStdString();
  EXPECT_TRUE(windows.contains(QStringLiteral(
      "Device Manager > Ports (COM & LPT) > COM3 > Properties > Port Settings > Advanced > "
      "Latency Timer (msec): 1")));

  // With a known timer value the text states it, and the port name goes into the path of the
  // command, so the user can copy the line as it stands.
  PortAdapter linux = Adapter(0x0403, LowLatency::State::Refused, 16);
  linux.portName = QStringLiteral("ttyUSB0");
  const QString text = LatencyHintText(linux, false);
  EXPECT_TRUE(text.contains(QStringLiteral("USB-Adapters (16 ms) hielt")));
  EXPECT_TRUE(text.contains(QStringLiteral(
      "\n\recho 1 | sudo tee /sys/bus/usb-serial/devices/ttyUSB0/latency_timer\n\r")))
      << text.toStdString();
}

// The options are put together in a static function because the base class is built before any
// member exists. Below, update takes references to link and image, so both have to be declared
// before it.
struct HintRig : SimRig {
  HintRig(int latencyMs, sim::Controller controller) : SimRig(Options(latencyMs, controller)) {}
  static sim::SimOptions Options(int latencyMs, sim::Controller controller) {
    sim::SimOptions o;
    o.usbLatencyMs = latencyMs;
    o.controller = controller;
    return o;
  }
  std::unique_ptr<FirmwareImage> image = std::make_unique<FirmwareImage>();
  BootloaderLink link{services, host};
  FirmwareUpdate update{services, link, *image};
  FirmwareUpdateOptions options;
};

// The simulated board behind an FTDI adapter whose timer the system cannot lower, with the
// block size of each controller (one flash page).
TEST(LatencyHint, anUpdateHeldBackBySixteenMillisecondsTellsItOnceAndOneMillisecondNot) {
  const QString path = WriteTempFile(QStringLiteral("fw.hex"), HexText(Firmware(4096)));
  // Three controllers, with and without verifying, at three latencies make 18 combinations. The
  // hint must depend on the latency alone: neither the smaller blocks of a controller nor the lack
  // of a read-back phase may bring it up or suppress it.
  for (const auto controller :
       {sim::Controller::Mega644, sim::Controller::Mega32, sim::Controller::Mega8})
    for (const bool verify : {true, false}) {
      for (const int ms : {0, 1, 16}) {
        SCOPED_TRACE(testing::Message()
                     << sim::InfoOf(controller).name << ", " << ms << " ms, verify " << verify);
        // A new rig for each combination, since the hint is given once and a rig that has told it
        // would stay silent in the next round.
        HintRig rig(ms, controller);
        rig.options.verify = verify;
        ASSERT_TRUE(rig.port.open());
        ASSERT_EQ(rig.update.updateFromFile(path, rig.options), FirmwareUpdateResult::Done);
        const QString tagged = Tagged(rig.terminal);
        const QString hint =
            QStringLiteral("<Y>\n\rHinweis: Der Latenz-Timer des USB-Adapters (16 ms) hielt");
        EXPECT_EQ(tagged.contains(hint), ms == 16) << tagged.toStdString();
        if (ms == 16) {
          // The hint has to come after the reset message, when the blocks have all been
          // transferred and their times are known.
          EXPECT_TRUE(tagged.indexOf(hint) > tagged.indexOf(QStringLiteral("Reset...")));
        }

        // Runs the same update object again under the same conditions, so only its memory of
        // having told the hint can keep it quiet.
        ASSERT_EQ(rig.update.updateFromFile(path, rig.options), FirmwareUpdateResult::Done);
        EXPECT_FALSE(Tagged(rig.terminal).contains(QStringLiteral("Latenz-Timer"))) << "told once";
      }
    }
}

}  // namespace
}  // namespace fk::test
