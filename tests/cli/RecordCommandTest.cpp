// --record: in-process on the virtual clock against the simulated board, and the program
// itself on boardsim's pty, stopped by SIGTERM.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "InLanguage.h"
#include "ToolProcess.h"
#include "cli/HeadlessLink.h"
#include "cli/RecordCommand.h"
#include "debug/LegendFile.h"
#include "debug/Scope.h"
#include "debug/ScopeCsv.h"
#include "core/VirtualClock.h"

namespace fk::test {
namespace {

// Checks the CSV files that --record writes, mostly in-process against the simulated board, where
// minutes of recording pass on a virtual clock. Record runs the command and returns its exit code,
// its texts and the virtual time it took; Contents and ExpectCompleteLines then examine the file.
// The last test runs the real program on a pseudo terminal instead, because stopping by signal
// needs a process of its own.
QString ReadBack(std::FILE* stream) {
  std::rewind(stream);
  QByteArray bytes;
  char chunk[4096];
  while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, stream))
    bytes.append(chunk, qsizetype(n));
  std::fclose(stream);
  return QString::fromUtf8(bytes);
}

struct Recorded {
  int code;
  QString out;
  QString err;
  double seconds;  // on the virtual clock
};

// Puts --record in front and the simulated port behind, so args has to begin with the target file.
// storedInterval stands for the interval saved in the settings, in milliseconds, which counts when
// no --interval is given.
Recorded Record(const QStringList& args, const sim::SimOptions& board = {},
                int storedInterval = 100) {
  VirtualClock clock;
  cli::HeadlessSetup setup{&clock, std::tmpfile(), std::tmpfile(), board, {}, -1};
  const int code =
      cli::RunRecordCommand(QStringList{QStringLiteral("--record")} + args +
                                QStringList{QStringLiteral("--port"), QStringLiteral("SIM")},
                            storedInterval, setup);
  const QString out = ReadBack(setup.out);
  // The clock belongs to this run and starts at zero, so the seconds are those of the run alone; 0
  // means that it never waited for anything.
  return {code, out, ReadBack(setup.err), double(clock.nowUs()) / 1e6};
}

// A file that cannot be opened reads as empty, so a caller may poll before the recording exists.
QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every line complete: ended by CRLF, the index then one value per series.
void ExpectCompleteLines(const QByteArray& text) {
  // A recording cut off in the middle of a line fails here. The ASSERT leaves only this helper;
  // the calling test continues.
  ASSERT_TRUE(text.endsWith("\r\n"));
  const QByteArrayList lines = ScopeCsv::Lines(text);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArrayList tokens = ScopeCsv::Tokens(lines[i]);
    ASSERT_EQ(tokens.size(), 1 + Scope::kSeries) << lines[i].constData();
    EXPECT_EQ(tokens[0].toLongLong(), i - 1);
  }
}

class RecordCommand : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  QTemporaryDir dir_;
};

TEST_F(RecordCommand, recordsOneLinePerIntervalForTheSecondsAsked) {
  // Seconds divided by interval gives the expected count: 5 s at 100 ms and 10 s at 200 ms both
  // make 50, and 10 s at the stored 500 ms make 20. --seconds has to stay first in args, as its
  // value is read from position 1 below.
  struct Case {
    QStringList args;
    int storedInterval;
    int expectedLines;  // records, without the header
  } cases[] = {
      {{QStringLiteral("--seconds"), QStringLiteral("5")}, 100, 50},
      {{QStringLiteral("--seconds"), QStringLiteral("10"), QStringLiteral("--interval"),
        QStringLiteral("200")},
       100,
       50},
      {{QStringLiteral("--seconds"), QStringLiteral("10")}, 500, 20},  // the stored interval
  };
  for (const Case& c : cases) {
    // All cases use the same file, so each one also has to replace the recording before it.
    const QString file = path("rec.csv");
    const Recorded r = Record(QStringList{file} + c.args, {}, c.storedInterval);
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray text = Contents(file);
    ExpectCompleteLines(text);
    const ScopeTable table = ScopeCsv::Read(text, QLocale::c());
    // lines counts the header too.
    const int records = table.lines - 1;
    // The handshake takes the first few ticks.
    EXPECT_LE(records, c.expectedLines);
    // Up to three intervals may be missing at the start, so 50 expected records allow 47 to 50.
    EXPECT_GE(records, c.expectedLines - 3);
    EXPECT_EQ(table.values.size(), records);
    EXPECT_EQ(table.columns, Scope::kSeries);
    EXPECT_NEAR(r.seconds, c.args.at(1).toDouble(), 0.2);
    // The number reported to the user must be the number found in the file, not the number
    // planned.
    EXPECT_TRUE(r.out.contains(QStringLiteral("%1 Datensätze / records -> ").arg(records)))
        << r.out.toStdString();
  }
}

TEST_F(RecordCommand, theHeaderCarriesTheLegendsTitlesAndAnOldRecordingIsReplaced) {
  const QString file = path("rec.csv");
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // A thousand lines of 13 bytes against at most 20 records in 2 s: if the file were only
  // overwritten from the start and not cut, old lines with "x" could remain at its end.
  old.write(QByteArray("\"Index\";\"x\"\r\n").repeated(1000));
  old.close();
  ASSERT_EQ(Record({file, QStringLiteral("--seconds"), QStringLiteral("2")}).code, 0);
  // Builds the titles from the same default and user legend files, so the test follows a changed
  // legend without an edit.
  Scope scope;
  scope.setLegendPaths(LegendFile::DefaultPath(), LegendFile::UserPath());
  scope.setUpSeries();
  const QByteArray text = Contents(file);
  EXPECT_TRUE(text.startsWith(ScopeCsv::HeaderLine(scope.titles())));
  ExpectCompleteLines(text);
  EXPECT_FALSE(text.contains("\"x\""));
}

TEST_F(RecordCommand, anIncompatibleBoardExits9AndLeavesTheFileAlone) {
  const QString file = path("rec.csv");
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("\"Index\";\"a\"\r\n0;1\r\n");
  old.close();
  sim::SimOptions board;
  // The board answers but with a compatibility the tool does not accept, so the run must stop soon
  // after contact and not use up its 30 s.
  board.compatibility = 5;
  const Recorded r = Record({file, QStringLiteral("--seconds"), QStringLiteral("30")}, board);
  EXPECT_EQ(r.code, 9);
  EXPECT_TRUE(r.err.contains(QStringLiteral("NICHT kompatibel"))) << r.err.toStdString();
  EXPECT_LT(r.seconds, 5);
  // Byte for byte the old recording: the target may not be emptied before the board has been
  // accepted.
  EXPECT_EQ(Contents(file), QByteArray("\"Index\";\"a\"\r\n0;1\r\n"));
}

TEST_F(RecordCommand, aPortLostMidRunExits4WithTheLinesSoFarComplete) {
  const QString file = path("rec.csv");
  sim::SimOptions board;
  // The port goes away after 4000 bytes, long before the 600 s are over, so the end can only come
  // from the loss.
  board.loseAfterBytes = 4000;
  const Recorded r = Record({file, QStringLiteral("--seconds"), QStringLiteral("600")}, board);
  EXPECT_EQ(r.code, 4) << r.err.toStdString();
  EXPECT_LT(r.seconds, 600);
  EXPECT_TRUE(r.err.contains(QStringLiteral("FEHLER"))) << r.err.toStdString();
  const QByteArray text = Contents(file);
  ExpectCompleteLines(text);
  // The header and at least five records, so the check of complete lines above had something to
  // look at.
  EXPECT_GT(ScopeCsv::Lines(text).size(), 5);
}

TEST_F(RecordCommand, refusesTargetsLikeEveryOtherOutput) {
  const QString hex = path("fw.hex");
  const QByteArray hexText = ":100000000C9434000C9446000C9446000C9446006A\r\n:00000001FF\r\n";
  QFile f(hex);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(hexText);
  f.close();
  // The first three are targets that must not be written, a folder, a device and an existing
  // firmware file, and give 3. The others are wrong arguments and give 2: no duration, an interval
  // that is not offered and a misspelt option.
  struct Case {
    QStringList args;
    int code;
  } cases[] = {
      {{dir_.path()}, 3},
      {{QStringLiteral("/dev/null")}, 3},
      {{hex}, 3},
      {{path("a.csv"), QStringLiteral("--seconds"), QStringLiteral("0")}, 2},
      {{path("a.csv"), QStringLiteral("--interval"), QStringLiteral("120")}, 2},
      {{path("a.csv"), QStringLiteral("--intervall"), QStringLiteral("100")}, 2},
  };
  for (const Case& c : cases) {
    const Recorded r = Record(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString() << r.err.toStdString();
    // Exactly 0 on the virtual clock: the refusal comes before any waiting for the board.
    EXPECT_EQ(r.seconds, 0) << c.args.join(u' ').toStdString();  // the board never asked
  }
  EXPECT_EQ(Contents(hex), hexText);
  // A wrong argument must be noticed before the target is created.
  EXPECT_FALSE(QFile::exists(path("a.csv")));
}

TEST_F(RecordCommand, inEnglishTheCountAndTheLostPortLoseTheirGermanHalf) {
  // A named object, so that English holds until the end of the test and covers both runs.
  const InLanguage english(Language::English);
  const QString file = path("rec.csv");
  const Recorded done = Record({file, QStringLiteral("--seconds"), QStringLiteral("2")});
  ASSERT_EQ(done.code, 0) << done.err.toStdString();
  // Less the header line.
  const int records = int(ScopeCsv::Lines(Contents(file)).size()) - 1;
  EXPECT_TRUE(done.out.contains(QStringLiteral("%1 records -> %2\n").arg(records).arg(file)))
      << done.out.toStdString();
  sim::SimOptions board;
  board.loseAfterBytes = 4000;
  const Recorded lost = Record({file, QStringLiteral("--seconds"), QStringLiteral("600")}, board);
  EXPECT_EQ(lost.code, 4);
  EXPECT_TRUE(lost.err.contains(QStringLiteral("ERROR: "))) << lost.err.toStdString();
  EXPECT_FALSE(lost.err.contains(QStringLiteral("FEHLER"))) << lost.err.toStdString();
  // Even after losing the port the run reports how many records it kept, on the normal output,
  // while the error goes to the other stream.
  EXPECT_TRUE(lost.out.contains(QStringLiteral(" records -> "))) << lost.out.toStdString();
}

TEST(RecordProgram, sigtermEndsTheRecordingWithExit0AndTheLinesKept) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("rec.csv"));
  // Stands in for the serial port: the program is given the name of the pseudo terminal as its
  // --port.
  Boardsim board({});
  ASSERT_FALSE(board.pty().isEmpty());
  QProcess tool;
  tool.start(QStringLiteral(FK_TOOL_PATH),
             {QStringLiteral("--record"), file, QStringLiteral("--port"), board.pty(),
              QStringLiteral("--interval"), QStringLiteral("50")});
  ASSERT_TRUE(tool.waitForStarted(5000));
  // Until a few records are on the disk (at most a minute).
  for (int i = 0; i < 600 && ScopeCsv::Lines(Contents(file)).size() < 6; ++i)
    tool.waitForFinished(100);
  // Without this check, a tool that had already failed would be mistaken for one ended by the
  // signal.
  ASSERT_EQ(tool.state(), QProcess::Running) << tool.readAllStandardError().constData();
  // On Unix this sends SIGTERM, which the tool has to handle: the default action would end it by
  // signal and not as a normal exit.
  tool.terminate();
  ASSERT_TRUE(tool.waitForFinished(10000));
  EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
  const QByteArray text = Contents(file);
  ExpectCompleteLines(text);
  // Counted again after the end, since records may have been added after the loop. The printed
  // count has to match this final file, so no record may be lost on the way out.
  const qsizetype records = ScopeCsv::Lines(text).size() - 1;
  EXPECT_GE(records, 5);
  EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardOutput())
                  .contains(QStringLiteral("%1 Datensätze / records -> ").arg(records)));
}

}  // namespace
}  // namespace fk::test
