// The terminal pane's mouse selection and context menu: copy, save the session, the log file.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include "AppRig.h"
#include "InLanguage.h"
#include "Recorders.h"
#include "link/BoardPort.h"
#include "terminal/ui/TerminalPane.h"

namespace fk::test {
namespace {

// Drives a terminal pane with synthetic mouse events and by triggering menu entries found by their
// text, then compares the selection, the clipboard and the written files. Positions are given as
// rows and columns of the viewport and turned into pixels from the cell size. File boxes are
// answered from dialogs.files in order, an empty list standing for Cancel, and message boxes
// collect in dialogs.asked. After a change of selection or log state a new menu is made before its
// enabled entries are checked.
void Feed(TerminalPane& t, const QByteArray& bytes) {
  t.feedReceived(bytes.constData(), bytes.size());
}

// The middle of the cell at row and column of what the viewport shows.
QPoint CellCentre(const TerminalPane& t, int row, int col) {
  // With cells of 8 by 16 pixels, row 2 and column 3 give x = 3 * 8 + 4 = 28 and y = 2 * 16 + 8 =
  // 40.
  const QSize c = t.cellSize();
  return {col * c.width() + c.width() / 2, row * c.height() + c.height() / 2};
}
// The left border of that cell, a little inside it.
QPoint CellLeft(const TerminalPane& t, int row, int col) {
  // One pixel inside the cell: with a width of 8 the centre 28 goes back by 3 to 25, and the cell
  // starts at 24.
  return CellCentre(t, row, col) - QPoint(t.cellSize().width() / 2 - 1, 0);
}

void Mouse(TerminalPane& t, QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
  // Qt names no button as the cause of a move; the buttons that are down travel separately in
  // held.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(at), QPointF(t.viewport()->mapToGlobal(at)), button, held,
                Qt::NoModifier);
  // A scroll area gets its mouse events through the viewport, so they are sent there and not to
  // the pane.
  QCoreApplication::sendEvent(t.viewport(), &e);
}

void Drag(TerminalPane& t, QPoint from, QPoint to) {
  Mouse(t, QEvent::MouseButtonPress, from);
  Mouse(t, QEvent::MouseMove, (from + to) / 2);
  Mouse(t, QEvent::MouseMove, to);
  Mouse(t, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A pane showing "line 0" to "line 39", scrolled to the top of the scroll-back.
struct FortyLines {
  FortyLines() {
    t.resize(700, 300);
    // Forty line ends leave the cursor on an empty 41st line; with 16 lines scrolled off, 25 stay
    // on the screen.
    for (int i = 0; i < 40; ++i) Feed(t, "line " + QByteArray::number(i) + "\r\n");
    EXPECT_EQ(t.scrollbackCount(), 16u);
    // From here viewport row n shows "line n", which the rows used in the tests rely on.
    t.verticalScrollBar()->setValue(0);
  }
  TerminalPane t;
};

QColor PixelAt(TerminalPane& t, QPoint at) { return t.viewport()->grab().toImage().pixelColor(at); }

TEST(TerminalMenu, pressDragRelease_selectsAcrossLinesAndShowsTheCellsInverted) {
  FortyLines f;
  Drag(f.t, CellLeft(f.t, 2, 2), CellLeft(f.t, 5, 3));
  EXPECT_EQ(f.t.selectedText(), QStringLiteral("ne 2\nline 3\nline 4\nlin"));

  EXPECT_EQ(PixelAt(f.t, CellLeft(f.t, 3, 50)), QColor(Qt::white));  // blank, selected
  EXPECT_EQ(PixelAt(f.t, CellLeft(f.t, 6, 50)), QColor(Qt::black));
  EXPECT_EQ(PixelAt(f.t, CellLeft(f.t, 5, 10)), QColor(Qt::black));

  // A click without a drag marks nothing.
  Drag(f.t, CellCentre(f.t, 1, 1), CellCentre(f.t, 1, 1));
  EXPECT_TRUE(f.t.selectedText().isEmpty());
}

TEST(TerminalMenu, doubleClick_selectsTheWord) {
  TerminalPane t;
  t.resize(700, 300);
  Feed(t, "Port /dev/ttyUSB0 offen");
  // Column 9 is the second slash. The word runs from blank to blank, columns 5 to 16, so slashes
  // do not split it.
  Mouse(t, QEvent::MouseButtonPress, CellCentre(t, 0, 9));
  Mouse(t, QEvent::MouseButtonRelease, CellCentre(t, 0, 9), Qt::NoButton);
  // In Qt the double click event takes the place of the second press, after a full press and
  // release.
  Mouse(t, QEvent::MouseButtonDblClick, CellCentre(t, 0, 9));
  Mouse(t, QEvent::MouseButtonRelease, CellCentre(t, 0, 9), Qt::NoButton);
  EXPECT_EQ(t.selectedText(), QStringLiteral("/dev/ttyUSB0"));
}

// New text does not take the selection away; only its lines leaving the scroll-back or a
// cleared screen do.
TEST(TerminalMenu, selectionStaysOnItsTextUntilThatLeavesTheScrollback) {
  FortyLines f;
  Drag(f.t, CellLeft(f.t, 0, 0), CellLeft(f.t, 1, 80));
  ASSERT_EQ(f.t.selectedText(), QStringLiteral("line 0\nline 1"));
  // The number of lines that still fit: 16 are held, so kScrollbackLines - 16 more can scroll off
  // before the oldest is dropped.
  const int room = int(TerminalPane::kScrollbackLines - f.t.scrollbackCount());
  for (int i = 0; i < room; ++i) Feed(f.t, "more\r\n");
  EXPECT_EQ(f.t.selectedText(), QStringLiteral("line 0\nline 1"));
  Feed(f.t, "one more\r\n");
  EXPECT_TRUE(f.t.selectedText().isEmpty());

  Drag(f.t, CellLeft(f.t, 0, 0), CellLeft(f.t, 0, 4));
  ASSERT_FALSE(f.t.selectedText().isEmpty());
  f.t.clear();
  EXPECT_TRUE(f.t.selectedText().isEmpty());
}

QAction* Entry(QMenu& menu, const char* text) {
  for (QAction* a : menu.actions())
    if (a->text() == QString::fromUtf8(text)) return a;
  // Marks the test as failed but lets it go on; the idle action below spares the callers a null
  // check.
  ADD_FAILURE() << "no entry " << text;
  static QAction none;
  return &none;
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

TEST(TerminalMenu, copyCopyAllAndSaveSession) {
  FortyLines f;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  f.t.setDialogs(&dialogs);
  QClipboard* clipboard = QGuiApplication::clipboard();
  QString all;
  for (int i = 0; i < 40; ++i) all += QStringLiteral("line %1\n").arg(i);

  std::unique_ptr<QMenu> menu(f.t.makeContextMenu(nullptr));
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts, QStringList({"Kopieren", "Alles kopieren", "Sitzung speichern...",
                                "Protokoll starten...", "Protokoll beenden"}));
  EXPECT_FALSE(Entry(*menu, "Kopieren")->isEnabled()) << "nothing selected";
  EXPECT_FALSE(Entry(*menu, "Protokoll beenden")->isEnabled());
  Entry(*menu, "Alles kopieren")->trigger();
  EXPECT_EQ(clipboard->text(), all);

  Drag(f.t, CellLeft(f.t, 3, 0), CellLeft(f.t, 3, 6));
  menu.reset(f.t.makeContextMenu(nullptr));
  ASSERT_TRUE(Entry(*menu, "Kopieren")->isEnabled());
  Entry(*menu, "Kopieren")->trigger();
  EXPECT_EQ(clipboard->text(), QStringLiteral("line 3"));

  // One name for two triggers: the second finds the list empty, as if cancelled. The name has no
  // suffix, and the file is expected as sitzung.txt.
  dialogs.files << dir.filePath(QStringLiteral("sitzung"));
  Entry(*menu, "Sitzung speichern...")->trigger();
  EXPECT_EQ(dialogs.fileCaptions, QStringList({"Sitzung speichern..."}));
  EXPECT_EQ(QString::fromUtf8(Read(dir.filePath(QStringLiteral("sitzung.txt")))), all);
  EXPECT_TRUE(dialogs.asked.empty());

  // Cancelled: nothing written, nothing said.
  Entry(*menu, "Sitzung speichern...")->trigger();
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST(TerminalMenu, logStartsAndStopsFromTheMenu_aFileThatCannotBeMadeIsTold) {
  TerminalPane t;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  t.setDialogs(&dialogs);
  const QString path = dir.filePath(QStringLiteral("log.txt"));
  // The folder "gone" does not exist, so the first file cannot be made; the second name works.
  dialogs.files << dir.filePath(QStringLiteral("gone/log.txt")) << path;

  std::unique_ptr<QMenu> menu(t.makeContextMenu(nullptr));
  Entry(*menu, "Protokoll starten...")->trigger();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].caption, QStringLiteral("FEHLER"));
  EXPECT_TRUE(dialogs.asked[0].text.startsWith(dir.filePath(QStringLiteral("gone/log.txt"))));
  EXPECT_FALSE(t.screen().logging());

  Entry(*menu, "Protokoll starten...")->trigger();
  ASSERT_TRUE(t.screen().logging());
  menu.reset(t.makeContextMenu(nullptr));
  EXPECT_FALSE(Entry(*menu, "Protokoll starten...")->isEnabled());
  ASSERT_TRUE(Entry(*menu, "Protokoll beenden")->isEnabled());
  Feed(t, "hallo\r\n");
  Entry(*menu, "Protokoll beenden")->trigger();
  Feed(t, "danach\r\n");
  EXPECT_FALSE(t.screen().logging());
  const QByteArray logged = Read(path);
  // The text follows a time stamp and a blank. A single line end in the file shows that "danach",
  // fed after the stop, was left out.
  EXPECT_TRUE(logged.endsWith(" hallo\n")) << logged.toStdString();
  EXPECT_EQ(logged.count('\n'), 1);
}

// The adapter is pulled while the log runs: the log goes on and holds the tool's own words.
TEST(TerminalMenu, theLogSurvivesThePortGoingAway) {
  AppRig rig;
  rig.build();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("log.txt"));
  rig.startToTerminal();
  TerminalPane& t = rig.term();
  // A fixed clock makes the stamp known; 5 milliseconds come out as .005.
  t.screen().setLogClock([] { return QDateTime(QDate(2026, 12, 21), QTime(3, 0, 1, 5)); });
  rig.dialogs.files << path;
  std::unique_ptr<QMenu> menu(t.makeContextMenu(nullptr));
  Entry(*menu, "Protokoll starten...")->trigger();
  ASSERT_TRUE(t.screen().logging());

  // The colour codes must not reach the log, which holds plain "Steuer-Kern bereit".
  rig.line.deliver("Steuer-Kern \x1b[32mbereit\x1b[0m\r\n");
  rig.line.close();
  emit rig.line.closedByError(QStringLiteral("Input/output error"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(rig.windows->port.isOpen());
  t.writeText(QStringLiteral("noch da\n\r"));

  EXPECT_TRUE(t.screen().logging());
  // Read while the log is still running, so each line must have reached the file by now.
  const QString logged = QString::fromUtf8(Read(path));
  const QString stamp = QStringLiteral("2026-12-21 03:00:01.005 ");
  EXPECT_TRUE(logged.contains(stamp + "Steuer-Kern bereit\n")) << logged.toStdString();
  EXPECT_TRUE(logged.contains(stamp + "Schnittstelle verloren / port lost: Input/output error\n"))
      << logged.toStdString();
  EXPECT_TRUE(logged.endsWith(stamp + "noch da\n")) << logged.toStdString();
}

TEST(TerminalMenu, inEnglishTheMenuAndItsFileBoxReadInEnglish) {
  // Made first, so that pane, menu and boxes are created with the language in force.
  InLanguage english(Language::English);
  TerminalPane t;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  t.setDialogs(&dialogs);
  std::unique_ptr<QMenu> menu(t.makeContextMenu(nullptr));
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts, QStringList({"Copy", "Copy all", "Save session...", "Start log...", "Stop log"}));

  dialogs.files << dir.filePath(QStringLiteral("gone/log.txt"));
  Entry(*menu, "Start log...")->trigger();
  EXPECT_EQ(dialogs.fileCaptions, QStringList({"Start log..."}));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].caption, QStringLiteral("ERROR"));
}

}  // namespace
}  // namespace fk::test
