// The terminal's log file: what the screen is given goes in, lines as a person reads them
// come out, each with the local time its first character came in.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "FileSizeLimit.h"
#include "terminal/TerminalLog.h"
#include "terminal/TerminalScreen.h"

namespace fk::test {
namespace {

const QDateTime kStart(QDate(2026, 12, 21), QTime(2, 50, 13, 123));

// The screen with a log in a temporary folder, on a clock the test moves on.
struct LoggedScreen {
  LoggedScreen() {
    screen.setLogClock([this] { return now; });
    EXPECT_TRUE(screen.startLog(path(), nullptr));
  }
  QString path() const { return dir.filePath(QStringLiteral("term.log")); }
  void feed(const QByteArray& bytes) { screen.feedReceived(bytes.constData(), bytes.size()); }
  // The file as it is on disk now.
  QString logged() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
  }

  QTemporaryDir dir;
  QDateTime now = kStart;
  TerminalScreen screen;
};

QString At(int ms) {
  return kStart.addMSecs(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz "));
}

TEST(TerminalLog, stampFormat_isLocalDateAndTimeToTheMillisecond) {
  LoggedScreen s;
  s.feed("ok\r\n");
  EXPECT_EQ(s.logged(), QStringLiteral("2026-12-21 02:50:13.123 ok\n"));
}

// Board bytes in batches cut anywhere; each batch comes 10 ms after the one before.
TEST(TerminalLog, boardBatches_giveTheShownTextLineByLineWithoutSequences) {
  struct Case {
    const char* what;
    std::vector<QByteArray> batches;
    QStringList lines;  // stamps as offsets from kStart in ms, then the text
  };
  const std::vector<Case> cases = {
      {"colour sequence cut in three",
       {"\x1b[3", "1mRED\x1b", "[0m plain\r\n"},
       {At(10) + "RED plain"}},
      {"CR and LF in different batches",
       {"a\r", "\nb\r", "\n\r\n"},
       {At(0) + "a", At(10) + "b", At(20) + ""}},
      {"a line written in several batches keeps the time of its first character",
       {"hal", "lo", "\r\n"},
       {At(0) + "hallo"}},
      {"text after a lone CR is a line of its own", {"10%\r20%\r\n"}, {At(0) + "10%", At(0) + "20%"}},
      {"cursor moves, title string, charset choice, cancelled sequence",
       {"\x1b[2J\x1b[H\x1b]0;Titel\x07"
        "A\x1b(B"
        "B\x1b[12\x18"
        "C\x1b"
        "P1$r\x1b\\D\n"},
       {At(0) + "ABCD"}},
      {"code page 1252 and the dropped repeat sequence",
       {"\xe4\xf6\xfc \x80\x1b[3b!\r\n"},
       {At(0) + "äöü €!"}},
      {"bell, backspace and NUL show nothing; tab stays",
       {QByteArray("a\x07\x08\0\tb\r\n", 8)},
       {At(0) + "a\tb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoggedScreen s;
    for (const QByteArray& b : c.batches) {
      s.feed(b);
      s.now = s.now.addMSecs(10);
    }
    EXPECT_EQ(s.logged().toStdString(), (c.lines.join('\n') + '\n').toStdString());
  }
}

TEST(TerminalLog, programTextsAndColoursAreLoggedAsShown) {
  LoggedScreen s;
  s.feed("board\r\n");
  WriteColored(s.screen, TermColor::LightRed, QStringLiteral("\n\rFEHLER: Über\n\r"));
  s.screen.writeText(QStringLiteral("a\x1b[31mb"));  // shown literally on the screen, so here too
  s.screen.stopLog();
  EXPECT_EQ(s.logged().toStdString(),
            (At(0) + "board\n" + At(0) + "\n" + At(0) + "FEHLER: Über\n" + At(0) + "a?[31mb\n")
                .toStdString());
  s.feed("after\r\n");
  EXPECT_FALSE(s.screen.logging());
  EXPECT_FALSE(s.logged().contains(QStringLiteral("after")));
}

TEST(TerminalLog, anExistingLogIsContinued_aFolderThatDoesNotExistIsRefusedWithItsReason) {
  LoggedScreen s;
  s.feed("one\r\n");
  s.screen.stopLog();
  ASSERT_TRUE(s.screen.startLog(s.path(), nullptr));
  s.feed("two\r\n");
  s.screen.stopLog();
  EXPECT_EQ(s.logged(), At(0) + "one\n" + At(0) + "two\n");

  QString error;
  EXPECT_FALSE(s.screen.startLog(s.dir.filePath(QStringLiteral("gone/term.log")), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(s.screen.logging());
}

// A crash can cut a log's last line (the system stops a write at a page of the file): the
// next session starts on a line of its own instead of finishing that one.
TEST(TerminalLog, aLogWhoseLastLineWasCutOff_isContinuedOnANewLine) {
  LoggedScreen s;
  s.screen.stopLog();
  {
    QFile f(s.path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2026-12-21 01:00:00.000 cut of");
  }
  ASSERT_TRUE(s.screen.startLog(s.path(), nullptr));
  s.feed("next\r\n");
  EXPECT_EQ(s.logged(), QStringLiteral("2026-12-21 01:00:00.000 cut of\n") + At(0) + "next\n");
}

// Only what was not yet shown is dropped from the screen in a flood; the log keeps it all.
TEST(TerminalLog, aFloodTheScreenDropsIsLoggedWhole) {
  LoggedScreen s;
  const QByteArray line = QByteArray(70, 'x') + "\r\n";
  const int lines = int(2 * TerminalScreen::kMaxPending / line.size());
  for (int i = 0; i < lines; ++i) s.feed(line);
  s.screen.drainAll();
  ASSERT_GT(s.screen.droppedBytes(), 0u);
  EXPECT_EQ(s.logged().count(QLatin1Char('\n')), lines);
}

// A disk that is full: one message in the terminal, the log stops, the terminal goes on.
TEST(TerminalLog, aWriteThatFails_stopsTheLogWithOneMessage) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("full.log"));
  TerminalScreen screen;
  QSignalSpy failed(&screen, &TerminalScreen::logFailed);
  ASSERT_TRUE(screen.startLog(path, nullptr));
  {
    FileSizeLimit full(0);
    for (int i = 0; i < 3; ++i) screen.feedReceived("text\r\n", 6);
  }
  screen.writeText(QStringLiteral("more\n\r"));

  EXPECT_FALSE(screen.logging());
  ASSERT_EQ(failed.size(), 1);
  EXPECT_EQ(failed[0][0].toString(), path);
  screen.drainAll();
  QStringList lines;
  for (int l = 0; l < screen.totalLines(); ++l) lines << screen.lineText(l);
  EXPECT_EQ(lines.filter(QStringLiteral("Protokoll beendet")).size(), 1);
  // The long path runs over into the next row.
  EXPECT_TRUE(lines.join(QString()).contains(
      QStringLiteral("FEHLER: Protokoll beendet, Datei nicht schreibbar: ") + path));
  EXPECT_TRUE(lines.contains(QStringLiteral("more")));
}

// Only a text file is appended to: a device, a FIFO (which would block until a reader
// comes) or a binary file is refused at the start with the reason.
TEST(TerminalLog, aTargetThatIsNoTextFile_isRefusedAtTheStart) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString binary = dir.filePath(QStringLiteral("prog"));
  {
    QFile f(binary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        QByteArray("\x7f"
                   "ELF\0\0",
                   6));
  }
  for (const QString& path : {QStringLiteral("/dev/full"), fifo, binary, dir.path()}) {
    SCOPED_TRACE(path.toStdString());
    TerminalScreen screen;
    QString error;
    EXPECT_FALSE(screen.startLog(path, &error));
    EXPECT_FALSE(screen.logging());
    EXPECT_TRUE(error.endsWith(QStringLiteral(", not replaced"))) << error.toStdString();
  }
  QFile f(binary);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().size(), 6);
}

// The disk takes part of a batch: the rest is not lost without a word.
TEST(TerminalLog, aBatchWrittenOnlyInPart_stopsTheLogWithOneMessage) {
  LoggedScreen s;
  QSignalSpy failed(&s.screen, &TerminalScreen::logFailed);
  s.feed("a\r\n");
  {
    FileSizeLimit full(rlim_t(s.logged().toUtf8().size() + 30));
    s.feed("eine Zeile, die nicht mehr ganz passt\r\n");
  }
  s.feed("b\r\n");
  EXPECT_EQ(failed.size(), 1);
  EXPECT_FALSE(s.screen.logging());
  EXPECT_FALSE(s.logged().contains(QStringLiteral("b\n")));
}

// A line still open waits for its end, so the file always ends with a whole line (a crash
// leaves no half line for the next run to continue); it is written when the log stops, and
// that write failing is told too.
TEST(TerminalLog, theLastWriteFailingOnStop_isToldOnce) {
  LoggedScreen s;
  QSignalSpy failed(&s.screen, &TerminalScreen::logFailed);
  s.feed("whole\r\npartial");
  const QString before = s.logged();
  ASSERT_EQ(before, At(0) + "whole\n");
  {
    FileSizeLimit full(rlim_t(before.toUtf8().size()));
    s.screen.stopLog();
  }
  EXPECT_EQ(failed.size(), 1);
  EXPECT_FALSE(s.screen.logging());
  EXPECT_EQ(s.logged(), before);
  s.screen.drainAll();
  int row = -1;
  for (int l = 0; l < s.screen.totalLines(); ++l)
    if (s.screen.lineText(l).startsWith(QStringLiteral("FEHLER: Protokoll beendet"))) row = l;
  EXPECT_GE(row, 0);
}

// A line that never ends (a board sending without line breaks) is not held in memory.
TEST(TerminalLog, aLineWithoutEnd_isWrittenOnceLongerThan64KiB) {
  LoggedScreen s;
  s.feed(QByteArray(1000, 'x'));
  EXPECT_EQ(s.logged(), QString());
  s.feed(QByteArray(70000, 'x'));
  EXPECT_EQ(s.logged(), At(0) + QString(71000, QLatin1Char('x')));
}

// A batch that shows nothing writes nothing; once a write failed, nothing more is tried.
TEST(TerminalLog, afterAFailedWrite_theLogStaysClosed) {
  QTemporaryDir dir;
  TerminalLog log;
  ASSERT_TRUE(log.open(dir.filePath(QStringLiteral("full.log")), nullptr));
  FileSizeLimit full(0);
  EXPECT_TRUE(log.append("\x1b[0m", 4));
  EXPECT_FALSE(log.append("x\n", 2));
  EXPECT_FALSE(log.error().isEmpty());
  EXPECT_FALSE(log.isOpen());
  EXPECT_FALSE(log.append("y\n", 2));
  EXPECT_FALSE(log.close());
}

}  // namespace
}  // namespace fk::test
