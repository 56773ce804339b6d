// Marked text and the whole session as text: what "Kopieren", "Alles kopieren" and
// "Sitzung speichern..." give.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "FileSizeLimit.h"
#include "Recorders.h"
#include "terminal/SessionFile.h"
#include "terminal/TerminalScreen.h"
#include "terminal/TerminalSelection.h"

namespace fk::test {
namespace {

using Border = TerminalSelection::Border;

// Received bytes wait in a queue until they are drained; draining here lets a test read cells and
// text right after the call.
void Feed(TerminalScreen& s, const QByteArray& bytes) {
  s.feedReceived(bytes.constData(), bytes.size());
  s.drainAll();
}

// "line 0" to "line 39": 16 lines in the scroll-back, "line 16" on the screen's top row.
void FortyLines(TerminalScreen& s) {
  // The last line break leaves the cursor on an empty 41st line, which takes one of the 25 rows:
  // 41 - 25 = 16 lines have scrolled off.
  for (int i = 0; i < 40; ++i) Feed(s, "line " + QByteArray::number(i) + "\r\n");
  ASSERT_EQ(s.scrollbackCount(), 16u);
}

// A border is a line, counted from the oldest one in the scroll-back, and a column. The cell at
// the later border's column is not included, so an end at column 3 takes columns 0 to 2.
QString Selected(const TerminalScreen& s, Border from, Border to) {
  TerminalSelection sel;
  sel.start(from);
  sel.extendTo(to);
  return sel.text(s);
}

TEST(TerminalSelection, cellsBetweenTheBorders_acrossScrollbackAndScreen_inEitherDirection) {
  TerminalScreen s;
  FortyLines(s);
  EXPECT_EQ(Selected(s, {14, 2}, {17, 3}), QStringLiteral("ne 14\nline 15\nline 16\nlin"));
  // The borders come in reverse, as when the mouse is dragged upwards, and must give the same
  // text.
  EXPECT_EQ(Selected(s, {17, 3}, {14, 2}), QStringLiteral("ne 14\nline 15\nline 16\nlin"));
  // Past the end of a line's text: the line, no blanks.
  EXPECT_EQ(Selected(s, {3, 5}, {4, 80}), QStringLiteral("3\nline 4"));
  EXPECT_EQ(Selected(s, {3, 5}, {3, 5}), QString());
}

TEST(TerminalSelection, aLineAsWideAsTheScreenAndWideCharactersAreTakenWhole) {
  TerminalScreen s;
  Feed(s, QByteArray(85, 'w'));  // wraps onto the next row after 80
  // A wrapped line is not joined again: the copied text has a line break where the screen's row
  // ended.
  EXPECT_EQ(Selected(s, {0, 0}, {1, 80}), QString(80, u'w') + u'\n' + QString(5, u'w'));
  EXPECT_EQ(Selected(s, {0, 78}, {1, 2}), QStringLiteral("ww\nww"));

  s.clear();
  s.writeText(QStringLiteral("ab漢字cd"));  // 漢 in cells 2-3, 字 in 4-5
  s.drainAll();
  // Both borders fall inside a character, column 3 in the second half of 漢 and column 5 in that of
  // 字; a character touched by half is taken whole.
  EXPECT_EQ(Selected(s, {0, 3}, {0, 5}), QStringLiteral("漢字"));
  EXPECT_EQ(Selected(s, {0, 1}, {0, 3}), QStringLiteral("b漢"));
  EXPECT_EQ(Selected(s, {0, 4}, {0, 7}), QStringLiteral("字c"));
}

TEST(TerminalSelection, doubleClick_takesTheWordUnderTheMouse) {
  TerminalScreen s;
  Feed(s, "Wert 12.5 an /dev/ttyUSB0, ok \xe4nderung");
  struct Case {
    int col;
    QString word;
  };
  // Columns 0 to 3 hold "Wert", 5 to 8 "12.5", 13 to 24 the path and 30 to 37 the last word. Dots
  // and slashes belong to a word, the comma at 25 stands alone, and a blank or the empty end of
  // the row gives nothing.
  const Case cases[] = {{0, "Wert"}, {3, "Wert"}, {6, "12.5"},      {15, "/dev/ttyUSB0"},
                        {25, ","},   {4, ""},     {32, "änderung"}, {79, ""}};
  for (const Case& c : cases) {
    TerminalSelection sel;
    sel.selectWord(s, 0, c.col);
    EXPECT_EQ(sel.text(s), c.word) << c.col;
  }
}

TEST(TerminalSelection, keepsItsTextWhileOldLinesLeave_clearedWhenItsLineLeaves) {
  TerminalSelection sel;
  sel.start({5, 1});
  sel.extendTo({7, 2});
  sel.linesDropped(3);
  EXPECT_EQ(sel.first(), (Border{2, 1}));
  EXPECT_EQ(sel.last(), (Border{4, 2}));
  sel.linesDropped(3);
  EXPECT_TRUE(sel.isEmpty());
}

TEST(TerminalScreen, allText_isTheScrollbackAndTheScreenUpToTheLastText) {
  TerminalScreen s;
  EXPECT_EQ(s.allText(), QString());
  FortyLines(s);
  // The cursor stood on an empty line, so two line breaks leave two empty lines before the text.
  // Colours do not appear in the result, nor do the unused rows below.
  Feed(s, "\r\n\r\nlast \x1b[31mred");
  QString expected;
  for (int i = 0; i < 40; ++i) expected += QStringLiteral("line %1\n").arg(i);
  expected += QStringLiteral("\n\nlast red\n");
  EXPECT_EQ(s.allText().toStdString(), expected.toStdString());
}

class SessionFileTest : public ::testing::Test {
 protected:
  QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  static QByteArray Read(const QString& p) {
    QFile f(p);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  ScriptedDialogs dialogs;

 private:
  QTemporaryDir dir_;
};

TEST_F(SessionFileTest, writesTheTextAsUtf8_replacingAnOlderFile) {
  QFile old(path("s.txt"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // The older file is longer than the new text, so a tail left over from it would show in the
  // comparison.
  old.write(QByteArray(1000, 'o'));
  old.close();
  EXPECT_TRUE(SaveSession(path("s.txt"), QStringLiteral("Über\nline 2\n"), dialogs));
  EXPECT_EQ(Read(path("s.txt")), QByteArray("\xc3\x9c"
                                            "ber\nline 2\n"));
  EXPECT_TRUE(dialogs.asked.empty());
}

// A full disk (the file size limit stands in, for the root user too) or a missing folder:
// one error box naming the file, and the older file stays whole.
TEST_F(SessionFileTest, aFailedWrite_leavesTheOlderFileAndSaysSoOnce) {
  QFile old(path("s.txt"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old session\n");
  old.close();
  const QString big(4096, u'x');
  // Starts as true, so the check below can pass only if the call itself reported the failure.
  bool saved = true;
  {
    // The text of 4096 bytes cannot fit into 100. The block confines the limit to this one save,
    // and the checks come after it.
    FileSizeLimit full(100);
    saved = SaveSession(path("s.txt"), big, dialogs);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(Read(path("s.txt")), QByteArray("old session\n"));
  EXPECT_FALSE(SaveSession(path("gone/s.txt"), big, dialogs));

  // Two saves failed, for different reasons, and each may ask only once.
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(dialogs.asked[0].icon, DlgIcon::Error);
  EXPECT_TRUE(dialogs.asked[0].text.startsWith(path("s.txt") + "\n\n"))
      << dialogs.asked[0].text.toStdString();
  EXPECT_TRUE(dialogs.asked[1].text.startsWith(path("gone/s.txt")))
      << dialogs.asked[1].text.toStdString();
}

}  // namespace
}  // namespace fk::test
