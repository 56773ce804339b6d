// Every kind of save, killed (SIGKILL) at many random moments while it writes: the file is
// always the old one or the new one, whole; a file that is appended to is always a run of
// complete lines. The writer is save_loop (or the program itself for --record), saving the
// same file over and over on content large enough that kills land in the middle of a write.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <random>
#include <thread>

#include "debug/Scope.h"
#include "debug/ScopeCsv.h"

namespace fk::test {
namespace {

constexpr int kKills = 40;
const QByteArray kStamp = "2026-12-21 12:00:00.000 ";

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A scratch home, so that nothing the program stores reaches the user's.
QProcessEnvironment ScratchHome(const QString& dir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), dir);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/data"));
  return env;
}

// Starts program, waits until ready() holds (save_loop: its "ready" line), lets it write for
// a random while below maxDelayUs and kills it. Empty, or why the writer never got ready.
QString RunAndKill(const QString& program, const QStringList& args, const QString& home,
                   std::mt19937& random, int maxDelayUs,
                   const std::function<bool(QProcess&)>& ready) {
  QProcess p;
  p.setProcessEnvironment(ScratchHome(home));
  p.start(program, args);
  if (!p.waitForStarted(5000)) return QStringLiteral("not started: ") + p.errorString();
  for (int i = 0; !ready(p); ++i) {
    if (i == 300 || p.waitForFinished(20))
      return QStringLiteral("never ready: ") + QString::fromLocal8Bit(p.readAllStandardError());
  }
  std::this_thread::sleep_for(std::chrono::microseconds(random() % std::uint32_t(maxDelayUs)));
  p.kill();
  p.waitForFinished(5000);
  return {};
}

QString SaveLoop(const QString& kind, const QString& dir, std::mt19937& random, int maxDelayUs) {
  QByteArray out;
  return RunAndKill(QStringLiteral(FK_SAVE_LOOP_PATH), {kind, dir, QString::number(random())}, dir,
                    random, maxDelayUs, [&](QProcess& p) {
                      out += p.readAllStandardOutput();
                      return out.contains("ready\n");
                    });
}

// The parameter file, the legend, the settings store (main and debug window sections), the
// scope's export and the terminal session: each killed while it replaces its file.
struct ReplacedFile {
  const char* kind;
  const char* file;
  int maxDelayUs;  // about two saves
};

class SaveUnderKillReplacing : public ::testing::TestWithParam<ReplacedFile> {};

TEST_P(SaveUnderKillReplacing, theFileIsAlwaysTheOldOrTheNewOneWhole) {
  const ReplacedFile& c = GetParam();
  QTemporaryDir dir;
  std::mt19937 random(1);
  for (int k = 0; k < kKills; ++k) {
    const QString failed = SaveLoop(QLatin1String(c.kind), dir.path(), random, c.maxDelayUs);
    ASSERT_TRUE(failed.isEmpty()) << "before kill " << k << ": " << failed.toStdString();
    const QByteArray now = Contents(dir.filePath(QLatin1String(c.file)));
    const bool whole = now == Contents(dir.filePath(QStringLiteral("ref.a"))) ||
                       now == Contents(dir.filePath(QStringLiteral("ref.b")));
    ASSERT_TRUE(whole) << "after kill " << k << ": " << now.size() << " bytes, neither save";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveUnderKillReplacing,
                         ::testing::Values(ReplacedFile{"param", "target", 4000},
                                           ReplacedFile{"legend", "target", 4000},
                                           ReplacedFile{"settings", "target", 6000},
                                           ReplacedFile{"export", "target.csv", 60000},
                                           ReplacedFile{"session", "target", 40000}),
                         [](const ::testing::TestParamInfo<ReplacedFile>& info) {
                           return std::string(info.param.kind);
                         });

// A backup is five files in a folder of its own: a folder that is there is whole, five files
// as a run that was not killed leaves them.
TEST(SaveUnderKill, aBackupFolderIsAlwaysWhole) {
  QTemporaryDir dir;
  std::mt19937 random(2);
  const QDir ref(dir.filePath(QStringLiteral("ref")));
  for (int k = 0; k < kKills; ++k) {
    const QString failed = SaveLoop(QStringLiteral("backup"), dir.path(), random, 20000);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const QStringList files = ref.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 5);
    // A folder still being filled carries ".part"; the kill leaves it so.
    const QDir root(dir.filePath(QStringLiteral("backups")));
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (name.endsWith(QLatin1String(".part"))) continue;
      const QDir folder(root.filePath(name));
      ASSERT_EQ(folder.entryList(QDir::Files), files)
          << "after kill " << k << ": " << name.toStdString();
      for (const QString& f : files)
        ASSERT_EQ(Contents(folder.filePath(f)), Contents(ref.filePath(f)))
            << "after kill " << k << ": " << name.toStdString() << "/" << f.toStdString();
    }
  }
}

// What an appending writer can promise: each line goes to the system in one write, and the
// system stops a write only at a page of the file when the writer is killed. So the file is
// whole lines, or ends in a line cut exactly at a page boundary.
void ExpectWholeLines(const QByteArray& text, const char* end, int kill) {
  if (text.isEmpty() || text.endsWith(end)) return;
  EXPECT_EQ(text.size() % 4096, 0) << "after kill " << kill << ", " << text.size()
                                   << " bytes, the last line: " << text.right(80).constData();
}

// The terminal log, fed batches cut anywhere: what is in the file is the first lines of what
// was fed, each whole.
TEST(SaveUnderKill, theTerminalLogIsAlwaysTheFirstLinesWhole) {
  QTemporaryDir dir;
  std::mt19937 random(3);
  for (int k = 0; k < kKills; ++k) {
    const QString run = dir.filePath(QString::number(k));
    QDir().mkpath(run);
    const QString failed = SaveLoop(QStringLiteral("log"), run, random, 20000);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const QByteArray text = Contents(run + QStringLiteral("/target"));
    ExpectWholeLines(text, "\n", k);
    const QByteArrayList lines = text.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
      ASSERT_EQ(lines[i],
                kStamp + "line " + QByteArray::number(i) + ' ' + QByteArray(60 + i % 40, 'x'))
          << "after kill " << k;
    const QByteArray line = kStamp + "line " + QByteArray::number(lines.size() - 1) + ' ';
    EXPECT_TRUE(line.startsWith(lines.back()) || lines.back().startsWith(line))
        << "after kill " << k;
  }
}

// The header and whole records numbered from 0, or a last record cut at a page boundary.
void ExpectHeaderAndRecords(QByteArray text, int kill) {
  ExpectWholeLines(text, "\r\n", kill);
  text.truncate(text.lastIndexOf("\r\n") + 2);
  const QByteArrayList lines = ScopeCsv::Lines(text);
  ASSERT_FALSE(lines.isEmpty()) << "after kill " << kill << ": no header";
  ASSERT_EQ(ScopeCsv::Tokens(lines[0]).size(), 1 + Scope::kSeries) << lines[0].constData();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArrayList tokens = ScopeCsv::Tokens(lines[i]);
    ASSERT_EQ(tokens.size(), 1 + Scope::kSeries)
        << "after kill " << kill << ": " << lines[i].constData();
    ASSERT_EQ(tokens[0].toLongLong(), i - 1) << "after kill " << kill;
  }
}

// The scope's journal, killed while it records: the journal it leaves for the next start.
TEST(SaveUnderKill, theScopesJournalIsAlwaysTheHeaderAndWholeRecords) {
  QTemporaryDir dir;
  std::mt19937 random(5);
  for (int k = 0; k < kKills; ++k) {
    const QString run = dir.filePath(QString::number(k));
    QDir().mkpath(run);
    const QString failed = SaveLoop(QStringLiteral("journal"), run, random, 30000);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const QDir journals(run + QStringLiteral("/journal"));
    const QStringList open = journals.entryList({QStringLiteral("*.open.csv")}, QDir::Files);
    ASSERT_EQ(open.size(), 1) << "after kill " << k;
    ExpectHeaderAndRecords(Contents(journals.filePath(open[0])), k);
  }
}

// --record, killed: the header and whole records, numbered from 0.
TEST(SaveUnderKill, aRecordingIsAlwaysTheHeaderAndWholeRecords) {
  QTemporaryDir dir;
  std::mt19937 random(4);
  for (int k = 0; k < 30; ++k) {
    const QString file = dir.filePath(QStringLiteral("rec%1.csv").arg(k));
    const QString failed =
        RunAndKill(QStringLiteral(FK_TOOL_PATH),
                   {QStringLiteral("--record"), file, QStringLiteral("--port"),
                    QStringLiteral("SIM"), QStringLiteral("--interval"), QStringLiteral("50")},
                   dir.path(), random, 300000,
                   [&](QProcess&) { return QFileInfo(file).size() > 0; });
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    ExpectHeaderAndRecords(Contents(file), k);
  }
}

}  // namespace
}  // namespace fk::test
