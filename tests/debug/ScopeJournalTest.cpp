// The recording's journal on the disk: what it holds and when, what a crash leaves and how it
// comes back, and how it stops without stopping the recording. Virtual time throughout.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "DebugRig.h"
#include "debug/ScopeCsv.h"
#include "debug/ScopeJournal.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>

#include <csignal>
#endif

using namespace fk;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QStringList Names(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// The debug session recording on a scripted line, its journal in a folder of its own.
struct JournalRig : test::DebugRig {
  QTemporaryDir dir;
  QString folder = dir.filePath(QStringLiteral("journal"));
  std::unique_ptr<ScopeJournal> journal = std::make_unique<ScopeJournal>(clock, scope(), folder);

  JournalRig() { showAndConnect(); }
  Scope& scope() { return session.scope(); }
  // Records with channel i at base + 100 * k + i.
  void records(int count, int base = 0) {
    for (int k = 0; k < count; ++k) {
      std::vector<std::int16_t> v(32);
      for (int i = 0; i < 32; ++i) v[std::size_t(i)] = std::int16_t(base + 100 * k + i);
      reply('D', debugRecord(v));
    }
  }
  // Samples straight into the scope, for the recordings of many megabytes.
  void samples(int count) {
    std::int16_t v[32];
    for (int k = 0; k < count; ++k) {
      for (int i = 0; i < 32; ++i) v[i] = std::int16_t(-30000 + 7 * k + i);
      scope().AdvanceScope();
      scope().addPoints(v);
    }
  }
  QByteArray exported() {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ScopeCsv::Write(out, scope(), false, QLocale::c()));
    return out.data();
  }
};

}  // namespace

TEST(ScopeJournal, holdsTheExportsLinesAndHandsThemToTheDiskOnceASecond) {
  JournalRig r;
  r.scope().setTitle(1, QStringLiteral("Gier"));
  r.records(3);  // not recording: no journal
  EXPECT_TRUE(Names(r.folder).isEmpty());

  r.scope().startOrPause();
  r.records(3, -5);
  const QString path = r.journal->path();
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(QFileInfo(path).fileName().endsWith(QStringLiteral(".open.csv")));
  EXPECT_EQ(ReadAll(path), QByteArray());  // nothing is written per record

  r.clock.advanceMs(ScopeJournal::kWriteThroughMs);
  EXPECT_EQ(ReadAll(path), r.exported());
  EXPECT_TRUE(ReadAll(path).startsWith("\"Index\";\"Analog0\";\"Gier\";\"Analog2\";"));

  r.records(2, 900);
  r.clock.advanceMs(ScopeJournal::kWriteThroughMs - 50);
  EXPECT_EQ(ReadAll(path).count('\n'), 4);  // the last second is not yet on the disk
  r.clock.advanceMs(50);
  EXPECT_EQ(ReadAll(path), r.exported());

  // PAUSE puts the lines on the disk at once; START goes on in the same journal.
  r.scope().startOrPause();
  r.records(1, 2000);
  r.scope().startOrPause();
  EXPECT_EQ(ReadAll(path), r.exported());
  r.scope().startOrPause();
  r.records(1, 3000);
  EXPECT_EQ(r.journal->path(), path);
}

TEST(ScopeJournal, aCleanEndMarksTheJournalFinishedSoItIsNotOffered) {
  enum class End { Stopp, WindowClosed, ProgramEnded, LoadedFile };
  for (const End end : {End::Stopp, End::WindowClosed, End::ProgramEnded, End::LoadedFile}) {
    SCOPED_TRACE(int(end));
    JournalRig r;
    r.scope().startOrPause();
    r.records(4);
    const QString open = r.journal->path();
    switch (end) {
      case End::Stopp: r.scope().stop(); break;
      case End::WindowClosed: r.journal->finish(); break;
      case End::ProgramEnded: r.journal.reset(); break;
      case End::LoadedFile: {
        ScopeTable t = ScopeCsv::Read("\"Index\";\"A\"\r\n0;1\r\n", QLocale::c());
        r.scope().takeTable(std::move(t));
        break;
      }
    }
    const QStringList names = Names(r.folder);
    ASSERT_EQ(names.size(), 1) << names.join(' ').toStdString();
    EXPECT_FALSE(names[0].contains(QStringLiteral(".open")));
    EXPECT_EQ(ReadAll(r.dir.filePath("journal/" + names[0])).count('\n'), 5);

    test::ScriptedDialogs next;
    Scope nextScope;
    ScopeJournal again(r.clock, nextScope, r.folder);
    EXPECT_TRUE(again.unfinished().empty());
    EXPECT_FALSE(again.offerRecovery(next));
    EXPECT_TRUE(next.asked.empty());
  }
}

TEST(ScopeJournal, aRecordingThatGoesOnAfterTheWindowClosedContinuesTheSameJournal) {
  JournalRig r;
  r.scope().startOrPause();
  r.records(2);
  r.journal->finish();  // the window closes, the recording does not stop
  ASSERT_EQ(Names(r.folder).size(), 1);
  r.records(3, 500);                     // shown again, records arrive
  ASSERT_EQ(Names(r.folder).size(), 2);  // open again, its lock beside it
  r.scope().stop();
  const QStringList names = Names(r.folder);
  ASSERT_EQ(names.size(), 1);
  EXPECT_EQ(ReadAll(r.dir.filePath("journal/" + names[0])), r.exported());
}

TEST(ScopeJournal, aCrashLeavesAJournalTheNextStartOffersOnceAndLoads) {
  for (const DlgAnswer answer : {DlgAnswer::Yes, DlgAnswer::No}) {
    SCOPED_TRACE(answer == DlgAnswer::Yes ? "yes" : "no");
    JournalRig r;
    r.scope().setTitle(0, QStringLiteral("Nick"));
    r.scope().startOrPause();
    r.records(5, 10);
    r.clock.advanceMs(ScopeJournal::kWriteThroughMs);
    r.records(1, 20);  // still in memory when the process dies

    // Another program running beside it sees the journal but does not offer it.
    test::ScriptedDialogs beside;
    Scope otherScope;
    ScopeJournal other(r.clock, otherScope, r.folder);
    EXPECT_TRUE(other.unfinished().empty());
    EXPECT_FALSE(other.offerRecovery(beside));
    EXPECT_TRUE(beside.asked.empty());

    // What the disk holds when the process is killed, the write of a line cut short.
    const QString crashed = r.dir.filePath("crashed");
    QDir().mkpath(crashed);
    const QString name = QFileInfo(r.journal->path()).fileName();
    QByteArray disk = ReadAll(r.journal->path());
    ASSERT_EQ(disk.count('\n'), 6);
    disk += "5;510;511;5";
    WriteFile(crashed + "/" + name, disk);

    // The next start.
    test::DebugRig next;
    next.showAndConnect();
    Scope& scope = next.session.scope();
    ScopeJournal journal(next.clock, scope, crashed);
    next.dialogs.answers.push_back(answer);
    EXPECT_EQ(journal.offerRecovery(next.dialogs), answer == DlgAnswer::Yes);
    ASSERT_EQ(next.dialogs.asked.size(), 1u);
    const QDateTime started =
        QDateTime::fromString(name.left(23), QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz"));
    EXPECT_EQ(next.dialogs.asked[0].caption, QStringLiteral("Hinweis"));
    EXPECT_EQ(next.dialogs.asked[0].text,
              QStringLiteral("Aufzeichnung vom %1 (5 Datensätze) wiederherstellen?")
                  .arg(started.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))));
    EXPECT_EQ(next.dialogs.asked[0].buttons, DlgButtons::YesNo);
    if (answer == DlgAnswer::Yes) {
      ASSERT_EQ(scope.sampleCount(), 5);
      EXPECT_EQ(scope.value(0, 0), 10);
      EXPECT_EQ(scope.value(31, 4), 441);
      EXPECT_EQ(scope.titles()[0], QStringLiteral("Nick"));
      EXPECT_FALSE(scope.Recording());
    } else {
      EXPECT_EQ(scope.sampleCount(), 0);
    }

    // Finished without the torn line, kept, and not offered again.
    EXPECT_EQ(Names(crashed), QStringList{name.left(23) + ".csv"});
    EXPECT_EQ(ReadAll(crashed + "/" + name.left(23) + ".csv"),
              disk.left(disk.lastIndexOf('\n') + 1));
    next.dialogs.asked.clear();
    EXPECT_FALSE(ScopeJournal(next.clock, scope, crashed).offerRecovery(next.dialogs));
    EXPECT_TRUE(next.dialogs.asked.empty());
  }
}

TEST(ScopeJournal, aJournalWithoutACompleteRecordIsNotOfferedAndGoes) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("2026-12-21_13-45-10-123.open.csv"), "\"Index\";\"Analog0\"\r\n0;1");
  WriteFile(dir.filePath("2026-12-21_13-50-00-000.open.csv"), "\"Ind");
  VirtualClock clock;
  Scope scope;
  test::ScriptedDialogs dialogs;
  ScopeJournal journal(clock, scope, dir.path());
  EXPECT_FALSE(journal.offerRecovery(dialogs));
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_TRUE(Names(dir.path()).isEmpty());
}

TEST(ScopeJournal, anEmptyLockAKillLeftBehindDoesNotHideTheJournal) {
  // Killed between making its lock file and writing into it: the lock stays empty.
  for (const bool old : {true, false}) {
    SCOPED_TRACE(old ? "empty lock a minute old" : "empty lock just made");
    QTemporaryDir dir;
    const QString stamp = QStringLiteral("2026-12-21_13-45-10-123");
    WriteFile(dir.filePath(stamp + ".open.csv"), "\"Index\";\"Analog0\"\r\n0;1\r\n1;2\r\n");
    const QString lock = dir.filePath(stamp + ".lock");
    WriteFile(lock, "");
    if (old) {
      QFile f(lock);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                QFileDevice::FileModificationTime));
    }
    VirtualClock clock;
    Scope scope;
    test::ScriptedDialogs dialogs;
    dialogs.answers.push_back(DlgAnswer::Yes);
    ScopeJournal journal(clock, scope, dir.path());
    // A fresh empty lock may belong to a program taking it right now.
    EXPECT_EQ(journal.offerRecovery(dialogs), old);
    EXPECT_EQ(dialogs.asked.size(), old ? 1u : 0u);
    EXPECT_EQ(scope.sampleCount(), old ? 2 : 0);
  }
}

TEST(ScopeJournal, reachingItsBoundStopsTheJournalWithOneLineAndTheRecordingGoesOn) {
  JournalRig r;
  r.journal->setLimits(1, 5);
  QSignalSpy changed(r.journal.get(), &ScopeJournal::stateChanged);
  r.scope().startOrPause();
  r.samples(1);
  const QString path = r.journal->path();
  r.samples(9999);  // about 1.8 MB of lines
  EXPECT_EQ(r.scope().sampleCount(), 10000);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(r.journal->stopText(),
            QStringLiteral("Journal voll (1 MiB) / journal full: %1 – die Aufzeichnung läuft im "
                           "Speicher weiter / recording goes on in memory")
                .arg(QDir::toNativeSeparators(path)));
  const QByteArray disk = ReadAll(path);
  EXPECT_LE(disk.size(), 1 << 20);
  EXPECT_GT(disk.size(), (1 << 20) - 200);
  EXPECT_TRUE(r.exported().startsWith(disk));  // whole lines, the first ones
  EXPECT_TRUE(disk.endsWith("\r\n"));

  // A crash now still gives what the journal holds; a clean end marks it finished.
  r.scope().stop();
  EXPECT_TRUE(r.journal->unfinished().empty());
  // The next recording has its journal again.
  r.scope().startOrPause();
  r.samples(2);
  EXPECT_TRUE(r.journal->stopText().isEmpty());
  EXPECT_FALSE(r.journal->path().isEmpty());
  EXPECT_EQ(changed.count(), 2);
}

TEST(ScopeJournal, aRefusedDiskStopsTheJournalWithOneLineNamingWhereAndTheRecordingGoesOn){
    // A file where the folder would be: it cannot be made.
    {JournalRig r;
WriteFile(r.dir.filePath("blocked"), "x");
r.journal->setFolder(r.dir.filePath("blocked/journal"));
r.scope().startOrPause();
r.records(3);
EXPECT_EQ(r.scope().sampleCount(), 3);
EXPECT_TRUE(r.journal->stopText().startsWith(
    QStringLiteral("Journal angehalten / journal stopped: %1: Ordner nicht anlegbar")
        .arg(QDir::toNativeSeparators(r.dir.filePath("blocked/journal")))));
EXPECT_TRUE(r.journal->path().isEmpty());
}
#ifdef Q_OS_UNIX
// The disk takes no more bytes (as a full one): the write at the tick fails.
{
  JournalRig r;
  QSignalSpy changed(r.journal.get(), &ScopeJournal::stateChanged);
  r.scope().startOrPause();
  r.records(2);
  r.clock.advanceMs(ScopeJournal::kWriteThroughMs);
  const QString path = r.journal->path();
  const QByteArray before = ReadAll(path);
  r.records(50, 1000);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = rlim_t(before.size() + 100);
  setrlimit(RLIMIT_FSIZE, &small);
  r.clock.advanceMs(ScopeJournal::kWriteThroughMs);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(
      r.journal->stopText().startsWith(QStringLiteral("Journal angehalten / journal stopped: %1: ")
                                           .arg(QDir::toNativeSeparators(path))))
      << r.journal->stopText().toStdString();
  r.records(5, 5000);
  r.clock.advanceMs(ScopeJournal::kWriteThroughMs);
  EXPECT_EQ(r.scope().sampleCount(), 57);
  EXPECT_EQ(changed.count(), 1);  // one line, not one per record
  EXPECT_TRUE(ReadAll(path).startsWith(before));
}
#endif
}

TEST(ScopeJournal, keepsTheNewestJournalsAndPrunesTheOlder) {
  JournalRig r;
  r.journal->setLimits(256, 3);
  QDir().mkpath(r.folder);
  WriteFile(r.folder + "/2020-01-01_00-00-00-000.csv", "\"Index\"\r\n");
  WriteFile(r.folder + "/2020-01-02_00-00-00-000.open.csv", "\"Index\"\r\n");  // left by a crash
  WriteFile(r.folder + "/notes.txt", "mine");
  QStringList made;
  for (int n = 0; n < 3; ++n) {
    r.scope().startOrPause();
    r.records(1);
    made << QFileInfo(r.journal->path()).fileName().replace(".open", "");
    r.scope().stop();
  }
  EXPECT_EQ(Names(r.folder), made + QStringList{"notes.txt"});
}
