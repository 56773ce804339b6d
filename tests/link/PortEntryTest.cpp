// The port list's order and texts, the port used when none is stored, and a USB adapter
// plugged in while the port is closed.
#include <gtest/gtest.h>

#include "FakePort.h"
#include "Recorders.h"
#include "core/VirtualClock.h"
#include "link/AdapterWatch.h"
#include "link/BoardPort.h"

using namespace fk;
using fk::test::FakePort;

namespace {

// The vendor and product ids are what make an entry a USB adapter; the texts may stay empty.
PortEntry Usb(const QString& name, const QString& serial = {}, const QString& description = {},
              const QString& maker = {}) {
  PortEntry e;
  e.name = name;
  e.description = description;
  e.manufacturer = maker;
  e.serialNumber = serial;
  e.vendorId = 0x0403;
  e.productId = 0x6001;
  return e;
}
// Made from the name alone, so it carries no USB ids and counts as one of the machine's ports.
PortEntry Builtin(const QString& name) { return PortEntry::FromNames({name}).first(); }
// The second argument marks the name as one of the program's own lines, which sort last and are
// never the default.
PortEntry Own(const QString& name) { return PortEntry::FromNames({name}, true).first(); }

QStringList Names(const QList<PortEntry>& entries) {
  QStringList names;
  for (const PortEntry& e : entries) names << e.name;
  return names;
}

TEST(PortList, usbAdaptersComeFirstThenTheMachinesPortsThenTheOwnLinesEachInTheSystemsOrder) {
  PortEntry ownWithIds = Own(QStringLiteral("SIM"));
  ownWithIds.vendorId = 1;  // an own line is never taken for an adapter
  const QList<PortEntry> given{Builtin(QStringLiteral("ttyS0")), Usb(QStringLiteral("ttyUSB1")),
                               ownWithIds, Builtin(QStringLiteral("ttyS1")),
                               Usb(QStringLiteral("ttyACM0"))};
  // Sorting by group must be stable: ttyUSB1 stays ahead of ttyACM0 because it was given first,
  // not because of its name.
  EXPECT_EQ(Names(OrderForList(given)),
            (QStringList{"ttyUSB1", "ttyACM0", "ttyS0", "ttyS1", "SIM"}));
  EXPECT_TRUE(OrderForList({}).isEmpty());
}

TEST(PortList, entryTextNamesThePortThenWhatTheAdapterSaysItIs) {
  struct Case {
    PortEntry entry;
    const char* text;
  };
  PortEntry idsOnly = Usb(QStringLiteral("ttyUSB3"));
  // Without a product id the text falls back to the vendor id alone, "USB 0403".
  idsOnly.productId.reset();
  const Case cases[] = {
      {Usb("ttyUSB0", "A50285BI", "FT232R USB UART", "FTDI"),
       "ttyUSB0 - FT232R USB UART, FTDI, SN A50285BI"},
      {Usb("ttyACM0", {}, "CP2102", "CP2102"), "ttyACM0 - CP2102"},  // maker said once
      {Usb("ttyUSB1", "", "", "Prolific"), "ttyUSB1 - Prolific"},
      {Usb("ttyUSB2"), "ttyUSB2 - USB 0403:6001"},  // nothing but the ids
      {idsOnly, "ttyUSB3 - USB 0403"},
      {Builtin("ttyS0"), "ttyS0"},
      {Own("SIM"), "SIM"},
  };
  for (const Case& c : cases) EXPECT_EQ(EntryText(c.entry), QString::fromUtf8(c.text));
}

TEST(PortList, defaultPortIsTheFirstUsbAdapterElseTheMachinesFirstPortNeverAnOwnLine) {
  struct Case {
    QList<PortEntry> entries;
    // The name expected on systems other than Windows. There a list without a usable port still
    // yields ttyS0.
    const char* unix;
  };
  const Case cases[] = {
      {{Builtin("ttyS0"), Usb("ttyUSB0"), Usb("ttyUSB1")}, "ttyUSB0"},
      {{Builtin("ttyS4"), Builtin("ttyS0"), Own("SIM")}, "ttyS4"},
      {{Own("SIM")}, "ttyS0"},
      {{}, "ttyS0"},
  };
  for (const Case& c : cases) {
#ifdef Q_OS_WIN
    // On Windows the expected name applies only where the list holds an adapter; otherwise COM1 is
    // expected, even if the list has other ports.
    const bool usb =
        std::any_of(c.entries.begin(), c.entries.end(), [](auto& e) { return e.usb(); });
    EXPECT_EQ(DefaultPortName(c.entries), usb ? QString::fromUtf8(c.unix) : QStringLiteral("COM1"));
#else
    EXPECT_EQ(DefaultPortName(c.entries), QString::fromUtf8(c.unix));
#endif
  }
}

TEST(PortList, newAdapterIsAUsbAdapterTheLookBeforeDidNotHave) {
  // The adapter has a serial number, so that the last case can tell it from another one that took
  // over its name.
  const QList<PortEntry> before{Builtin("ttyS0"), Usb("ttyUSB0", "A1")};
  EXPECT_FALSE(NewAdapter(before, before));
  EXPECT_FALSE(NewAdapter(before, {Builtin("ttyS0")})) << "one pulled is no news";
  // New entries alone are not enough: a built-in port and an own line appear here, and neither is
  // an adapter.
  EXPECT_FALSE(NewAdapter(before, before + QList<PortEntry>{Builtin("ttyS1"), Own("SIM")}));
  const auto plugged = NewAdapter(before, before + QList<PortEntry>{Usb("ttyACM0", "B2")});
  ASSERT_TRUE(plugged);
  EXPECT_EQ(plugged->name, QStringLiteral("ttyACM0"));
  EXPECT_EQ(plugged->serialNumber, QStringLiteral("B2"));
  // The name ttyUSB0 is in both lists and only the serial number differs, so comparing names would
  // miss the change.
  const auto swapped = NewAdapter(before, {Builtin("ttyS0"), Usb("ttyUSB0", "C3")});
  ASSERT_TRUE(swapped) << "another adapter under the same name between two looks";
  EXPECT_EQ(swapped->serialNumber, QStringLiteral("C3"));
}

// A closed or open port with an AdapterWatch on it, driven by a virtual clock. Plugging in just
// changes the list that the fake line reports; the watch has to find it at its next look, and each
// offer is collected in offered. The port is built from line, clock and dialogs, so these must be
// declared before it.
struct WatchRig {
  FakePort line;
  VirtualClock clock;
  test::ScriptedDialogs dialogs;
  BoardPort port{line, clock, dialogs};
  std::unique_ptr<AdapterWatch> watch;
  QList<PortEntry> offered;

  explicit WatchRig(bool openFirst = false) {
    // One built-in port is there from the start, so the first look has something to compare with
    // and nothing to offer.
    line.described = QList<PortEntry>{Builtin("ttyS0")};
    port.setPortName(QStringLiteral("ttyS0"));
    if (openFirst) {
      EXPECT_TRUE(port.open());
    }
    // Created only after the optional opening, so with openFirst the watch meets a port that is
    // already open.
    watch = std::make_unique<AdapterWatch>(port, clock);
    QObject::connect(watch.get(), &AdapterWatch::appeared,
                     [this](const PortEntry& e) { offered << e; });
  }
  void plug(const PortEntry& e) { line.described->append(e); }
};

TEST(AdapterWatch, offersAnAdapterPluggedInWhileClosedWithinALookAndNeverOpensIt) {
  WatchRig r;
  r.clock.advanceMs(3000);
  EXPECT_TRUE(r.offered.isEmpty());
  r.plug(Usb("ttyUSB0", "A1", "FT232R USB UART", "FTDI"));
  // A single poll interval is enough for the new adapter to be found.
  r.clock.advanceMs(AdapterWatch::kPollMs);
  ASSERT_EQ(r.offered.size(), 1);
  EXPECT_EQ(r.offered[0].name, QStringLiteral("ttyUSB0"));
  EXPECT_EQ(r.offered[0].description, QStringLiteral("FT232R USB UART"));
  EXPECT_EQ(r.line.opens, 0);
  EXPECT_FALSE(r.port.isOpen());
  // Further looks see the same list, so the adapter must have become part of what is known.
  r.clock.advanceMs(5000);
  EXPECT_EQ(r.offered.size(), 1) << "offered once";
}

TEST(AdapterWatch, looksOnlyWhileThePortIsClosedAndWhatIsThereAtTheCloseIsNoNews) {
  WatchRig r(true);
  r.plug(Usb("ttyUSB0"));
  // Counted from here, as the setup may have read the list already.
  const int listings = r.line.listings;
  r.clock.advanceMs(10000);
  EXPECT_EQ(r.line.listings, listings) << "an open port is not watched";
  EXPECT_FALSE(r.watch->watching());

  r.port.close();  // ttyUSB0 is there already
  r.clock.advanceMs(5000);
  EXPECT_TRUE(r.offered.isEmpty());
  // At most one reading at the close, to learn what is there, and one for each poll after it.
  EXPECT_LE(r.line.listings - listings, 1 + 5000 / AdapterWatch::kPollMs);

  r.plug(Usb("ttyUSB1"));
  r.clock.advanceMs(AdapterWatch::kPollMs);
  ASSERT_EQ(r.offered.size(), 1);
  EXPECT_EQ(r.offered[0].name, QStringLiteral("ttyUSB1"));
}

TEST(AdapterWatch, readsTheListOnlyWhenTheCheapLookSaysPortsCameOrWent) {
  WatchRig r;
  // The stamp is a cheap summary of the ports. As long as it stays the same, the watch must not
  // read the full list.
  r.line.stamp = QStringLiteral("ttyS0");
  r.clock.advanceMs(AdapterWatch::kPollMs);  // the first look takes the stamp
  const int listings = r.line.listings;
  r.clock.advanceMs(10 * AdapterWatch::kPollMs);
  EXPECT_EQ(r.line.listings, listings);

  r.plug(Usb("ttyUSB0"));
  // The list and the stamp change together here; the stamp is what makes the watch read the list,
  // and it does so exactly once.
  r.line.stamp = QStringLiteral("ttyS0 ttyUSB0");
  r.clock.advanceMs(AdapterWatch::kPollMs);
  EXPECT_EQ(r.line.listings, listings + 1);
  ASSERT_EQ(r.offered.size(), 1);
  EXPECT_EQ(r.offered[0].name, QStringLiteral("ttyUSB0"));
}

// A bootloader connection (links detached) or the owner's hold: no offer; the adapter plugged
// in meanwhile is offered once that is over.
TEST(AdapterWatch, waitsWhileTheLineIsOwnedElsewhereThenOffersWhatCameMeanwhile) {
  for (const bool bootloader : {true, false}) {
    SCOPED_TRACE(bootloader ? "links detached" : "held");
    WatchRig r;
    bool held = !bootloader;
    // held is captured by reference, so changing it below takes effect at the next look without
    // another setHold().
    r.watch->setHold([&] { return held; });
    if (bootloader) {
      r.port.attachReceiver(false);
      r.port.attachTerminal(false);
    }
    r.plug(Usb("ttyUSB0"));
    r.clock.advanceMs(5000);
    // The time passes without an offer, and the adapter must not be noted as known meanwhile, or
    // it could not be offered afterwards.
    EXPECT_TRUE(r.offered.isEmpty());
    if (bootloader) {
      r.port.attachTerminal(true);
      r.port.attachReceiver(true);
    }
    held = false;
    r.clock.advanceMs(AdapterWatch::kPollMs);
    ASSERT_EQ(r.offered.size(), 1);
    EXPECT_EQ(r.offered[0].name, QStringLiteral("ttyUSB0"));
  }
}

TEST(AdapterWatch, leavesTheAdapterAReconnectAwaitsToItAndOffersAnother) {
  WatchRig r;
  // While a reconnect waits for this name, offering it as well would have two parties act on the
  // same adapter.
  r.watch->setAwaited([] { return QStringLiteral("ttyUSB0"); });
  r.plug(Usb("ttyUSB0"));
  r.clock.advanceMs(AdapterWatch::kPollMs);
  EXPECT_TRUE(r.offered.isEmpty());
  r.plug(Usb("ttyUSB1"));
  r.clock.advanceMs(AdapterWatch::kPollMs);
  // Just the awaited name is held back; an adapter with another name is offered as usual.
  ASSERT_EQ(r.offered.size(), 1);
  EXPECT_EQ(r.offered[0].name, QStringLiteral("ttyUSB1"));

  r.watch->stop();
  r.plug(Usb("ttyUSB2"));
  // Closing a port normally starts the watch again, so opening and closing it here shows that
  // stop() outlasts that too.
  r.port.open();
  r.port.close();
  r.clock.advanceMs(5000);
  EXPECT_EQ(r.offered.size(), 1) << "stopped for good";
}

}  // namespace
