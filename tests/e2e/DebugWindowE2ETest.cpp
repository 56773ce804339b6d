// The tool's windows against the simulated board, in-process and in virtual time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "AppRig.h"
#include "Recorders.h"
#include "app/ComLed.h"
#include "app/Umain.h"
#include "app/WindowSet.h"
#include "core/Cp1252.h"
#include "core/VirtualClock.h"
#include "debug/DebugSession.h"
#include "debug/RemoteDisplay.h"
#include "debug/ui/ArrowKey.h"
#include "debug/ui/DotMatrixLine.h"
#include "debug/ui/RemoteDisplayPanel.h"
#include "debug/ui/Udebug.h"
#include "debug/ui/ValuePanel.h"
#include "sim/SimPortBackend.h"
#include "terminal/ui/TerminalPane.h"

using namespace fk;
using fk::test::child;

namespace {

// What the board's display shows, as the tool should show it.
QString BoardLine(const std::string& boardCodes) {
  QString s;
  for (char c : boardCodes) s += FromCp1252(RemoteDisplay::TranslateCode(std::uint8_t(c)));
  return s;
}

struct Tool {
  QTemporaryDir dir;
  VirtualClock clock;
  sim::SimPortBackend board{clock};
  test::ScriptedDialogs dialogs;
  QSettings store{dir.filePath("fk.ini"), QSettings::IniFormat};
  std::unique_ptr<WindowSet> windows;

  Tool() {
    QFile legend(dir.filePath("legend.txt"));
    legend.open(QIODevice::WriteOnly);
    legend.write("Nick\r\nRoll\r\nRampe\r\nRauschen\r\nKonstante\r\n");
    legend.close();
    start();
  }
  // The program's start (again, on the same folders).
  void start() {
    windows.reset();
    windows = std::make_unique<WindowSet>(board, clock, dialogs, store, QStringLiteral("SIM"));
    debug().session().setLegendPath(dir.filePath("legend.txt"));
    debug().setJournalFolder(journalFolder());
  }
  QString journalFolder() const { return dir.filePath("journal"); }
  ~Tool() { windows.reset(); }

  TFDebug& debug() { return *windows->FDebug; }
  QString value(int row) { return child<fk::ValuePanel>(debug(), "GroupBox3")->valueText(row); }
  QString name(int row) { return child<fk::ValuePanel>(debug(), "GroupBox3")->nameText(row); }
  QString line(int n) {
    return child<fk::RemoteDisplayPanel>(debug(), "PDisplay")->line(n)->text();
  }

  // Starts the program; inDebug runs inside the debug window, which it must close.
  void run(std::function<void()> inDebug) {
    fk::test::WhenShown(windows->FDebug, std::move(inDebug));
    windows->FMain->show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // Advances virtual time in ticks until done() holds; returns the milliseconds it took.
  int runUntil(const std::function<bool()>& done, int limitMs) {
    int ms = 0;
    while (!done() && ms < limitMs) {
      clock.advanceMs(10);
      ms += 10;
    }
    return ms;
  }
};

}  // namespace

TEST(DebugWindowWithBoard, showsValuesAndDisplayAndFollowsKeysUntilThePlugIsPulled) {
  Tool t;
  bool ran = false;
  t.run([&] {
    ran = true;
    // The board's constant channels arrive by name within a second.
    const int ms = t.runUntil([&] { return t.value(4) == QStringLiteral("1234"); }, 3000);
    EXPECT_LE(ms, 1000);
    EXPECT_EQ(t.name(4), QStringLiteral("Konstante"));
    EXPECT_EQ(t.name(5), QStringLiteral("Analog5"));
    EXPECT_EQ(t.value(5), QStringLiteral("-100"));
    EXPECT_EQ(t.value(10), QStringLiteral("32767"));
    EXPECT_EQ(t.value(11), QStringLiteral("-32768"));
    EXPECT_TRUE(child<fk::RemoteDisplayPanel>(t.debug(), "PDisplay")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(t.debug(), "FK_WriteParam")->isEnabled());

    t.runUntil([&] { return t.line(3) != QString(); }, 1000);
    const auto lines = t.board.board().displayLines();
    EXPECT_EQ(t.line(0), BoardLine(lines[0]));
    EXPECT_EQ(t.line(3), BoardLine(lines[3]));

    // The right-arrow key turns the board's page; its display follows.
    EXPECT_EQ(t.board.board().displayPage(), 0);
    QTest::mouseClick(child<fk::RemoteDisplayPanel>(t.debug(), "PDisplay")->key(1), Qt::LeftButton);
    t.runUntil([&] { return t.board.board().displayPage() == 1; }, 1000);
    EXPECT_EQ(t.board.board().displayPage(), 1);
    t.clock.advanceMs(500);
    EXPECT_EQ(t.line(0), BoardLine(t.board.board().displayLines()[0]));
    EXPECT_EQ(t.board.board().displayPage(), 1);  // one click, one page
    // Upper half: the board reports its page on channel 29.
    QTest::mouseClick(child<fk::ValuePanel>(t.debug(), "GroupBox3"), Qt::LeftButton, {},
                      child<fk::ValuePanel>(t.debug(), "GroupBox3")->rowRect(0).center());
    t.clock.advanceMs(200);
    EXPECT_EQ(t.name(13), QStringLiteral("Analog29"));
    EXPECT_EQ(t.value(13), QStringLiteral("1"));
    EXPECT_EQ(t.value(15), QStringLiteral("-1"));

    // Pulling the plug: "Keine Verbindung" after about 6.1 s.
    t.board.board().knobs().silent = true;
    const int lostMs =
        t.runUntil([&] { return t.line(2) == QStringLiteral("  Keine Verbindung  "); }, 10000);
    EXPECT_GE(lostMs, 5900);
    EXPECT_LE(lostMs, 6300);
    EXPECT_FALSE(child<fk::RemoteDisplayPanel>(t.debug(), "PDisplay")->isEnabled());

    // The board comes back: connected again without a second version request.
    t.board.board().knobs().silent = false;
    t.board.board().clearLogs();
    t.runUntil([&] { return child<fk::RemoteDisplayPanel>(t.debug(), "PDisplay")->isEnabled(); },
               2000);
    t.clock.advanceMs(1000);
    EXPECT_TRUE(child<fk::RemoteDisplayPanel>(t.debug(), "PDisplay")->isEnabled());
    EXPECT_EQ(t.board.board().inputLog().find("#av"), std::string::npos);
    child<QPushButton>(t.debug(), "BitBtn4")->click();
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(t.debug().TerminalRequested);
  EXPECT_TRUE(t.windows->FMain->isVisible());
  QFile legend(t.dir.filePath("legend.txt"));
  ASSERT_TRUE(legend.open(QIODevice::ReadOnly));
  EXPECT_TRUE(
      legend.readAll().startsWith("Nick\r\nRoll\r\nRampe\r\nRauschen\r\nKonstante\r\nAnalog5\r\n"));
}

TEST(DebugWindowWithBoard, incompatibleBoardIsWarnedAboutAndLeftAlone) {
  Tool t;
  t.board.board().knobs().compatibility = 5;
  t.board.board().knobs().versionMajor = 1;
  t.board.board().knobs().versionMinor = 5;
  t.run([&] {
    t.runUntil([&] { return !t.dialogs.asked.empty(); }, 2000);
    ASSERT_EQ(t.dialogs.asked.size(), 1u);
    EXPECT_EQ(t.dialogs.asked[0].caption, QStringLiteral("WARNUNG"));
    EXPECT_EQ(t.dialogs.asked[0].text,
              QStringLiteral(
                  "Steuer-Kern V1.05 ist NICHT kompatibel zum Flugkreisel-Tool ! (PC:6 != uC:5)"));
    t.clock.advanceMs(100);
    t.board.board().clearLogs();
    t.clock.advanceMs(10000);
    EXPECT_TRUE(t.board.board().inputLog().empty());
    EXPECT_FALSE(child<QPushButton>(t.debug(), "FK_WriteParam")->isEnabled());
    child<QPushButton>(t.debug(), "BitBtn5")->click();  // Exit ends the program
  });
  EXPECT_FALSE(t.windows->FMain->isVisible());
}

// Noise on the line: bad frames are dropped, only the board's own values are ever shown, and
// the polling goes on through it and after it.
TEST(DebugWindowWithBoard, noisyLineShowsOnlyGoodValuesAndPollingGoesOn) {
  Tool t;
  t.run([&] {
    t.runUntil([&] { return t.value(4) == QStringLiteral("1234"); }, 3000);
    ASSERT_EQ(t.value(4), QStringLiteral("1234"));
    t.board.board().knobs().noiseRate = 0.002;
    int wrong = 0;
    for (int ms = 0; ms < 30000; ms += 10) {
      t.clock.advanceMs(10);
      if (t.value(4) != QStringLiteral("1234") || t.value(10) != QStringLiteral("32767")) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(child<fk::RemoteDisplayPanel>(t.debug(), "PDisplay")
                    ->isEnabled());  // never "Keine Verbindung" for a few bad frames
    t.board.board().knobs().noiseRate = 0;
    t.board.board().clearLogs();
    t.clock.advanceMs(1000);
    EXPECT_NE(t.board.board().outputLog().find("#aD"), std::string::npos);  // still polled
    EXPECT_TRUE(t.dialogs.asked.empty());
    child<QPushButton>(t.debug(), "BitBtn4")->click();
  });
}

// The adapter pulled while polling: "Keine Verbindung", no box per request, and the reason in
// the terminal once the debug window closes (its clearing used to wipe it).
TEST(DebugWindowWithBoard, portLostWhilePollingIsNamedOnceWhenTheDebugWindowCloses) {
  Tool t;
  t.run([&] {
    t.runUntil([&] { return t.value(4) == QStringLiteral("1234"); }, 3000);
    t.board.board().knobs().loseAfterBytes = t.board.bytesWritten() + 20;
    t.clock.advanceMs(10000);
    EXPECT_TRUE(t.dialogs.asked.empty());  // no box per failed request
    EXPECT_FALSE(t.board.isOpen());
    EXPECT_FALSE(child<fk::RemoteDisplayPanel>(t.debug(), "PDisplay")->isEnabled());
    EXPECT_EQ(t.line(2), QStringLiteral("  Keine Verbindung  "));
    child<QPushButton>(t.debug(), "BitBtn4")->click();
  });
  EXPECT_TRUE(t.windows->FMain->isVisible());
  // The terminal names the reason, once.
  t.clock.advanceMs(200);
  QCoreApplication::processEvents();
  int told = 0;
  QString all;
  for (int row = 0; row < 25; ++row) {
    const QString text = child<fk::TerminalPane>(*t.windows->FMain, "ComTerminal1")->rowText(row);
    all += text + QLatin1Char('\n');
    if (text.contains(QStringLiteral("Schnittstelle verloren / port lost: Das Gerät wurde entfernt")))
      ++told;
  }
  EXPECT_EQ(told, 1) << all.toStdString();
}

// Pulled and back while the debug window polls: its watchdog reopens the port, and the
// terminal, once the window closes, says both in plain words, not only the loss under a lit LED.
TEST(DebugWindowWithBoard, portLostAndBackWhilePollingIsToldAsBothWhenTheDebugWindowCloses) {
  Tool t;
  t.run([&] {
    t.runUntil([&] { return t.value(4) == QStringLiteral("1234"); }, 3000);
    t.board.board().knobs().loseAfterBytes = t.board.bytesWritten() + 20;
    t.runUntil([&] { return !t.board.isOpen(); }, 5000);
    ASSERT_FALSE(t.board.isOpen());
    t.board.board().knobs().loseAfterBytes = -1;  // plugged in again
    t.runUntil([&] { return t.board.isOpen() && t.value(4) == QStringLiteral("1234"); }, 10000);
    ASSERT_TRUE(t.board.isOpen());
    child<QPushButton>(t.debug(), "BitBtn4")->click();
  });
  t.clock.advanceMs(200);
  QCoreApplication::processEvents();
  QStringList rows;
  for (int row = 0; row < 25; ++row)
    rows << child<fk::TerminalPane>(*t.windows->FMain, "ComTerminal1")->rowText(row).trimmed();
  // Long lines wrap at 80 columns.
  const QString all = rows.join(QString());
  const qsizetype lost = all.indexOf(QStringLiteral(
      "Schnittstelle verloren / port lost: Das Gerät wurde entfernt / the device was removed"));
  ASSERT_GE(lost, 0) << rows.join(u'\n').toStdString();
  EXPECT_GT(all.indexOf(QStringLiteral("Schnittstelle wieder geöffnet / port reopened: SIM")), lost)
      << rows.join(u'\n').toStdString();
  EXPECT_TRUE(child<fk::ComLed>(*t.windows->FMain, "ComLed1")->isLit());
}

// A board that floods the line far beyond 57600 baud: each burst fills the receive queue past
// 80 % and is thrown away unread, without a message, while the board's own values go on being
// shown and polled.
TEST(DebugWindowWithBoard, floodedReceiveQueueIsPurgedWithoutAMessageAndPollingGoesOn) {
  Tool t;
  t.run([&] {
    t.runUntil([&] { return t.value(4) == QStringLiteral("1234"); }, 3000);
    ASSERT_EQ(t.value(4), QStringLiteral("1234"));
    t.board.board().knobs().floodRate = 600000;  // 60,000 bytes a burst: 93 % of the queue
    int wrong = 0;
    QSet<QString> ramp;  // the moving channel: fresh values keep coming
    for (int ms = 0; ms < 10000; ms += 10) {
      t.clock.advanceMs(10);
      if (t.value(4) != QStringLiteral("1234") || t.value(10) != QStringLiteral("32767")) ++wrong;
      ramp.insert(t.value(2));
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(ramp.size(), 20);
    EXPECT_GE(t.board.bytesPurged(), 99 * 60000);  // every burst, unread
    EXPECT_TRUE(child<fk::RemoteDisplayPanel>(t.debug(), "PDisplay")->isEnabled());
    EXPECT_TRUE(t.dialogs.asked.empty());
    t.board.board().clearLogs();
    t.clock.advanceMs(1000);
    EXPECT_NE(t.board.board().outputLog().find("#aD"), std::string::npos);  // still polled
    child<QPushButton>(t.debug(), "BitBtn4")->click();
  });
  EXPECT_TRUE(t.dialogs.asked.empty());
}

// In the terminal: a flood the queue holds is shown as text; one past 80 % of the queue is
// thrown away before anything reads it, so none of it appears.
TEST(DebugWindowWithBoard, terminalShowsAFloodTheQueueHoldsAndNothingOfOnePast80Percent) {
  for (const std::int64_t rate : {20000, 600000}) {
    SCOPED_TRACE(rate);
    Tool t;
    t.board.board().knobs().floodRate = rate;
    t.run([&] {
      t.runUntil([&] { return t.value(4) == QStringLiteral("1234"); }, 3000);
      child<QPushButton>(t.debug(), "BitBtn4")->click();
    });
    t.clock.advanceMs(1000);
    QCoreApplication::processEvents();
    QString all;
    for (int row = 0; row < 25; ++row)
      all += child<fk::TerminalPane>(*t.windows->FMain, "ComTerminal1")->rowText(row);
    const bool past80 = rate * 100 / 1000 >= sim::SimPortBackend::kReceiveQueueSize * 8 / 10;
    EXPECT_EQ(all.contains(QStringLiteral("Ueberlauf")), !past80) << all.toStdString();
    EXPECT_EQ(t.board.bytesPurged() > 0, past80);
    EXPECT_TRUE(t.dialogs.asked.empty());
  }
}

TEST(DebugWindowWithBoard, aRecordingKeepsOneJournalOverTheTerminalFinishedWhenTheProgramEnds) {
  Tool t;
  t.run([&] {
    t.runUntil([&] { return child<QPushButton>(t.debug(), "FK_WriteParam")->isEnabled(); }, 2000);
    child<QPushButton>(t.debug(), "BStart")->click();
    t.clock.advanceMs(2000);
    child<QPushButton>(t.debug(), "BitBtn4")->click();  // to the terminal; the scope records on
  });
  const QStringList atTerminal = QDir(t.journalFolder()).entryList(QDir::Files);
  ASSERT_EQ(atTerminal.size(), 1);
  EXPECT_FALSE(atTerminal[0].contains(QStringLiteral(".open")));

  fk::test::WhenShown(t.windows->FDebug, [&] {
    t.clock.advanceMs(2000);
    child<QPushButton>(t.debug(), "BitBtn5")->click();  // Exit ends the program
  });
  child<QPushButton>(*t.windows->FMain, "BDebug")->click();
  const std::int64_t samples = t.debug().session().scope().sampleCount();
  EXPECT_GE(samples, 30);
  EXPECT_EQ(QDir(t.journalFolder()).entryList(QDir::Files), atTerminal);
  QFile journal(QDir(t.journalFolder()).filePath(atTerminal[0]));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  EXPECT_EQ(journal.readAll().count('\n'), samples + 1);

  // The next start asks nothing.
  t.start();
  t.dialogs.asked.clear();
  t.run([&] {
    QCoreApplication::processEvents();
    child<QPushButton>(t.debug(), "BitBtn5")->click();
  });
  EXPECT_TRUE(t.dialogs.asked.empty());
}
