// Saves one kind of file over and over until it is killed, so that a kill lands anywhere in
// a save. Used by e2e_save_under_kill_tests.
//
//   save_loop KIND DIR SEED
//
// Whole-file kinds (param, legend, settings, export, session) alternate two contents, A and B,
// into DIR/target (DIR/target.csv for an export); on the first run (no DIR/ref.a yet) they also leave a copy of each as
// DIR/ref.a and DIR/ref.b. "backup" runs the parameter backup into DIR/backups again and
// again and leaves the first one as DIR/ref. "log" feeds numbered lines, cut into batches at
// random places, into the terminal log DIR/target; "journal" records into the scope's journal
// in DIR/journal. Every kind prints "ready" once its first
// save in this run is done, and exits 1 with a line on standard error when a save fails.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <cstdio>
#include <functional>
#include <random>

#include "Recorders.h"
#include "SettingsRig.h"
#include "app/MainSettings.h"
#include "core/ProgramSettings.h"
#include "debug/DebugSettings.h"
#include "debug/LegendFile.h"
#include "debug/Scope.h"
#include "debug/ScopeFiles.h"
#include "debug/ScopeJournal.h"
#include "settings/ParameterBackup.h"
#include "settings/ParameterFile.h"
#include "terminal/SessionFile.h"
#include "terminal/TerminalLog.h"

namespace {

[[noreturn]] void Fail(const QString& what) {
  std::fprintf(stderr, "save_loop: %s\n", qPrintable(what));
  std::exit(1);
}

void Ready() {
  std::printf("ready\n");
  std::fflush(stdout);
}

// Alternates save(false) and save(true) for ever; the first two leave their references.
[[noreturn]] void Alternate(const QString& dir, const QString& target,
                            const std::function<void(bool)>& save) {
  const QString refA = QDir(dir).filePath(QStringLiteral("ref.a"));
  const QString refB = QDir(dir).filePath(QStringLiteral("ref.b"));
  if (!QFile::exists(refA)) {
    save(false);
    if (!QFile::copy(target, refA)) Fail(QStringLiteral("cannot copy the first save"));
    save(true);
    if (!QFile::copy(target, refB)) Fail(QStringLiteral("cannot copy the second save"));
  }
  for (bool b = false;; b = !b) {
    save(b);
    static bool told = false;
    if (!told) Ready();
    told = true;
  }
}

fk::ParameterSet Set(bool b) {
  fk::ParameterSet s = fk::test::AsABoardMayHoldIt(b ? 4 : 2);
  s.setName(b ? QStringLiteral("Zweiter") : QStringLiteral("Erster"));
  return s;
}

// A recording of rows samples; b gives other values.
void Record(fk::Scope& scope, int rows, bool b) {
  scope.setLegendPaths(QStringLiteral("/nonexistent/legend.txt"), QString());
  scope.setUpSeries();
  scope.startOrPause();
  std::int16_t v[fk::kChannelCount];
  for (int k = 0; k < rows; ++k) {
    for (int i = 0; i < fk::kChannelCount; ++i)
      v[i] = std::int16_t((k * 7919 + i * 31 + (b ? 500 : 0)) % 2001 - 1000);
    scope.AdvanceScope();
    scope.addPoints(v);
  }
}

int RunLog(const QString& dir, unsigned seed) {
  // A fixed stamp: the test knows every line the log may hold.
  fk::TerminalLog log([] { return QDateTime(QDate(2026, 12, 21), QTime(12, 0, 0, 0), Qt::UTC); });
  QString error;
  if (!log.open(QDir(dir).filePath(QStringLiteral("target")), &error)) Fail(error);
  std::mt19937 random(seed);
  QByteArray pending;
  bool told = false;
  for (int line = 0;; ++line) {
    pending += QByteArray("line ") + QByteArray::number(line) + ' ' +
               QByteArray(60 + line % 40, 'x') + "\r\n";
    // Batches as a serial line delivers them: cut anywhere, mostly in the middle of a line.
    const qsizetype cut = qsizetype(random() % std::uint32_t(pending.size() + 1));
    if (!log.append(pending.constData(), cut)) Fail(log.error());
    pending.remove(0, cut);
    if (!told && line > 0) Ready();
    told = told || line > 0;
  }
}

int RunBackup(const QString& dir) {
  fk::test::SimLink link;
  for (int n = 1; n <= fk::ParameterBackup::kSets; ++n)
    link.board().setParameterSet(n, fk::test::ToSim(fk::test::AsABoardMayHoldIt(n)));
  const QString root = QDir(dir).filePath(QStringLiteral("backups"));
  const QString ref = QDir(dir).filePath(QStringLiteral("ref"));
  for (bool told = false;; told = true) {
    const fk::ParameterBackup::Result r = fk::ParameterBackup(link.services, root).run();
    if (r.outcome != fk::ParameterBackup::Outcome::Saved) Fail(r.reason);
    if (!QFile::exists(ref)) {
      QDir().mkpath(ref);
      for (const QString& f : QDir(r.folder).entryList(QDir::Files))
        QFile::copy(QDir(r.folder).filePath(f), QDir(ref).filePath(f));
    }
    if (!told) Ready();
  }
}

// A recording at 100 records a second of virtual time into the scope's journal in
// DIR/journal, which hands a second's lines to the disk at once.
int RunJournal(const QString& dir) {
  fk::VirtualClock clock;
  fk::Scope scope;
  scope.setLegendPaths(QStringLiteral("/nonexistent/legend.txt"), QString());
  scope.setUpSeries();
  fk::ScopeJournal journal(clock, scope, QDir(dir).filePath(QStringLiteral("journal")));
  scope.startOrPause();
  std::int16_t v[fk::kChannelCount];
  for (int k = 0;; ++k) {
    for (int i = 0; i < fk::kChannelCount; ++i)
      v[i] = std::int16_t((k * 7919 + i * 31) % 2001 - 1000);
    scope.AdvanceScope();
    scope.addPoints(v);
    clock.advanceMs(10);
    if (!journal.stopText().isEmpty()) Fail(journal.stopText());
    if (k == 200) Ready();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) Fail(QStringLiteral("usage: save_loop KIND DIR SEED"));
  const QString kind = QString::fromLocal8Bit(argv[1]);
  const QString dir = QString::fromLocal8Bit(argv[2]);
  const unsigned seed = unsigned(std::strtoul(argv[3], nullptr, 10));
  const QString target = QDir(dir).filePath(QStringLiteral("target"));

  if (kind == QLatin1String("param")) {
    Alternate(dir, target, [&](bool b) {
      const fk::ParameterSet s = Set(b);
      QString error;
      if (!fk::ParameterFile::Save(target, s, &error, &s)) Fail(error);
    });
  }
  if (kind == QLatin1String("legend")) {
    Alternate(dir, target, [&](bool b) {
      fk::SeriesTitles titles;
      for (int i = 0; i < fk::kChannelCount; ++i)
        titles[std::size_t(i)] =
            QStringLiteral("%1 Kanal %2 ").arg(b ? "Zweiter" : "Erster").arg(i) +
            QString(200, QLatin1Char(b ? 'b' : 'a'));
      QString error;
      if (!fk::LegendFile::Write(target, titles, &error)) Fail(error);
    });
  }
  if (kind == QLatin1String("settings")) {
    // As the program opens its store at the start.
    fk::ReleaseTornLock(QSettings(target, QSettings::IniFormat));
    Alternate(dir, target, [&](bool b) {
      // Both windows' sections; the main window's save writes the store out.
      QSettings store(target, QSettings::IniFormat);
      fk::DebugSettings debug;
      debug.debugInterval = b ? 250 : 100;
      debug.activeSeries = b ? 7 : 65535;
      debug.save(store);
      fk::MainSettings main;
      main.port = b ? QStringLiteral("ttyACM1") : QStringLiteral("ttyUSB0");
      main.verify = b;
      main.firmwareDir = QStringLiteral("/home/pilot/") + QString(2000, QLatin1Char(b ? 'b' : 'a'));
      main.position = QPoint(b ? 40 : 10, 20);
      main.save(store);
      if (store.status() != QSettings::NoError) Fail(QStringLiteral("settings store not written"));
    });
  }
  if (kind == QLatin1String("export")) {
    fk::Scope a, b;
    Record(a, 8000, false);
    Record(b, 8000, true);
    fk::test::ScriptedDialogs dialogs;
    fk::ScopeFiles filesA(dialogs, a), filesB(dialogs, b);
    filesA.setLocale(QLocale::c());
    filesB.setLocale(QLocale::c());
    const QString csv = target + QStringLiteral(".csv");
    Alternate(dir, csv, [&](bool second) {
      dialogs.files = {csv};
      dialogs.answers = {fk::DlgAnswer::No};  // all data
      dialogs.asked.clear();
      (second ? filesB : filesA).exportCsv();
      for (const auto& a : dialogs.asked)
        if (a.caption == QLatin1String("FEHLER")) Fail(a.text);
    });
  }
  if (kind == QLatin1String("session")) {
    QString text[2];
    for (int k = 0; k < 2; ++k)
      for (int line = 0; line < 20000; ++line)
        text[k] += QStringLiteral("Sitzung %1 Zeile %2 ").arg(k).arg(line) +
                   QString(40, QLatin1Char('a' + k)) + QLatin1Char('\n');
    fk::test::ScriptedDialogs dialogs;
    Alternate(dir, target, [&](bool b) {
      if (!fk::SaveSession(target, text[b ? 1 : 0], dialogs))
        Fail(QStringLiteral("session not saved"));
    });
  }
  if (kind == QLatin1String("log")) return RunLog(dir, seed);
  if (kind == QLatin1String("backup")) return RunBackup(dir);
  if (kind == QLatin1String("journal")) return RunJournal(dir);
  Fail(QStringLiteral("unknown kind ") + kind);
}
