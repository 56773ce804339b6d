// The start-up course: banner, the debug window opening by itself, and the ways out of it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "AppRig.h"
#include "FkVersion.h"
#include "app/ComLed.h"
#include "link/BoardPort.h"
#include "settings/ui/Ufk_config.h"

namespace fk::test {
namespace {

// Follows the program from its first show through the debug window to the terminal or to its end,
// and checks titles, screen, port and keys on the way. The callback given to start() or
// WhenShown() runs while the debug window is up; it must leave that window, because the call that
// opened it returns only then. Watchers and signal spies are therefore set up before the step that
// opens the window. Flags such as shown are checked afterwards to prove that the callback ran.
const QString kBanner = QStringLiteral("---== www.flugkreisel-tool.example ==---");
const QColor kGreen(0, 255, 0);
const QColor kWhite(255, 255, 255);

// A title as the window system shows it: Qt appends a display name set for the program to
// every title that does not end with it.
std::string ShownTitle(const QWidget& window) {
  const QString title = window.windowTitle();
  const QString name = QGuiApplication::applicationDisplayName();
  // Qt returns the application name when no display name was set, so equal names count as nothing
  // to append. Otherwise title A and name B give A, a dash and B.
  if (name == QCoreApplication::applicationName() || title.endsWith(name))
    return title.toStdString();
  return (title + QStringLiteral(" \u2014 ") + name).toStdString();
}

TEST(Startup, eachWindowShowsItsOneTitleAndTheErrorBoxNamesTheProgram) {
  const std::string title = "Flugkreisel-Tool V" FK_VERSION " - Service für Steuer-Kern";
  AppRig rig;
  rig.build();
  bool shown = false;
  rig.start([&] {
    shown = true;
    EXPECT_EQ(ShownTitle(rig.main()), title);
    EXPECT_EQ(ShownTitle(rig.debug()), title);
    EXPECT_EQ(ShownTitle(*rig.windows->FFK_Config), "Flugkreisel Parametereinstellungen");
    child<QPushButton>(rig.debug(), "BitBtn4")->click();
  });
  EXPECT_TRUE(shown);

  AppRig failing;
  failing.line.failOpen = true;
  failing.build();
  failing.start([&] { child<QPushButton>(failing.debug(), "BitBtn4")->click(); });
  // Removes a watcher still waiting for a window that did not come up, since its callback refers
  // to failing.
  DropPendingWatchers();
  ASSERT_EQ(failing.dialogs.asked.size(), 1u);  // "Debug..." could not open the port
  EXPECT_EQ(failing.dialogs.asked[0].caption, QStringLiteral("Flugkreisel Tool"));
}

TEST(Startup, firstShow_writesGreenBannerOpensPortAndOpensDebugWindowByItself) {
  AppRig rig;
  rig.build();
  bool shown = false;
  rig.start([&] {
    shown = true;
    EXPECT_TRUE(rig.windows->port.isOpen());
    // Exactly one open: the debug window must not open the port a second time after the first show
    // has done so.
    EXPECT_EQ(rig.line.opens, 1);
    EXPECT_EQ(rig.term().rowText(0), kBanner);
    EXPECT_EQ(rig.term().foregroundAt(0, 0), kGreen);
    EXPECT_TRUE(child<fk::ComLed>(rig.main(), "ComLed1")->isLit());
    EXPECT_EQ(rig.debug().windowTitle(), rig.main().windowTitle());
    EXPECT_TRUE(rig.debug().isModal());
    EXPECT_FALSE(rig.debug().TerminalRequested);
    child<QPushButton>(rig.debug(), "BitBtn4")->click();
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(rig.main().windowTitle().startsWith(QStringLiteral("Flugkreisel-Tool V" FK_VERSION)));
  EXPECT_FALSE(rig.main().FirstPaint);
  // 25 pixels lower than designed; wider only as far as the row of controls needs.
  EXPECT_EQ(rig.main().size(), QSize(std::max(749, rig.main().minimumSizeHint().width()), 521 + 25));
}

TEST(Startup, terminalButton_leavesOnlyGreenDebugModeOffAndLaterBytesBelowIt) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();

  EXPECT_TRUE(rig.debug().TerminalRequested);
  EXPECT_FALSE(rig.debug().isVisible());
  EXPECT_TRUE(rig.main().isVisible());
  TerminalPane& t = rig.term();
  EXPECT_EQ(t.rowText(0), QStringLiteral("Debug-Mode aus."));
  // The message has 15 characters, columns 0 to 14.
  for (int col = 0; col < 15; ++col) EXPECT_EQ(t.foregroundAt(0, col), kGreen) << col;
  for (int row = 1; row < TerminalPane::kRows; ++row) EXPECT_TRUE(t.rowText(row).isEmpty()) << row;
  // The banner has been cleared away, not scrolled off: nothing of it is left in the scroll-back.
  EXPECT_EQ(t.scrollbackCount(), 0u);

  // Landing in row 1 shows that the message before it ended its line; white is the colour of bytes
  // from the board.
  rig.line.deliver("#aG==Dl\r");
  EXPECT_EQ(t.rowText(1), QStringLiteral("#aG==Dl"));
  EXPECT_EQ(t.foregroundAt(1, 0), kWhite);
}

TEST(Startup, laterPaintsAndShows_repeatNeitherBannerNorDebugWindow) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  // A mark in row 1: a cleared screen or a second banner would take it away.
  rig.line.deliver("x");

  int reopened = 0;
  // The callback also leaves the window, so a wrong reopening is counted and does not block the
  // test in a modal loop.
  WhenShown(&rig.debug(), [&] {
    ++reopened;
    child<QPushButton>(rig.debug(), "BitBtn4")->click();
  });
  rig.main().repaint();
  rig.main().hide();
  rig.main().show();
  rig.main().update();
  // update() only queues a paint, so the events must run before the count means anything.
  Pump();
  DropPendingWatchers();

  EXPECT_EQ(reopened, 0);
  EXPECT_EQ(rig.term().rowText(0), QStringLiteral("Debug-Mode aus."));
  EXPECT_EQ(rig.term().rowText(1), QStringLiteral("x"));
  EXPECT_EQ(rig.line.opens, 1);
}

// How the debug window is left decides whether the program goes on.
struct WayOut {
  const char* name;
  // Called while the debug window is up, and has to leave it by a way other than the terminal
  // button.
  std::function<void(TFDebug&)> leave;
};
// Test output names the case, not its bytes.
inline void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }

class LeavingDebug : public ::testing::TestWithParam<WayOut> {};

TEST_P(LeavingDebug, anyWayButTerminal_endsProgramAndReleasesPort) {
  AppRig rig;
  rig.build();
  QSignalSpy closed(&rig.main(), &TFMain::closed);
  rig.start([&] { GetParam().leave(rig.debug()); });

  EXPECT_FALSE(rig.debug().TerminalRequested);
  EXPECT_FALSE(rig.debug().isVisible());
  EXPECT_FALSE(rig.main().isVisible());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(rig.windows->port.isOpen());
  EXPECT_GE(rig.line.purges, 1);
  EXPECT_FALSE(rig.windows->port.linked());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingDebug,
    ::testing::Values(WayOut{"Exit", [](TFDebug& d) { child<QPushButton>(d, "BitBtn5")->click(); }},
                      WayOut{"CloseBox", [](TFDebug& d) { d.close(); }},
                      // Escape is no way out; the close box after it still is.
                      WayOut{"CloseBoxAfterEscape",
                             [](TFDebug& d) {
                               QTest::keyClick(&d, Qt::Key_Escape);
                               d.close();
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, debugAgainFromTerminal_startsClearedAndItsCloseBoxEndsProgram) {
  AppRig rig;
  rig.build();
  QSignalSpy closed(&rig.main(), &TFMain::closed);
  rig.startToTerminal();
  // A zero here makes sure that the one counted below comes from the second visit to the debug
  // window.
  ASSERT_EQ(closed.count(), 0);

  bool shown = false;
  WhenShown(&rig.debug(), [&] {
    shown = true;
    // The first visit left this flag true, so it must be reset by the time the window opens again.
    EXPECT_FALSE(rig.debug().TerminalRequested);
    rig.debug().close();
  });
  child<QPushButton>(rig.main(), "BDebug")->click();
  EXPECT_TRUE(shown);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(rig.main().isVisible());
}

TEST(Startup, mainCloseBox_purgesAndClosesPortAndSavesSettings) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  rig.line.deliver("pending");
  // Earlier steps may have purged already, so only the increase over this count is checked.
  const int purgesBefore = rig.line.purges;
  rig.main().close();

  EXPECT_GT(rig.line.purges, purgesBefore);
  EXPECT_FALSE(rig.windows->port.isOpen());
  EXPECT_FALSE(rig.windows->port.terminalAttached());
  EXPECT_FALSE(rig.windows->port.receiverAttached());
  EXPECT_TRUE(rig.stored()->contains(QStringLiteral("Setup/ComPort1.Port")));
}

TEST(Startup, enterKey_pressesUpdateButtonUnlessTheFocusedControlTakesIt) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  QSignalSpy update(child<QPushButton>(rig.main(), "Button2"), &QPushButton::clicked);
  // Drops what start-up may have sent, so the bytes compared below come from the key alone.
  rig.line.written.clear();

  QTest::keyClick(&rig.term(), Qt::Key_Return);  // the terminal sends it to the board
  EXPECT_EQ(update.count(), 0);
  EXPECT_EQ(rig.line.written, QByteArray("\r"));

  // Sent to the window itself, with no control in between, the key presses the update button.
  QTest::keyClick(&rig.main(), Qt::Key_Return);
  EXPECT_EQ(update.count(), 1);

  QSignalSpy debugButton(child<QPushButton>(rig.main(), "BDebug"), &QPushButton::clicked);
  // The button opens the modal debug window, and keyClick() returns only after this watcher has
  // left it.
  WhenShown(&rig.debug(), [&] { child<QPushButton>(rig.debug(), "BitBtn4")->click(); });
  QTest::keyClick(child<QPushButton>(rig.main(), "BDebug"),
                  Qt::Key_Return);  // a focused button takes Enter itself
  EXPECT_EQ(debugButton.count(), 1);
  EXPECT_EQ(update.count(), 1);
}

TEST(Startup, typedKeys_reachTheBoardOnlyWhileThePaneIsAttached) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  rig.line.written.clear();
  QTest::keyClicks(&rig.term(), QStringLiteral("ab"));
  EXPECT_EQ(rig.line.written, QByteArray("ab"));

  // A bootloader connection has detached the pane; its dialogue must not get keystrokes.
  rig.windows->port.attachReceiver(false);
  // With the pane detached the keys are dropped without a message: the written bytes stay "ab" and
  // no box appears.
  rig.windows->port.attachTerminal(false);
  QTest::keyClicks(&rig.term(), QStringLiteral("x\r"));
  EXPECT_EQ(rig.line.written, QByteArray("ab"));
  EXPECT_TRUE(rig.dialogs.asked.empty());
}

TEST(Startup, typedKeyThatCannotBeWritten_closesPortAndSaysSoOnce) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  // The limit is the number of writes done so far, so the very next one fails. Typing a closes the
  // port; b then meets a closed port and must not bring a second box.
  rig.line.failWritesAfter = rig.line.writes;
  QTest::keyClicks(&rig.term(), QStringLiteral("ab"));

  EXPECT_FALSE(rig.windows->port.isOpen());
  EXPECT_FALSE(child<fk::ComLed>(rig.main(), "ComLed1")->isLit());
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].icon, DlgIcon::Error);
  EXPECT_EQ(rig.dialogs.asked[0].text,
            QStringLiteral("Es trat ein Fehler beim Schreiben auf dem Comport auf. "
                           "Schnittstelle deaktivert!"));
}

}  // namespace
}  // namespace fk::test
