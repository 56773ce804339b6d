// The bootloader dialogue against the simulated board, in virtual time.
#include <gtest/gtest.h>

#include <stdexcept>

#include "BootTestKit.h"
#include "bootloader/BootloaderVisit.h"

namespace fk::test {
namespace {

// The base is built first, so the services and the host the link is given already exist, and the
// link is destroyed before them.
struct LinkRig : SimRig {
  explicit LinkRig(sim::SimOptions o = {}) : SimRig(o) {}
  BootloaderLink link{services, host};
};

// Compares whole writes: one that merely contains the bytes isn't counted, so a probe byte inside
// a longer frame can't raise the number.
int Count(const std::vector<InterceptPort::Write>& writes, const QByteArray& bytes) {
  return int(std::count_if(writes.begin(), writes.end(),
                           [&](const InterceptPort::Write& w) { return w.bytes == bytes; }));
}

// Looks at the first byte alone, which is where the command letter stands. An empty write maps to
// 0 and matches nothing, and the reset frame begins with '#', so it doesn't count either.
bool AnyBlockOperation(const std::vector<InterceptPort::Write>& writes) {
  return std::any_of(writes.begin(), writes.end(), [](const InterceptPort::Write& w) {
    const char c = w.bytes.isEmpty() ? 0 : w.bytes[0];
    return c == 'e' || c == 'B' || c == 'g' || c == 'A';
  });
}

struct ConnectCase {
  const char* name;
  // Runs on the finished rig before the connection is tried, so it can turn the board's knobs,
  // rename the port or put a filter on the board's answers.
  std::function<void(LinkRig&)> setup;
  bool connects;
  const char* textEnd;  // what the terminal ends with after ConnectBootloader
};
// Test output names the case, not its bytes.
inline void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

class ConnectTest : public ::testing::TestWithParam<ConnectCase> {};

// Runs the whole dialogue for one case and then leaves it, whether or not it connected, because
// the buttons and the port must be restored either way.
TEST_P(ConnectTest, answersOfTheBootloaderDecideTheConnection) {
  const ConnectCase& c = GetParam();
  LinkRig rig;
  c.setup(rig);
  const bool ok = rig.link.ConnectBootloader();
  // Taken before leaving, so the ending compared below is that of the connection attempt alone.
  const QString text = rig.terminal.text();
  rig.link.LeaveBootloader();

  EXPECT_EQ(ok, c.connects);
  EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.textEnd))) << text.toStdString();
  // A refused board must not have been sent an address or any erase, write or read of a block.
  if (!c.connects) {
    EXPECT_FALSE(AnyBlockOperation(rig.line.writes));
  }
  // Whatever happened, the port is linked again and the buttons are back.
  ASSERT_FALSE(rig.host.buttons.empty());
  // The history must begin with the buttons being disabled and end with them enabled; what lies
  // between is left open.
  EXPECT_EQ(rig.host.buttons.front(), false);
  EXPECT_EQ(rig.host.buttons.back(), true);
  EXPECT_TRUE(rig.port.terminalAttached());
  EXPECT_TRUE(rig.port.receiverAttached());
  // In the case where the port can't be opened there is no line to send on, so the closing 'E' is
  // expected only on an open port.
  if (rig.port.isOpen()) {
    EXPECT_EQ(rig.line.lastCommand(), 'E');
  }
}

// The expected text is compared as an ending, so an entry may name just the last lines. The block
// sizes probe the edges of the rule "even and within 1..1000": 0 and 1001 are out of range, 1 and
// 255 are odd, 1000 is accepted.
const ConnectCase kConnectCases[] = {
    {"FKBL", [](LinkRig&) {}, true,
     "\n\rController: MEGA644\n\rBootloader V1.0\n\rSende-Buffer: 256 Bytes"},
    {"identificationWithLineEnd",
     [](LinkRig& r) {
       // The answer may come in pieces, so the filter gathers them and adds the line end just
       // once, to the piece that completes the name: after "FK", the piece "BL" is passed on as
       // "BL\r\n" and everything later is unchanged.
       r.line.filter = [seen = QByteArray()](const QByteArray& b) mutable {
         const bool before = seen.contains("FKBL");
         seen += b;
         return !before && seen.contains("FKBL") ? b + "\r\n" : b;
       };
     },
     false, "\n\rTIMEOUT!"},
    {"foreignBootloader", [](LinkRig& r) { r.board().knobs().foreignBootloader = true; }, false,
     "\n\rERROR: Inkomp. Bootloader - ABBRUCH\n\rTIMEOUT!"},
    {"deviceCodeWithoutTrailingZero",
     [](LinkRig& r) {
       // Drops the zero bytes, but only from the answer to 't'. The connection must still succeed
       // with the same text, so the code can't depend on the terminating zero arriving.
       r.line.filter = [&line = r.line](const QByteArray& b) {
         return line.lastCommand() == 't' ? QByteArray(b).replace('\0', "") : b;
       };
     },
     true, "\n\rController: MEGA644\n\rBootloader V1.0\n\rSende-Buffer: 256 Bytes"},
    {"mega32", [](LinkRig& r) { r.board().knobs().deviceCode = 0x72; }, true,
     "\n\rController: MEGA32\n\rBootloader V1.0\n\rSende-Buffer: 256 Bytes"},
    {"unknownDeviceCode", [](LinkRig& r) { r.board().knobs().deviceCode = 0xAB; }, false,
     "\n\rController: AB unbekannt - ABBRUCH"},
    {"noBlockMode", [](LinkRig& r) { r.board().knobs().noBlockMode = true; }, false,
     "\n\rBootloader V1.0\n\rTransmit-Buffer: nicht unterstützt - ABBRUCH"},
    {"blockSizeZero", [](LinkRig& r) { r.board().knobs().blockSize = 0; }, false,
     "\n\rSende-Buffer: 0 Bytes - nicht unterstützt (1..1000) - ABBRUCH"},
    {"blockSizeAboveReceiveBuffer", [](LinkRig& r) { r.board().knobs().blockSize = 1001; }, false,
     "\n\rSende-Buffer: 1001 Bytes - nicht unterstützt (1..1000) - ABBRUCH"},
    // Flash is word-addressed: an odd block leaves a gap behind every block.
    {"blockSizeOne", [](LinkRig& r) { r.board().knobs().blockSize = 1; }, false,
     "\n\rSende-Buffer: 1 Bytes - ungerade, nicht unterstützt - ABBRUCH"},
    {"blockSizeOdd", [](LinkRig& r) { r.board().knobs().blockSize = 255; }, false,
     "\n\rSende-Buffer: 255 Bytes - ungerade, nicht unterstützt - ABBRUCH"},
    {"blockSizeOfReceiveBuffer", [](LinkRig& r) { r.board().knobs().blockSize = 1000; }, true,
     "\n\rSende-Buffer: 1000 Bytes"},
    {"portCannotBeOpened", [](LinkRig& r) { r.port.setPortName(QStringLiteral("COM9")); }, false,
     "FEHLER: Konnte COM-Port nicht öffnen !\n\rCOM9 nicht gefunden / no such port: the "
     "simulated board is \"SIM\"."},
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, ConnectTest, ::testing::ValuesIn(kConnectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The backup runs before the reset frame: when it throws, the application was never left, so
// leaving sends no 'E' (it would reach the application as a stray byte); the buttons come back.
TEST(BootloaderVisit, aBackupThatThrowsLeavesTheBoardUntouched) {
  LinkRig rig;
  // Stands in for a backup that fails: the hook runs inside the connection attempt, and its
  // exception has to travel out through the visit.
  rig.link.setBeforeReset([]() -> bool { throw std::runtime_error("backup failed"); });
  ASSERT_TRUE(rig.port.open());
  // The visit is local to this block, so it is already destroyed when the checks below look at the
  // line, the buttons and the port.
  EXPECT_THROW(
      {
        BootloaderVisit visit(rig.link);
        visit.connect();
      },
      std::runtime_error);
  EXPECT_TRUE(rig.toBoard().empty());
  EXPECT_TRUE(rig.line.writes.empty());
  // Exactly one change each way: disabling or enabling twice would fail too.
  EXPECT_TRUE(rig.host.buttons == (std::vector<bool>{false, true}));
  EXPECT_TRUE(rig.port.linked());
}

// Each of the 51 cycles, 0 to 50, sends both probe bytes once. The seven dots are one that belongs
// to the text plus one for each of the cycles 0, 10, 20, 30, 40 and 50.
TEST(ConnectBootloader, silentBoardIsProbed51TimesAndTimesOut) {
  LinkRig rig;
  rig.board().knobs().silent = true;
  EXPECT_FALSE(rig.link.ConnectBootloader());
  rig.link.LeaveBootloader();

  EXPECT_EQ(Count(rig.line.writes, QByteArray(1, '\x1B')), 51);
  EXPECT_EQ(Count(rig.line.writes, QByteArray(1, '\xAA')), 51);
  EXPECT_TRUE(rig.terminal.text().endsWith(
      QStringLiteral("\r\nVerbinde (ggf. Resetten).......\n\rTIMEOUT!")));  // cycles 0, 10 … 50
  EXPECT_LT(rig.seconds(), 6.0);
}

// The order of writes is fixed here: index 0 is the reset frame, 1 and 2 are the two probe bytes.
// A single 0xAA in the whole log shows that no second cycle was begun after the board answered.
TEST(ConnectBootloader, resetFrameComesFirstAndAFoundBoardStopsTheProbe) {
  LinkRig rig;
  ASSERT_TRUE(rig.link.ConnectBootloader());
  ASSERT_GE(rig.line.writes.size(), 3u);
  EXPECT_EQ(rig.line.writes[0].bytes.left(3), QByteArray("#aR"));
  EXPECT_EQ(Count(rig.line.writes, QByteArray(1, '\xAA')), 1);
  // 20 ms between the two probe bytes.
  EXPECT_EQ(rig.line.writes[2].atUs - rig.line.writes[1].atUs, 20'000);
  EXPECT_EQ(rig.link.ControllerKind(), Controller::Mega644OrMega8);
  EXPECT_EQ(rig.link.BlockSize(), 256);
  // Compared as a whole list: while connected the buttons have been disabled once and not yet
  // enabled again.
  EXPECT_TRUE(rig.host.buttons == std::vector<bool>{false});
  // Raw mode while connected.
  EXPECT_FALSE(rig.port.linked());
  rig.link.LeaveBootloader();
  EXPECT_FALSE(rig.board().inBootloader());
}

// With blocks of 32 bytes, blocks is length / 32 rounded up and dots is blocks / 10 rounded up: 97
// bytes make 4 blocks and 1 dot, 645 bytes make 21 blocks and 3 dots, and length 0 makes neither.
struct BlockCase {
  const char* name;
  std::uint32_t length;
  int blocks;
  int dots;
};
// Test output names the case, not its bytes.
inline void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class BlockTest : public ::testing::TestWithParam<BlockCase> {};

// Every block carries BlockSize bytes; a remainder costs one more full block.
TEST_P(BlockTest, writesAndReadsWholeBlocks) {
  const BlockCase& c = GetParam();
  sim::SimOptions o;
  o.blockSize = 32;
  LinkRig rig(o);
  // Larger than the longest case (25 blocks, 800 bytes), so the image always covers the last
  // block. The step of 7 repeats only after 256 bytes, which makes a block written to a
  // neighbouring place show up in the comparison.
  std::vector<std::uint8_t> image(2048);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 7 + 3);
  rig.link.setFlashImage(image);
  ASSERT_TRUE(rig.link.ConnectBootloader());
  // The flash must be erased first: the check of the byte behind the last block expects 0xFF
  // there.
  ASSERT_TRUE(rig.link.EraseFlash());
  // Forgets the connection and the erase, so that index 0 below is the first write of WriteFlash.
  rig.line.writes.clear();

  ASSERT_TRUE(rig.link.WriteFlash(c.length));
  ASSERT_FALSE(rig.line.writes.empty());
  EXPECT_EQ(rig.line.writes.front().bytes, QByteArray("A\0\0", 3));
  // Command, size with the high byte first (0x0020 is 32), memory letter. The literal is split
  // because 'F' is a hex digit and would otherwise be read as part of the escape, and the length
  // is given because of the embedded zero.
  const QByteArray header(
      "B\x00\x20"
      "F",
      4);
  EXPECT_EQ(Count(rig.line.writes, header), c.blocks);
  // One address at the start, then a header and its data for each block: 21 blocks make 43 writes,
  // with the data at the even indexes from 2. No address is sent between blocks, and length 0
  // sends the address alone.
  EXPECT_EQ(rig.line.writes.size(), 1u + 2u * c.blocks);
  for (std::size_t i = 2; i < rig.line.writes.size(); i += 2)
    EXPECT_EQ(rig.line.writes[i].bytes.size(), 32);
  // The last block is filled from the image as long as the image has bytes: for length 97 the
  // board must hold 128 image bytes, not 97 and padding.
  const std::uint32_t covered = std::uint32_t(c.blocks) * 32;
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + covered, rig.board().flash().begin()));
  EXPECT_EQ(rig.board().flash()[covered], 0xFF);

  rig.line.writes.clear();
  ASSERT_TRUE(rig.link.VerifyFlash(c.length));
  EXPECT_EQ(Count(rig.line.writes, QByteArray("g\x00\x20"
                                              "F",
                                              4)),
            c.blocks);
  // Reading back sends one address and then one request per block, with no data of its own.
  EXPECT_EQ(rig.line.writes.size(), 1u + c.blocks);

  const QString text = rig.terminal.text();
  EXPECT_EQ(DotsAfter(text, QStringLiteral("\n\rÜbertrage Daten.")), c.dots);
  EXPECT_EQ(DotsAfter(text, QStringLiteral("\n\rVergleiche Daten")), c.dots);
  // Without blocks nothing is asked of the progress steps, as back() needs a list that isn't
  // empty.
  if (c.blocks > 0) {
    ASSERT_FALSE(rig.host.steps.empty());
    EXPECT_EQ(rig.host.steps.back().phase, BootPhase::Verify);
    EXPECT_EQ(rig.host.steps.back().done, std::uint32_t(c.blocks));
    EXPECT_EQ(rig.host.steps.back().total, std::uint32_t(c.blocks));
  }
  rig.link.LeaveBootloader();
}

const BlockCase kBlockCases[] = {
    {"exactMultiple", 3 * 32, 3, 1},          {"oneByteMore", 3 * 32 + 1, 4, 1}, {"empty", 0, 0, 0},
    {"twentyFiveBlocks", 25 * 32, 25, 3},      // dots at blocks 0, 10, 20
    {"twentyOneAndABit", 20 * 32 + 5, 21, 3},  // the padded block 20 has its dot too
};

INSTANTIATE_TEST_SUITE_P(Lengths, BlockTest, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With blocks of 64, the second starts at 64 and finds 100 - 64 = 36 image bytes; the remaining 28
// are sent as 0xFF. The verify over the same length must accept that padding.
TEST(WriteFlash, lastBlockPastTheImageIsPaddedWithErasedBytes) {
  sim::SimOptions o;
  o.blockSize = 64;
  LinkRig rig(o);
  std::vector<std::uint8_t> image(100, 0x5A);  // the image ends inside the second block
  rig.link.setFlashImage(image);
  ASSERT_TRUE(rig.link.ConnectBootloader());
  ASSERT_TRUE(rig.link.EraseFlash());
  ASSERT_TRUE(rig.link.WriteFlash(100));
  ASSERT_TRUE(rig.link.VerifyFlash(100));
  rig.link.LeaveBootloader();

  const auto& data = rig.line.writes;
  // Searched from the end, as the read requests of the verify lie behind the data. No request is
  // 64 bytes long, so the first hit is the last data block.
  const auto last =
      std::find_if(data.rbegin(), data.rend(), [](const auto& w) { return w.bytes.size() == 64; });
  ASSERT_NE(last, data.rend());
  EXPECT_EQ(last->bytes, QByteArray(36, '\x5A') + QByteArray(28, '\xFF'));
  EXPECT_TRUE(std::all_of(rig.board().flash().begin(), rig.board().flash().begin() + 100,
                          [](std::uint8_t b) { return b == 0x5A; }));
}

TEST(BlockOperations, refuseWithoutAUsableBlockSize) {
  sim::SimOptions o;
  o.blockSize = 0;
  LinkRig rig(o);
  // The image is large enough for the 64 bytes asked for, so the refusals below can't come from
  // missing data.
  std::vector<std::uint8_t> image(64, 1);
  rig.link.setFlashImage(image);
  EXPECT_FALSE(rig.link.ConnectBootloader());
  // Drops what the failed connection sent; from here on even a single address byte would fail the
  // test.
  rig.line.writes.clear();
  EXPECT_FALSE(rig.link.WriteFlash(64));
  EXPECT_FALSE(rig.link.VerifyFlash(64));
  EXPECT_TRUE(rig.line.writes.empty());
  rig.link.LeaveBootloader();
}

}  // namespace
}  // namespace fk::test
