#pragma once
// While the scope records, every sample goes to a journal in the per-user data folder, in the
// lines "Export (.csv)" writes, so a crash or a power cut costs at most the last second: the
// lines are handed to the disk once a second on the Clock, not per record. A clean end
// (STOPP, the window closed, the program ended) marks the journal finished; a journal left
// unfinished is offered at the next start. A full journal or a refused disk stops the journal
// with one line, never the recording in memory.
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "Scope.h"
#include "ScopeCsv.h"
#include "core/Clock.h"

class QLockFile;

namespace fk {

class Dialogs;

class ScopeJournal : public QObject, public RecordingSink {
  Q_OBJECT
 public:
  static constexpr int kDefaultLimitMiB = 256;
  // "Load (.csv)" reads files up to 1 GiB.
  static constexpr int kMaxLimitMiB = 1024;
  static constexpr int kDefaultKept = 5;
  static constexpr int kWriteThroughMs = 1000;

  // "journal" beside the backups and the history.
  static QString DefaultFolder();

  // Becomes the scope's recording sink.
  ScopeJournal(Clock& clock, Scope& scope, QString folder = DefaultFolder());
  // The program's end is a clean end: the journal is marked finished.
  ~ScopeJournal() override;
  ScopeJournal(const ScopeJournal&) = delete;
  ScopeJournal& operator=(const ScopeJournal&) = delete;

  void setFolder(const QString& folder) { folder_ = folder; }
  // The progress report of a recovered journal's load, made after its question (as
  // ScopeFiles makes it); a cancelled load leaves the scope as it was.
  using ProgressMaker = std::function<ScopeCsv::Progress()>;
  void setProgress(ProgressMaker maker) { progress_ = std::move(maker); }
  const QString& folder() const { return folder_; }
  // limitMiB 0 keeps no journal; kept: how many journals stay, the newest.
  void setLimits(int limitMiB, int kept);

  // The window closed (or the program ends): all on the disk and marked finished. A recording
  // that goes on when the window is shown again continues the same journal.
  void finish();

  // The journal being written, empty when none.
  QString path() const { return file_.isOpen() ? openPath_ : QString(); }
  // Why the journal of this recording stopped, as the window shows it; empty while it runs.
  const QString& stopText() const { return stopText_; }

  // --- After a crash ---
  struct Unfinished {
    QString path;
    QDateTime started;
    qint64 records = 0;  // complete lines after the header
  };
  // Journals left unfinished by a program that no longer runs, newest first.
  std::vector<Unfinished> unfinished() const;
  // "Aufzeichnung vom <date time> (<N> Datensätze) wiederherstellen?" for each, newest first;
  // "Yes" loads it into the scope and ends the questions. Every journal asked about is marked
  // finished (a torn last line cut off), so it is offered once. True when one was loaded.
  bool offerRecovery(Dialogs& dialogs);
  static QString RecoveryQuestion(const QDateTime& started, qint64 records);

  // The file names: "2026-12-21_13-45-10-123.open.csv" while written, then without ".open".
  static QString OpenName(const QDateTime& started);
  static QString FinishedName(const QDateTime& started);

  // RecordingSink
  void samplesCleared() override;
  void sampleAdded(std::int64_t row, const std::int16_t* values) override;
  void recordingHalted(bool stopped) override;

 signals:
  // The journal began or stopped: stopText() changed.
  void stateChanged();

 private:
  bool begin();
  bool reopen();
  void writeThrough();
  void stop(const QString& text);
  void fail(const QString& reason);
  void close();
  void endJournal();
  void prune() const;
  QString pathOf(const QString& name) const;

  Scope& scope_;
  QString folder_;
  ProgressMaker progress_;
  qint64 limitBytes_ = qint64(kDefaultLimitMiB) << 20;
  int kept_ = kDefaultKept;

  ClockTimer tick_;
  QFile file_;
  std::unique_ptr<QLockFile> lock_;
  QDateTime started_;
  QString openPath_;        // the journal of this recording, while it is not finished
  QByteArray pending_;      // complete lines not yet written
  qint64 bytes_ = 0;        // written to the file
  qint64 boundBytes_ = 0;   // the limit of this recording's journal
  std::int64_t rows_ = 0;   // samples journalled
  bool halted_ = false;     // full or refused: nothing more for this recording
  bool suspended_ = false;  // finished by a close while the recording goes on
  QString stopText_;
};

}  // namespace fk
