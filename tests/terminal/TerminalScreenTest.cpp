// The terminal's screen on its own, without a widget: what a flood of bytes leaves on it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <vector>

#include "terminal/TerminalScreen.h"
#include "terminal/VtInputFilter.h"

namespace fk::test {
namespace {

// Every line the screen holds, scroll-back first.
QStringList AllLines(TerminalScreen& s) {
  s.drainAll();
  QStringList lines;
  for (int line = 0; line < s.totalLines(); ++line) lines << s.lineText(line);
  return lines;
}

void Feed(TerminalScreen& s, const QByteArray& bytes) {
  s.feedReceived(bytes.constData(), bytes.size());
}

// More text in one batch than libvterm takes in one call without running out of stack.
TEST(TerminalScreen, megabytesOfTextInOneBatch_endWithTheNewestTextOnScreen) {
  TerminalScreen s;
  Feed(s, QByteArray(6 * 1024 * 1024, 'A') + "\r\nend");
  const QStringList lines = AllLines(s);
  const int row = int(s.scrollbackCount()) + s.cursor().row;
  EXPECT_EQ(lines.at(row).toStdString(), "end");
  const std::string before = lines.at(row - 1).toStdString();
  EXPECT_TRUE(!before.empty() && before.find_first_not_of('A') == std::string::npos) << before;
}

// libvterm 0.1.4 keeps 16 arguments of a sequence and wrote past them for more.
TEST(TerminalScreen, sequencesOfMoreThanSixteenArguments_areDroppedAndTheScreenGoesOn) {
  TerminalScreen s;
  Feed(s, "\x1b[" + QByteArray(40, ';') + "mA\x1b[1" + QByteArray(20, ':'));
  Feed(s, "2mB\x1b[31;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1mC\x1b[" + QByteArray(16, ';') + "HD");
  // Unfinished, ended by a new sequence or by CAN.
  Feed(s, "\x1b[" + QByteArray(30, ':') + "\x1b[" + QByteArray(30, ';') +
              "\x18"
              "E");
  EXPECT_EQ(AllLines(s).at(0).trimmed().toStdString(), "ABCDE");
  // Sixteen arguments still act: the last one made C bold.
  s.drainAll();
  EXPECT_EQ(s.cellAt(0, 2).attrs.bold, 1u);
  EXPECT_EQ(s.cellAt(0, 0).attrs.bold, 0u);
}

// libvterm 0.1.4 stays in its escape over intermediates, NUL, DEL and controls, and a '['
// after them opens a sequence all the same; a repeat opened that way hung it too.
TEST(TerminalScreen, aRepeatOpenedAfterIntermediatesOrControls_isDroppedLikeAnyOther) {
  struct Case {
    const char* name;
    std::vector<QByteArray> batches;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"intermediate", {"\x1b-[33bA"}, "A"},
      {"insideAnUnfinishedSequence", {"\x1b[2\x1b-[33bA"}, "A"},
      {"twoIntermediates", {"\x1b #[3bA"}, "A"},
      {"bellInTheEscape", {"\x1b\x07[3bA"}, "A"},
      {"nulAndDelInTheEscape", {QByteArray("\x1b(\x00\x7f[3bA", 8)}, "A"},
      {"highByteInTheEscape", {"\x1b(\x9b[3bA"}, "A"},
      {"cutAcrossBatches", {"\x1b(", "[3", "bA"}, "A"},
      {"anEscapeEndedByItsFinalByte", {"\x1b-x[3bA"}, "[3bA"},
  };
  for (const Case& c : cases) {
    TerminalScreen s;
    for (const QByteArray& b : c.batches) Feed(s, b);
    EXPECT_EQ(AllLines(s).at(0).trimmed().toStdString(), c.shown) << c.name;
  }
}

// A sequence without end is not held without limit; the text after its end shows.
TEST(TerminalScreen, anEndlessSequenceIsSwallowedUpToItsEnd) {
  TerminalScreen s;
  Feed(s, "\x1b[" + QByteArray(3 * VtInputFilter::kMaxHeld, '1'));
  Feed(s, QByteArray(VtInputFilter::kMaxHeld, ';') + "\rmA\x1b(" +
              QByteArray(2 * VtInputFilter::kMaxHeld, ' '));
  Feed(s, "\x1b[" + QByteArray(2 * VtInputFilter::kMaxHeld, '2') + "\x1b[1mB");
  EXPECT_EQ(AllLines(s).at(0).trimmed().toStdString(), "AB");
  s.drainAll();
  EXPECT_EQ(s.cellAt(0, 1).attrs.bold, 1u) << "the sequence after the swallowed one acts";
}

TEST(TerminalScreen, whenTheScreenCannotKeepUp_theOldestTextGivesWayToAMark) {
  TerminalScreen s;
  Feed(s, "first\r\n");
  // Two-byte characters, so a cut in the queue could split one.
  const QByteArray line = QByteArray(70, '\xe4') + "\r\n";
  qsizetype most = 0;
  for (int i = 0; i < 40000; ++i) {
    Feed(s, line);
    most = std::max(most, s.pendingBytes());
  }
  Feed(s, "last\r\n");
  EXPECT_LE(most, TerminalScreen::kMaxPending);
  EXPECT_GT(s.droppedBytes(), 0u);

  const QStringList lines = AllLines(s);
  EXPECT_FALSE(lines.contains(QStringLiteral("first")));
  const QStringList marks = lines.filter(QStringLiteral("Bytes verworfen"));
  ASSERT_EQ(marks.size(), 1) << "one mark for one flood";
  EXPECT_TRUE(marks[0].contains(QString::number(s.droppedBytes()))) << marks[0].toStdString();
  const QString umlauts(70, QChar(u'ä'));
  for (const QString& l : lines)
    if (!l.isEmpty() && l != QStringLiteral("last") && !marks.contains(l)) {
      ASSERT_EQ(l.toStdString(), umlauts.toStdString()) << "every kept line is whole";
    }
  EXPECT_EQ(lines.at(int(s.scrollbackCount()) + s.cursor().row - 1).toStdString(), "last");
}

// A flood is fed a share at a time; the event loop (the board's frames, the debug tick)
// runs between the shares.
TEST(TerminalScreen, aFloodIsFedAShareAtATimeWithOtherEventsBetween) {
  TerminalScreen s;
  const QByteArray flood(TerminalScreen::kMaxPending / 2, 'x');
  Feed(s, flood);
  EXPECT_EQ(s.pendingBytes(), flood.size()) << "nothing is fed while the bytes come in";

  int polls = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { ++polls; });
  poll.start(0);
  int rounds = 0;
  qsizetype before = s.pendingBytes();
  while (s.pendingBytes() > 0 && rounds < 10000) {
    QCoreApplication::processEvents();
    ++rounds;
    EXPECT_LE(before - s.pendingBytes(), TerminalScreen::kDrainBytes);
    before = s.pendingBytes();
  }
  EXPECT_EQ(s.pendingBytes(), 0);
  EXPECT_GE(polls, int(flood.size() / TerminalScreen::kDrainBytes) - 1);
}

}  // namespace
}  // namespace fk::test
