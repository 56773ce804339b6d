/*
 * Feeds bytes into a fake backend and checks where the port takes them, what it writes and how it
 * opens and closes. While the terminal or the packet receiver is attached, bytes go to those
 * links; with both detached they collect in a raw buffer that the caller reads through RxCount()
 * and RxBuffer(). Handlers may let new bytes arrive while they run, and the order must survive
 * that. The rig starts with both links attached and the port open, so raw tests call raw() first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePort.h"
#include "Recorders.h"
#include "core/VirtualClock.h"
#include "link/BoardPort.h"

using namespace fk;
using fk::test::FakePort;
using fk::test::RecordingTerminal;
using fk::test::ScriptedDialogs;

namespace {

struct Rig {
  FakePort backend;
  VirtualClock clock;
  ScriptedDialogs dialogs;
  RecordingTerminal terminal;
  BoardPort port{backend, clock, dialogs};
  std::vector<std::string> packets;

  Rig() {
    port.setTerminal(&terminal);
    port.setPacketHandler([this](std::string_view p) { packets.emplace_back(p); });
    port.setPortName(QStringLiteral("ttyUSB0"));
    EXPECT_TRUE(port.open());
  }
  void raw() {
    port.attachReceiver(false);
    port.attachTerminal(false);
  }
};

}  // namespace

// The frame is spread over two batches and still gives one packet, without its "#" and "\r". What
// lies outside it, "junk" and "tail", reaches the terminal only.
TEST(BoardPortRouting, linkedBytesReachTerminalAndReceiverButNeverRxCount) {
  Rig r;
  r.backend.deliver("junk#aG");
  r.backend.deliver("xy\rtail");
  EXPECT_EQ(r.terminal.received, QByteArray("junk#aGxy\rtail"));
  ASSERT_EQ(r.packets.size(), 1u);
  EXPECT_EQ(r.packets[0], "aGxy");
  EXPECT_EQ(r.port.RxCount(), 0u);
}

TEST(BoardPortRouting, onlyTheAttachedLinksGetBytes) {
  Rig r;
  r.port.attachReceiver(false);
  r.backend.deliver("#aG==\r");
  EXPECT_TRUE(r.packets.empty());
  EXPECT_EQ(r.terminal.received, QByteArray("#aG==\r"));
  r.port.attachReceiver(true);
  r.port.attachTerminal(false);
  r.backend.deliver("#bV\r");
  EXPECT_EQ(r.packets, std::vector<std::string>{"bV"});
  EXPECT_EQ(r.terminal.received, QByteArray("#aG==\r"));
  // One attached link is enough to keep bytes out of the raw buffer.
  EXPECT_EQ(r.port.RxCount(), 0u);
}

TEST(BoardPortRouting, rawBatchesLandInOrderWithTerminatingZero) {
  Rig r;
  r.raw();
  r.backend.deliver("FK");
  r.backend.deliver("B");
  EXPECT_EQ(r.port.RxCount(), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.port.RxBuffer().data())), "FKB");
  EXPECT_EQ(r.port.RxBuffer()[3], 0);
  EXPECT_TRUE(r.terminal.received.isEmpty());
  EXPECT_TRUE(r.packets.empty());
}

// The 990 bytes fit and the 20 after them only in part, so the last data byte is a 'b'. The zero
// behind it needs a place of its own beyond kRxBufferData.
TEST(BoardPortRouting, rawBatchThatWouldOverflowIsCut) {
  Rig r;
  r.raw();
  r.backend.deliver(QByteArray(990, 'a'));
  r.backend.deliver(QByteArray(20, 'b'));
  EXPECT_EQ(r.port.RxCount(), kRxBufferData);
  EXPECT_EQ(r.port.RxBuffer()[kRxBufferData - 1], 'b');
  EXPECT_EQ(r.port.RxBuffer()[kRxBufferData], 0);
  EXPECT_EQ(r.backend.bytesAvailable(), 0) << "the cut bytes are consumed, not left queued";
  r.backend.deliver(QByteArray(5000, 'c'));
  EXPECT_EQ(r.port.RxCount(), kRxBufferData);
}

// The first frame has 1024 characters between "#" and "\r", 1023 x and one y. It is dropped whole,
// and the frame right behind it is still recognised.
TEST(BoardPortRouting, frameLongerThanCollectingBufferIsDropped) {
  Rig r;
  r.backend.deliver("#" + QByteArray(1023, 'x'));
  r.backend.deliver("y\r#aG\r");
  EXPECT_EQ(r.packets, std::vector<std::string>{"aG"});
}

// The new bytes come in while "#cX" of the first batch is still waiting. Handling them at once
// would put the b packet before cX and mix up the terminal's text.
TEST(BoardPortRouting, bytesArrivingWhileAHandlerRunsFollowTheRestOfTheBatch) {
  Rig r;
  // The first packet's handler lets events run (as a reply does); a new batch arrives then.
  r.port.setPacketHandler([&r](std::string_view p) {
    r.packets.emplace_back(p);
    if (p == "aV") r.backend.deliver("#bDDDDDDDD\r");
  });
  r.backend.deliver("#aV\r#cX\r");
  EXPECT_EQ(r.packets, (std::vector<std::string>{"aV", "cX", "bDDDDDDDD"}));
  EXPECT_EQ(r.terminal.received, QByteArray("#aV\r#cX\r#bDDDDDDDD\r"));
}

TEST(BoardPortRouting, framesKeepFlowingWhileAHandlerShowsABox) {
  Rig r;
  // The first packet's handler shows a modal box; the board goes on sending meanwhile.
  std::vector<std::string> seenUnderBox;
  r.port.setPacketHandler([&r, &seenUnderBox](std::string_view p) {
    r.packets.emplace_back(p);
    // Only the first packet delivers more; without this return the handler would feed itself again
    // and again.
    if (p != "aV") return;
    r.backend.deliver("D1\r#cD2\r");
    r.backend.deliver("#dD3\r");
    // The copy is taken before the handler returns, so it proves that nothing waited for the box
    // to close. The nested batch first finishes the outer one: bX comes out, then "#cD" joined
    // with "D1" gives cDD1.
    seenUnderBox = r.packets;
  });
  r.backend.deliver("#aV\r#bX\r#cD");  // the last frame ends in the next batch
  const std::vector<std::string> all{"aV", "bX", "cDD1", "cD2", "dD3"};
  EXPECT_EQ(seenUnderBox, all);
  EXPECT_EQ(r.packets, all);
  EXPECT_EQ(r.terminal.received, QByteArray("#aV\r#bX\r#cDD1\r#cD2\r#dD3\r"));
}

TEST(BoardPortWrite, writeEmptiesRawBufferAndSendsFrame) {
  Rig r;
  r.raw();
  r.backend.deliver("old");
  r.port.SendFrame('R', 0, nullptr, 0);
  EXPECT_EQ(r.port.RxCount(), 0u);
  EXPECT_EQ(r.port.RxBuffer()[0], 0);
  // The two bytes before "\r" are the checksum: '#', 'a' and 'R' add up to 35 + 97 + 82 = 214,
  // which is 3 times 64 with 22 left over. Added to '=' (61) these give 64 and 83, or 0x40 and
  // 0x53.
  EXPECT_EQ(r.backend.written, QByteArray("#aR\x40\x53\r"));
}

TEST(BoardPortWrite, closedPortWritesAndShowsNothing) {
  Rig r;
  r.port.close();
  r.port.WriteToBoard(reinterpret_cast<const std::uint8_t*>("x"), 1);
  EXPECT_TRUE(r.backend.written.isEmpty());
  EXPECT_TRUE(r.dialogs.asked.empty());
  EXPECT_EQ(r.port.RxCount(), 0u);
}

TEST(BoardPortWrite, failedWriteClosesPortAndWarnsOnce) {
  Rig r;
  // The first write succeeds and the second fails. The third finds the port closed, so it brings
  // no further box.
  r.backend.failWritesAfter = 1;
  const std::uint8_t payload[1] = {0};
  r.port.SendFrame('g', 0, payload, 1);
  EXPECT_TRUE(r.dialogs.asked.empty());
  r.port.SendFrame('g', 0, payload, 1);
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(r.dialogs.asked[0].text,
            QStringLiteral("Es trat ein Fehler beim Schreiben auf dem Comport auf. "
                           "Schnittstelle deaktivert!"));
  EXPECT_EQ(r.dialogs.asked[0].icon, DlgIcon::Error);
  EXPECT_EQ(r.dialogs.asked[0].buttons, DlgButtons::Ok);
  EXPECT_FALSE(r.port.isOpen());
  r.port.SendFrame('g', 0, payload, 1);
  EXPECT_EQ(r.dialogs.asked.size(), 1u) << "the next frame is skipped silently";
}

TEST(BoardPortWrite, writeLetsPendingEventsRunOnce) {
  Rig r;
  bool ran = false;
  // The call is due at once but needs someone to run pending events; the test doesn't, so
  // SendFrame() must.
  r.clock.callAt(r.clock.nowUs(), [&] { ran = true; });
  r.port.SendFrame('v', 0, nullptr, 0);
  EXPECT_TRUE(ran);
}

TEST(BoardPortState, terminalConnectionOnlyActsWhileAttached) {
  Rig r;
  r.port.attachTerminal(false);
  r.port.setTerminalConnected(false);
  EXPECT_TRUE(r.port.isOpen()) << "detached: closing through the terminal does nothing";
  r.port.attachTerminal(true);
  r.port.setTerminalConnected(false);
  EXPECT_FALSE(r.port.isOpen());
  QString error;
  // A failed opening returns false and fills in the error text for the caller to show.
  r.backend.failOpen = true;
  EXPECT_FALSE(r.port.setTerminalConnected(true, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(BoardPortState, newNameWhileOpenReopensUnderIt) {
  Rig r;
  EXPECT_TRUE(r.port.setPortName(QStringLiteral("ttyS0")));
  EXPECT_TRUE(r.port.isOpen());
  EXPECT_EQ(r.backend.openedName, QStringLiteral("ttyS0"));
  r.backend.failOpen = true;
  QString error;
  EXPECT_FALSE(r.port.setPortName(QStringLiteral("ttyS9"), &error));
  // After a failed change of name the port stays closed; it does not go back to the old name.
  EXPECT_FALSE(r.port.isOpen());
}

TEST(BoardPortState, nearlyFullInputIsPurged) {
  Rig r;
  // The bytes are placed in the queue without a delivery, so only the signal can cause them to be
  // cleared.
  r.backend.incoming = "pending";
  emit r.backend.inputNearlyFull();
  EXPECT_TRUE(r.backend.incoming.isEmpty());
}
