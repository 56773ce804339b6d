// A port that closed itself is reopened once its name is back, on the Clock, and only when
// nothing else owns the line.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "FakePort.h"
#include "Recorders.h"
#include "core/VirtualClock.h"
#include "link/BoardPort.h"
#include "link/PortReconnect.h"

using namespace fk;
using fk::test::FakePort;

namespace {

struct Rig {
  FakePort line;
  VirtualClock clock;
  test::ScriptedDialogs dialogs;
  BoardPort port{line, clock, dialogs};
  PortReconnect reconnect{port, clock};
  QSignalSpy reopened{&reconnect, &PortReconnect::reopened};

  Rig() {
    port.setPortName(QStringLiteral("ttyUSB0"));
    EXPECT_TRUE(port.open());
  }
};

TEST(PortReconnect, reopensTheSameNameWhenItComesBackAndLooksOnlyWhileWaiting) {
  Rig r;
  r.line.unplug();
  ASSERT_FALSE(r.port.isOpen());
  const int opensBefore = r.line.opens;
  r.clock.advanceMs(10000);
  EXPECT_EQ(r.line.opens, opensBefore) << "nothing is opened while the name is gone";
  EXPECT_LE(r.line.looks, 10000 / PortReconnect::kPollMs) << "a look every poll, no more";
  EXPECT_GE(r.line.looks, 10000 / PortReconnect::kPollMs - 1);

  r.line.plug();
  r.clock.advanceMs(PortReconnect::kPollMs);
  EXPECT_TRUE(r.port.isOpen());
  EXPECT_EQ(r.line.openedName, QStringLiteral("ttyUSB0"));
  ASSERT_EQ(r.reopened.size(), 1);
  EXPECT_EQ(r.reopened[0][0].toString(), QStringLiteral("ttyUSB0"));
  EXPECT_FALSE(r.port.lostPending());

  const int looks = r.line.looks;
  r.clock.advanceMs(10000);
  EXPECT_EQ(r.line.looks, looks) << "an open port is not watched";
  EXPECT_FALSE(r.reconnect.waiting());
}

// While a bootloader connection (links detached) or an avrdude run holds the line, nothing
// opens; once it is over, the next look reopens the port.
TEST(PortReconnect, waitsWhileTheLineIsOwnedElsewhere) {
  for (const bool bootloader : {true, false}) {
    SCOPED_TRACE(bootloader ? "bootloader connection" : "avrdude run");
    Rig r;
    bool held = !bootloader;
    r.reconnect.setHold([&] { return held; });
    if (bootloader) {
      r.port.attachReceiver(false);
      r.port.attachTerminal(false);
    }
    r.line.unplug();
    r.line.plug();
    const int opens = r.line.opens;
    r.clock.advanceMs(5000);
    EXPECT_EQ(r.line.opens, opens);
    EXPECT_FALSE(r.port.isOpen());

    if (bootloader) {
      r.port.attachTerminal(true);
      r.port.attachReceiver(true);
    }
    held = false;
    r.clock.advanceMs(PortReconnect::kPollMs);
    EXPECT_TRUE(r.port.isOpen());
    EXPECT_EQ(r.reopened.size(), 1);
  }
}

TEST(PortReconnect, aPortThatIsThereButDoesNotOpenYetIsTriedAgain) {
  Rig r;
  r.line.unplug();
  r.line.plug();
  r.line.failOpen = true;  // the device node is there, its permissions not yet
  r.clock.advanceMs(3 * PortReconnect::kPollMs);
  EXPECT_FALSE(r.port.isOpen());
  r.line.failOpen = false;
  r.clock.advanceMs(PortReconnect::kPollMs);
  EXPECT_TRUE(r.port.isOpen());
  EXPECT_TRUE(r.dialogs.asked.empty()) << "the attempts show no box";
}

// The wait ends without an opening: the user chose another port, or closed it on purpose.
TEST(PortReconnect, anotherNameOrStopEndsTheWait) {
  for (const bool otherName : {true, false}) {
    SCOPED_TRACE(otherName ? "another name" : "stop");
    Rig r;
    r.line.unplug();
    if (otherName) r.port.setPortName(QStringLiteral("ttyS0"));
    else r.reconnect.stop();
    r.line.plug();
    const int opens = r.line.opens;
    r.clock.advanceMs(5000);
    EXPECT_EQ(r.line.opens, opens);
    EXPECT_FALSE(r.port.isOpen());
    EXPECT_FALSE(r.reconnect.waiting());
  }
}

TEST(PortReconnect, aPortClosedOnPurposeIsNotWatched) {
  Rig r;
  r.port.close();
  r.clock.advanceMs(5000);
  EXPECT_FALSE(r.port.isOpen());
  EXPECT_EQ(r.line.looks, 0);
}

}  // namespace
