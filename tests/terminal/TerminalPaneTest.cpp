// The terminal pane as the user reads it: characters in cells, colours, scroll-back, keys.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "terminal/ui/TerminalPane.h"

namespace fk::test {
namespace {

// Text without a colour of its own is compared with these exactly; colours from the board's
// sequences are mostly checked by range instead.
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

void Feed(TerminalPane& t, const QByteArray& bytes) {
  t.feedReceived(bytes.constData(), bytes.size());
}

// Ranges leave the exact shade to the palette but still demand a saturated colour: the program's
// light red (255, 80, 80) would not pass, because 80 is not below 60.
bool IsRedish(const QColor& c) { return c.red() > 150 && c.green() < 60 && c.blue() < 60; }
bool IsGreenish(const QColor& c) { return c.green() > 150 && c.red() < 60 && c.blue() < 60; }

TEST(TerminalPane, boardEscapes_colourCellsMoveCursorAndLongLinesWrap) {
  TerminalPane t;
  Feed(t, "\x1b[31mRED\x1b[0m plain\r\n");
  Feed(t, "\x1b[5;10HX");                      // row 5, column 10, counted from 1
  Feed(t, "\x1b[7;1H" + QByteArray(85, 'w'));  // 85 characters on an 80-column screen
  // The reset comes after the B, so that cell keeps its blue background while later text would not
  // get it.
  Feed(t, "\x1b[44m\x1b[10;1HB\x1b[0m");

  EXPECT_EQ(t.rowText(0), QStringLiteral("RED plain"));
  for (int col = 0; col < 3; ++col) EXPECT_TRUE(IsRedish(t.foregroundAt(0, col))) << col;
  EXPECT_EQ(t.foregroundAt(0, 4), kWhite);
  EXPECT_EQ(t.backgroundAt(0, 4), kBlack);

  // Sequences count from 1 and rowText from 0: row 5, column 10 is row 4, column 9 here, so nine
  // blanks stand before the X.
  EXPECT_EQ(t.rowText(4), QString(9, QLatin1Char(' ')) + QLatin1Char('X'));
  EXPECT_EQ(t.rowText(6), QString(80, QLatin1Char('w')));
  EXPECT_EQ(t.rowText(7), QString(5, QLatin1Char('w')));

  EXPECT_EQ(t.rowText(9), QStringLiteral("B"));
  const QColor bg = t.backgroundAt(9, 0);
  EXPECT_TRUE(bg.blue() > 100 && bg.red() < 60) << bg.name().toStdString();
  // The point holds the column as x and the row as y. B went into column 0 of row 9, which leaves
  // the cursor one cell to its right.
  EXPECT_EQ(t.cursorPosition(), QPoint(1, 9));
}

TEST(TerminalPane, programColours_returnToWhiteForProgramAndBoardText) {
  TerminalPane t;
  WriteColored(t, TermColor::Green, QStringLiteral("ok "));
  WriteColored(t, TermColor::LightRed, QStringLiteral("err "));
  WriteColored(t, TermColor::Yellow, QStringLiteral("y"));
  t.writeText(QStringLiteral("p"));
  Feed(t, "b");

  // "ok " fills columns 0 to 2, "err " 3 to 6, then y, p and b stand in 7, 8 and 9; the colour
  // checks below use these columns.
  EXPECT_EQ(t.rowText(0), QStringLiteral("ok err ypb"));
  EXPECT_EQ(t.foregroundAt(0, 0), QColor(0, 255, 0));
  EXPECT_EQ(t.foregroundAt(0, 3), QColor(255, 80, 80));
  EXPECT_EQ(t.foregroundAt(0, 7), QColor(255, 255, 0));
  // Neither p nor b sets a colour, so white here shows that the yellow written before them did not
  // stay switched on.
  EXPECT_EQ(t.foregroundAt(0, 8), kWhite);
  EXPECT_EQ(t.foregroundAt(0, 9), kWhite);
}

TEST(TerminalPane, programText_showsUmlautsAndNeverActsAsEscapes) {
  TerminalPane t;
  t.writeText(QStringLiteral("Konnte COM-Port nicht öffnen ! Über ü\n\r"));
  // The literal is split after \x9b because the 2 that follows would otherwise be read as another
  // hex digit. Both ESC and 0x9b, the one-byte form of ESC [, must come out as a question mark.
  t.writeText(
      QStringLiteral("a\x1b[31mb\x9b"
                     "2Jc"));

  EXPECT_EQ(t.rowText(0), QStringLiteral("Konnte COM-Port nicht öffnen ! Über ü"));
  EXPECT_EQ(t.rowText(1), QStringLiteral("a?[31mb?2Jc"));
  // Column 6 is the b after "a?[31m"; red here would mean that the program's text had acted as a
  // sequence.
  EXPECT_EQ(t.foregroundAt(1, 6), kWhite);
}

TEST(TerminalPane, eightBitBoardBytes_showAsCodePage1252Characters) {
  TerminalPane t;
  Feed(t,
       "\xe4\xf6\xfc\xdf \x80 \x9b"
       "2J");
  // From the board, 0x9b is the character › and does not open a sequence, so "2J" stays as text
  // instead of clearing the screen.
  EXPECT_EQ(t.rowText(0), QStringLiteral("äöüß € ›2J"));
}

TEST(TerminalPane, anyByteSequence_leavesAWorkingTerminal) {
  TerminalPane t;
  t.resize(600, 400);
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  Feed(t, all);
  // The fixed seed gives the same noise in every run, so a failure can be repeated.
  QRandomGenerator rng(7);
  QByteArray noise(64 * 1024, '\0');
  for (char& c : noise) c = char(rng.bounded(256));
  // Some noise in small pieces, so sequences are cut between batches.
  for (int i = 0; i < noise.size(); i += 7) Feed(t, noise.mid(i, 7));
  t.grab();  // draws every cell once

  // Cancel any open sequence or string, then reset the terminal.
  Feed(t,
       "\x18\x1b\\\x1b"
       "c"
       "alive");
  // The reset empties the screen and puts the cursor in the top left corner, so nothing of the
  // noise may stand beside the word.
  EXPECT_EQ(t.rowText(0), QStringLiteral("alive"));
  EXPECT_EQ(t.foregroundAt(0, 0), kWhite);
  EXPECT_LE(t.scrollbackCount(), TerminalPane::kScrollbackLines);
}

TEST(TerminalPane, scrolledOffLines_stayInScrollbackUntilClear) {
  TerminalPane t;
  t.resize(600, 300);
  for (int i = 0; i < 40; ++i) Feed(t, QByteArray("line ") + QByteArray::number(i) + "\r\n");

  // 40 lines and the empty cursor line: 16 have left the 25-row screen.
  ASSERT_EQ(t.scrollbackCount(), 16u);
  EXPECT_EQ(t.scrollbackText(0), QStringLiteral("line 0"));
  EXPECT_EQ(t.rowText(0), QStringLiteral("line 16"));
  QScrollBar* bar = t.verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());  // follows the newest line

  // The bar has to leave its maximum before the next line comes in, since at the maximum it
  // follows the output.
  bar->setValue(0);
  Feed(t, "more\r\n");
  EXPECT_EQ(bar->value(), 0);  // a reader who scrolled up is not pulled down

  t.clear();
  EXPECT_EQ(t.scrollbackCount(), 0u);
  for (int row = 0; row < TerminalPane::kRows; ++row) EXPECT_TRUE(t.rowText(row).isEmpty());
  EXPECT_EQ(t.cursorPosition(), QPoint(0, 0));
}

TEST(TerminalPane, scrollback_isBounded) {
  TerminalPane t;
  for (std::size_t i = 0; i < TerminalPane::kScrollbackLines + 100; ++i)
    Feed(t, QByteArray::number(qulonglong(i)) + "\r\n");
  EXPECT_EQ(t.scrollbackCount(), TerminalPane::kScrollbackLines);
  // With the cursor's empty line, kScrollbackLines + 101 lines exist and kRows of them are on the
  // screen. The scroll-back keeps the newest kScrollbackLines of the rest, so the oldest kept
  // number is 101 - kRows, which is 76 for 25 rows.
  EXPECT_EQ(t.scrollbackText(0), QString::number(100 - TerminalPane::kRows + 1));
}

TEST(TerminalPane, typedKeys_goOutUnchangedWithoutEcho) {
  TerminalPane t;
  QSignalSpy typed(&t, &TerminalPane::typed);
  QTest::keyClicks(&t, QStringLiteral("aZ1"));
  QTest::keyClick(&t, Qt::Key_Return);
  QTest::keyClick(&t, Qt::Key_Tab);
  QTest::keyClick(&t, Qt::Key_C, Qt::ControlModifier);
  // This key carries its text with it and has to go out as the single byte 0xfc, not as two bytes
  // of UTF-8.
  QTest::sendKeyEvent(QTest::Press, &t, Qt::Key_Udiaeresis, QStringLiteral("ü"), Qt::NoModifier);
  QTest::keyClick(&t, Qt::Key_Left);  // no character, nothing sent

  QByteArray sent;
  // Joining the arguments checks the bytes and their order, however they are spread over the
  // signals.
  for (const QList<QVariant>& args : typed) sent += args.at(0).toByteArray();
  EXPECT_EQ(sent, QByteArray("aZ1\r\t\x03\xfc"));
  // Typed characters show only if the board sends them back, and nothing was fed here.
  EXPECT_TRUE(t.rowText(0).isEmpty());
}

// libvterm 0.1.4 repeats the last character for CSI b; with none before it, it never returned.
TEST(TerminalPane, repeatSequence_isIgnoredAsOnAVt100EvenWithNothingBeforeIt) {
  TerminalPane t;
  Feed(t, "\x1b[b");
  Feed(t, "\x1b[3bA\x1b");  // the last sequence is cut between two batches
  // The ESC at the end of the batch before belongs to this "[5b". If it acted, five more A would
  // follow the first; if the cut were missed, "[5b" would show as text.
  Feed(t, "[5b\x1b[32mB\x1b[0mC\x1b[2;1HD");

  EXPECT_EQ(t.rowText(0), QStringLiteral("ABC"));
  EXPECT_TRUE(IsGreenish(t.foregroundAt(0, 1)));
  EXPECT_EQ(t.rowText(1), QStringLiteral("D"));
}

TEST(TerminalPane, cutOrCancelledSequences_passOnUnchanged) {
  TerminalPane t;
  Feed(t, "\x1b[3");
  // The first bytes complete ESC[31m, so R is red in column 0. CAN drops the open sequence and X
  // follows in red. The CR inside the next one moves the cursor back to column 0 while its
  // arguments go on as 1;32, so a green G overwrites the R and the row reads "GX".
  Feed(t, "1mR\x1b[\x18X\x1b[1;\r32mG");  // CAN ends a sequence; CR acts inside one

  EXPECT_EQ(t.rowText(0), QStringLiteral("GX"));
  EXPECT_TRUE(IsGreenish(t.foregroundAt(0, 0)));
  EXPECT_TRUE(IsRedish(t.foregroundAt(0, 1)));
}

}  // namespace
}  // namespace fk::test
