// The main window's port rules without the window.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "FakePort.h"
#include "Recorders.h"
#include "app/MainSession.h"
#include "core/VirtualClock.h"
#include "link/BoardConnection.h"

namespace fk::test {
namespace {

// Drives a MainSession over a fake serial line, a virtual clock and recording dialogs and
// terminal, so a port action is judged by what reached the line, which boxes were asked and which
// coloured text was written. Each test builds a fresh Rig and calls the session directly, in the
// place of a window. The members depend on their order: the connection is built from the four
// fakes, the session from the connection's services, and the spy listens to the finished session.
struct Rig {
  FakePort line;
  VirtualClock clock;
  ScriptedDialogs dialogs;
  RecordingTerminal terminal;
  BoardConnection connection{line, clock, dialogs, terminal};
  BoardPort& port = connection.port();
  MainSession session{connection.services(), QStringLiteral("Flugkreisel Tool")};
  QSignalSpy led{&session, &MainSession::portOpenChanged};

  Rig() { port.setPortName(QStringLiteral("ttyUSB0")); }
  // Detaching both links is what the session sees while a bootloader owns the port; attaching the
  // terminal again is enough to end that state.
  void bootloaderTakesThePort() {
    port.attachReceiver(false);
    port.attachTerminal(false);
  }
};

TEST(MainSession, firstShowOpensThePortOrSaysWhyInRed_thenTheBanner) {
  Rig open;
  open.session.openAtFirstShow(false, QStringLiteral("www.x"));
  EXPECT_TRUE(open.line.isOpen());
  EXPECT_EQ(open.led.count(), 1);
  EXPECT_EQ(Tagged(open.terminal), QStringLiteral("<G>---== www.x ==---</G>"));

  Rig failing;
  // At the first show the reason goes to the terminal in red and no box is asked; the banner
  // follows all the same.
  failing.line.failOpen = true;
  failing.session.openAtFirstShow(false, QStringLiteral("www.x"));
  EXPECT_EQ(Tagged(failing.terminal),
            QStringLiteral("<R>\n\rFEHLER: Konnte COM-Port nicht öffnen !\n\rno such port\n\r</R>"
                           "<G>---== www.x ==---</G>"));
  EXPECT_TRUE(failing.dialogs.asked.empty());

  // With true as first argument the session does not even try to open: the count of openings stays
  // 0.
  Rig kept;
  kept.session.openAtFirstShow(true, QStringLiteral("www.x"));
  EXPECT_EQ(kept.line.opens, 0);
}

// Once per opening, in the terminal the user reads: one opened under the debug window (or
// just before it, at the first show) is told after "Debug-Mode aus.".
TEST(MainSession, aUsbAdapterIsToldOncePerOpeningWhereTheTerminalIsInView) {
  Rig r;
  r.line.adapterFound.description = QStringLiteral("FT232R USB UART");
  // The vendor id appears in the note as four hex digits with the leading zero, 0403.
  r.line.adapterFound.vendorId = 0x0403;
  r.line.adapterFound.latency = LowLatency::State::Lowered;
  const auto note = [](const char* port) {
    return QStringLiteral(
               "<G>\n\rUSB-Adapter %1: FT232R USB UART (0403) - niedrige Latenz / low latency\n\r</G>")
        .arg(QLatin1String(port));
  };
  const QString debugOff = QStringLiteral("<G>Debug-Mode aus.\n\r</G>");
  // Green pieces one after the other show as one.
  const auto shown = [&r] { return Tagged(r.terminal).toStdString(); };
  // Applied to the expected text only: debugOff + note gives "...</G><G>...", and dropping that
  // inner pair leaves one green piece, as the terminal shows it.
  const auto green = [](QString s) {
    return s.replace(QStringLiteral("</G><G>"), QString()).toStdString();
  };

  // The port opens here, yet only the banner appears: the adapter's note is held back until the
  // debug mode ends.
  r.session.openAtFirstShow(false, QStringLiteral("www.x"));
  EXPECT_EQ(shown(), green(QStringLiteral("<G>---== www.x ==---</G>")));
  ASSERT_TRUE(r.session.startDebug());
  r.session.debugEnded();
  EXPECT_EQ(shown(), green(debugOff + note("ttyUSB0")));
  ASSERT_TRUE(r.session.startDebug());
  r.session.debugEnded();
  EXPECT_EQ(shown(), green(debugOff)) << "the same opening is not told again";

  // Closing and opening again counts as a new opening, and with the terminal in view its note
  // comes at once.
  r.session.toggleConnection();
  r.session.toggleConnection();
  EXPECT_EQ(shown(), green(debugOff + note("ttyUSB0")));
  // A new name on an open port opens it again under that name, so a second note is added behind
  // the first.
  r.session.usePort(QStringLiteral("ttyUSB1"));
  EXPECT_EQ(shown(), green(debugOff + note("ttyUSB0") + note("ttyUSB1")));

  // This toggle closes the port, so the opening that follows is the one made by startDebug.
  r.terminal.clear();
  r.session.toggleConnection();
  ASSERT_TRUE(r.session.startDebug());  // opens the port under the debug window
  EXPECT_EQ(shown(), green(QString()));
  r.session.debugEnded();
  EXPECT_EQ(shown(), green(debugOff + note("ttyUSB1")));

  // Without adapter data a fresh opening adds no note, and the text stays as it was.
  r.line.adapterFound = {};  // a pseudo-terminal, a built-in UART
  r.session.toggleConnection();
  r.session.toggleConnection();
  EXPECT_EQ(shown(), green(debugOff + note("ttyUSB1")));
}

TEST(MainSession, typedCharactersGoOutUnchanged_aFailedWriteClosesAndWarnsOnce) {
  Rig r;
  ASSERT_TRUE(r.session.connectTerminal());
  r.session.sendTyped("a\r");
  EXPECT_EQ(r.line.written, QByteArray("a\r"));

  // While the bootloader has the port a typed character is dropped, not kept for later: "x" never
  // reaches the line.
  r.bootloaderTakesThePort();
  r.session.sendTyped("x");
  EXPECT_EQ(r.line.written, QByteArray("a\r"));
  r.port.attachTerminal(true);

  // The limit is set to the writes already made, so the very next one, "b", fails. It closes the
  // port, and "c" then finds it closed and asks no second box.
  r.line.failWritesAfter = r.line.writes;
  r.session.sendTyped("b");
  r.session.sendTyped("c");
  EXPECT_FALSE(r.session.portOpen());
  EXPECT_EQ(r.led.takeLast().at(0).toBool(), false);
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("Flugkreisel Tool"));
  EXPECT_EQ(r.dialogs.asked[0].text,
            QStringLiteral("Es trat ein Fehler beim Schreiben auf dem Comport auf. "
                           "Schnittstelle deaktivert!"));
}

TEST(MainSession, ledClickTogglesLeavesABootloaderConnectionAloneAndReportsFailures) {
  Rig r;
  r.session.toggleConnection();
  EXPECT_TRUE(r.line.isOpen());
  r.session.toggleConnection();
  EXPECT_FALSE(r.line.isOpen());

  r.bootloaderTakesThePort();
  r.session.toggleConnection();
  EXPECT_FALSE(r.line.isOpen());
  // The terminal link alone makes the click work again; the receiver is still detached.
  r.port.attachTerminal(true);

  // Unlike at the first show, a failed opening by click is reported in a box, with the bare reason
  // as its text.
  r.line.failOpen = true;
  r.session.toggleConnection();
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].text, QStringLiteral("no such port"));
}

TEST(MainSession, newPortNameIsShownBeforeTheBoxAboutIt) {
  Rig r;
  ASSERT_TRUE(r.session.connectTerminal());
  r.line.failOpen = true;
  // 99 is no count this test can reach, so the check for 0 also fails if the signal never comes.
  std::size_t boxesWhenShown = 99;
  QObject::connect(&r.session, &MainSession::portNameChanged, [&](const QString& name) {
    EXPECT_EQ(name, QStringLiteral("ttyS0"));
    boxesWhenShown = r.dialogs.asked.size();
  });
  // The port is open, so the new name leads to another opening, which fails and asks the box. The
  // name must have been announced by then, or the box would speak of a port the user does not see
  // yet.
  r.session.usePort(QStringLiteral("ttyS0"));
  EXPECT_EQ(boxesWhenShown, 0u);
  EXPECT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_FALSE(r.session.portOpen());
}

TEST(MainSession, aTypedNameConfirmedOpensTheClosedPortOrSaysWhyAndLeavesABootloaderAlone) {
  Rig r;
  EXPECT_EQ(r.session.portStateText(), QStringLiteral("ttyUSB0 geschlossen"));
  r.session.openTypedPort(QStringLiteral("/dev/pts/4"));
  EXPECT_TRUE(r.line.isOpen());
  EXPECT_EQ(r.line.openedName, QStringLiteral("/dev/pts/4"));
  EXPECT_EQ(r.session.portStateText(), QStringLiteral("/dev/pts/4 geöffnet"));
  // Confirming the same name again must not close and reopen a running connection: the count stays
  // at 1.
  r.session.openTypedPort(QStringLiteral("/dev/pts/4"));  // already open: stays so
  EXPECT_EQ(r.line.opens, 1);
  EXPECT_TRUE(r.dialogs.asked.empty());

  Rig failing;
  failing.line.failOpen = true;
  failing.session.openTypedPort(QStringLiteral("ttyUSB7"));
  EXPECT_FALSE(failing.line.isOpen());
  ASSERT_EQ(failing.dialogs.asked.size(), 1u);
  EXPECT_EQ(failing.dialogs.asked[0].caption, QStringLiteral("Flugkreisel Tool"));
  EXPECT_EQ(failing.dialogs.asked[0].text, QStringLiteral("no such port"));

  Rig boot;
  boot.bootloaderTakesThePort();
  // The name is refused as well as the opening, so the port in use by the bootloader keeps its
  // name.
  boot.session.openTypedPort(QStringLiteral("ttyUSB1"));
  EXPECT_EQ(boot.line.opens, 0);
  EXPECT_EQ(boot.port.portName(), QStringLiteral("ttyUSB0"));
}

TEST(MainSession, anOfferedAdapterBecomesThePortNameAndIsToldInOneGreenLineWithoutOpening) {
  Rig r;
  QSignalSpy named{&r.session, &MainSession::portNameChanged};
  PortEntry adapter;
  adapter.name = QStringLiteral("ttyUSB1");
  adapter.description = QStringLiteral("FT232R USB UART");
  adapter.manufacturer = QStringLiteral("FTDI");
  adapter.serialNumber = QStringLiteral("A50285BI");
  adapter.vendorId = 0x0403;
  // The offer only prepares the port: the name changes and is announced once, but opening is left
  // to the user.
  r.session.offerAdapter(adapter);
  EXPECT_EQ(r.port.portName(), QStringLiteral("ttyUSB1"));
  ASSERT_EQ(named.count(), 1);
  EXPECT_EQ(named[0][0].toString(), QStringLiteral("ttyUSB1"));
  EXPECT_EQ(r.line.opens, 0);
  EXPECT_EQ(Tagged(r.terminal),
            QStringLiteral(
                "<G>\n\rUSB-Adapter angesteckt / adapter plugged in: ttyUSB1 - FT232R USB "
                "UART, FTDI, SN A50285BI (\"Verbinden\" öffnet ihn / opens it)\n\r</G>"));

  // An open port is the user's choice: an offer then changes nothing.
  Rig open;
  // Opened on the port itself, past the session, so the terminal is still empty and a piece in it
  // could only come from the offer.
  open.port.open();
  open.session.offerAdapter(adapter);
  EXPECT_EQ(open.port.portName(), QStringLiteral("ttyUSB0"));
  EXPECT_TRUE(open.terminal.pieces.empty());
}

TEST(MainSession, releasingThePortEmptiesBothQueuesClosesAndDetaches) {
  Rig r;
  ASSERT_TRUE(r.session.connectTerminal());
  // The purge is counted on the fake line, since the queues it empties have no other trace here.
  r.session.releasePort();
  EXPECT_EQ(r.line.purges, 1);
  EXPECT_FALSE(r.line.isOpen());
  EXPECT_FALSE(r.port.linked());
}

}  // namespace
}  // namespace fk::test
