/*
 * Keeps a copy of a running recording on disk as CSV, so that a crash loses little of it. As the
 * scope's recording sink it gathers each record in pending_, which writeThrough() puts on disk at
 * every tick. A running journal is named .open.csv and guarded by a lock file; endJournal()
 * renames it to .csv. An .open.csv whose lock can be taken was therefore left behind, and
 * offerRecovery() offers it for loading. Any failure goes through stop(), which halts the journal
 * but not the recording.
 */
#include "ScopeJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

#include "ScopeCsv.h"
#include "core/CoreTexts.h"
#include "core/Dialogs.h"
#include "core/ProgramSettings.h"
#include "core/UserData.h"

namespace fk {
namespace {

// Fixed-width fields from year down to millisecond make name order equal time order, which prune()
// relies on. Colons are avoided because Windows forbids them in file names.
const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz");
const QString kOpenSuffix = QStringLiteral(".open.csv");

QString Stamp(const QDateTime& at) { return at.toString(kStampFormat); }

// Group 1 is the stamp shared by a journal's files; group 2 is empty for a finished one.
const QRegularExpression& JournalPattern() {
  static const QRegularExpression re(
      QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}-\\d{3})(\\.open)?\\.csv$"));
  return re;
}

// A fresh empty lock may be one a running program is just filling in.
constexpr int kTornLockSeconds = 5;

// A lock that only a running program holds: a lock file left by a crash is taken over.
std::unique_ptr<QLockFile> TakeLock(const QString& path) {
  RemoveTornLockFile(path, kTornLockSeconds);
  auto lock = std::make_unique<QLockFile>(path);
  // Zero switches off expiry by age, so a recording that runs for days keeps its lock.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

// The part of text up to and with its last line end: a torn last line is dropped.
qsizetype CompleteLength(const QByteArray& text) { return text.lastIndexOf('\n') + 1; }

}  // namespace

QString ScopeJournal::DefaultFolder() { return userdata::Folder(QStringLiteral("journal")); }

QString ScopeJournal::OpenName(const QDateTime& started) { return Stamp(started) + kOpenSuffix; }

QString ScopeJournal::FinishedName(const QDateTime& started) {
  return Stamp(started) + QStringLiteral(".csv");
}

QString ScopeJournal::RecoveryQuestion(const QDateTime& started, qint64 records) {
  return tr("Aufzeichnung vom %1 (%2 Datensätze) wiederherstellen?")
      .arg(started.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))
      .arg(records);
}

ScopeJournal::ScopeJournal(Clock& clock, Scope& scope, QString folder)
    : scope_(scope), folder_(std::move(folder)), tick_(clock) {
  scope_.setRecordingSink(this);
}

ScopeJournal::~ScopeJournal() {
  endJournal();
  scope_.setRecordingSink(nullptr);
}

// A limit of 0 turns journals off, as sampleAdded() then begins none. At least one is kept, so the
// count cannot ask for the running journal's removal.
void ScopeJournal::setLimits(int limitMiB, int kept) {
  limitBytes_ = qint64(std::clamp(limitMiB, 0, kMaxLimitMiB)) << 20;
  kept_ = std::max(1, kept);
}

QString ScopeJournal::pathOf(const QString& name) const { return QDir(folder_).filePath(name); }

// --- Writing ---

void ScopeJournal::sampleAdded(std::int64_t row, const std::int16_t* values) {
  // After a stop, records are ignored until samplesCleared() lifts the halt.
  if (halted_) return;
  if (!file_.isOpen()) {
    // A journal begins with row 0 or not at all, so enabling the limit during a recording creates
    // no file that lacks its start.
    if (row == 0 && limitBytes_ > 0) {
      if (!begin()) return;
    } else if (suspended_ && row == rows_) {
      if (!reopen()) return;
    } else {
      return;  // no journal for this recording
    }
  }
  // rows_ is the next row expected; anything else would leave a gap or a duplicate in the file.
  if (row != rows_) return;
  const qsizetype before = pending_.size();
  ScopeCsv::AppendRecordLine(pending_, row, values, Scope::kSeries);
  // With a bound of 1048576, 1048000 bytes written and 500 pending, a line of 100 bytes would make
  // 1048600: it is taken back and the 500 are still written. If that write fails, its own reason
  // stands instead of the message below.
  if (bytes_ + pending_.size() > boundBytes_) {
    pending_.truncate(before);
    writeThrough();
    if (!halted_)
      stop(tr("Journal voll (%1 MiB) / journal full: %2 – die Aufzeichnung läuft im "
              "Speicher weiter / recording goes on in memory")
               .arg(boundBytes_ >> 20)
               .arg(QDir::toNativeSeparators(openPath_)));
    return;
  }
  rows_ = row + 1;
}

// A pause only writes what is pending and leaves the file open; a real stop finishes the journal
// and rules out reopen().
void ScopeJournal::recordingHalted(bool stopped) {
  if (!stopped) {
    writeThrough();
    return;
  }
  endJournal();
  suspended_ = false;
}

void ScopeJournal::samplesCleared() {
  endJournal();
  suspended_ = false;
  halted_ = false;  // the next recording tries again
  rows_ = 0;
}

void ScopeJournal::finish() {
  // Read before endJournal() clears openPath_. A journal that was running is marked suspended, so
  // if the recording goes on, sampleAdded() reopens the file at the next row. A second call keeps
  // the mark.
  const bool running = !openPath_.isEmpty() && !halted_;
  endJournal();
  suspended_ = suspended_ || running;
}

bool ScopeJournal::begin() {
  rows_ = 0;
  bytes_ = 0;
  boundBytes_ = limitBytes_;  // a setting changed meanwhile counts from the next recording
  pending_.clear();
  halted_ = false;
  suspended_ = false;
  openPath_.clear();
  const bool hadText = !stopText_.isEmpty();
  stopText_.clear();
  if (folder_.isEmpty() || !QDir().mkpath(folder_)) {
    fail(tr("Ordner nicht anlegbar / cannot create the folder"));
    return false;
  }
  // A name taken (two recordings in one millisecond, or another program's) takes the next.
  QDateTime at = QDateTime::currentDateTime();
  // If the name ending in 59-999 is taken, the next try is the following second with 000.
  for (int attempt = 0; attempt < 100; ++attempt, at = at.addMSecs(1)) {
    if (QFileInfo::exists(pathOf(OpenName(at))) || QFileInfo::exists(pathOf(FinishedName(at))))
      continue;
    auto lock = std::make_unique<QLockFile>(pathOf(Stamp(at) + QStringLiteral(".lock")));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
      // Someone else holds this stamp, so the next one is tried; any other error would hit every
      // name alike.
      if (lock->error() == QLockFile::LockFailedError) continue;
      fail(tr("Sperrdatei nicht anlegbar / cannot create the lock file"));
      return false;
    }
    file_.setFileName(pathOf(OpenName(at)));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
      const QString reason = file_.errorString();
      // Set so that fail() names the file. lock_ is still empty, so endJournal() will not rename a
      // file this journal did not create.
      openPath_ = file_.fileName();
      fail(reason);
      return false;
    }
    lock_ = std::move(lock);
    started_ = at;
    openPath_ = file_.fileName();
    // The header waits in pending_ like a record and so counts toward the size bound.
    pending_ = ScopeCsv::HeaderLine(scope_.titles());
    userdata::SyncFolderToDisk(folder_);  // the new name survives a power cut too
    tick_.start(kWriteThroughMs, [this] { writeThrough(); });
    // Comes after the new file exists, so that the running journal counts as one of those kept.
    prune();
    if (hadText) emit stateChanged();
    return true;
  }
  fail(tr("kein freier Name / no free name"));
  return false;
}

// Turns the finished file back into an open one and appends to it. The lock comes first, so that
// no other program sees an .open.csv without an owner. If opening fails after the rename,
// endJournal() later restores the finished name.
bool ScopeJournal::reopen() {
  suspended_ = false;
  const QString finished = pathOf(FinishedName(started_));
  openPath_ = pathOf(OpenName(started_));
  lock_ = TakeLock(pathOf(Stamp(started_) + QStringLiteral(".lock")));
  if (!lock_) {
    fail(tr("Sperrdatei nicht anlegbar / cannot create the lock file"));
    return false;
  }
  if (!QFile::rename(finished, openPath_)) {
    fail(QFileInfo::exists(finished) ? tr("nicht umbenennbar / cannot rename")
                                     : tr("nicht mehr vorhanden / gone"));
    return false;
  }
  file_.setFileName(openPath_);
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
    fail(file_.errorString());
    return false;
  }
  // The size bound covers the whole file, including what was written before the suspension.
  bytes_ = file_.size();
  tick_.start(kWriteThroughMs, [this] { writeThrough(); });
  return true;
}

void ScopeJournal::writeThrough() {
  if (!file_.isOpen() || pending_.isEmpty()) return;
  // A short write (the disk filling up) is tried again for the rest, which gives the reason.
  for (qsizetype done = 0; done < pending_.size();) {
    const qint64 n = file_.write(pending_.constData() + done, pending_.size() - done);
    // The loop must be left here, because fail() has emptied pending_.
    if (n <= 0) {
      fail(file_.errorString());
      return;
    }
    done += n;
    bytes_ += n;
  }
  pending_.clear();
  QString reason;
  if (!userdata::SyncToDisk(file_, &reason)) fail(reason);
}

void ScopeJournal::fail(const QString& reason) {
  const QString where = openPath_.isEmpty() ? folder_ : openPath_;
  stop(tr("Journal angehalten / journal stopped: %1: %2 – die Aufzeichnung läuft im "
          "Speicher weiter / recording goes on in memory")
           .arg(QDir::toNativeSeparators(where), reason));
}

// openPath_ and lock_ stay set, so the part already written still gets its finished name in
// endJournal().
void ScopeJournal::stop(const QString& text) {
  halted_ = true;
  pending_.clear();
  close();
  stopText_ = text;
  emit stateChanged();
}

void ScopeJournal::close() {
  tick_.stop();
  if (file_.isOpen()) file_.close();
}

void ScopeJournal::endJournal() {
  // Empty means no journal or one already ended, which makes repeated calls harmless.
  if (openPath_.isEmpty()) return;
  writeThrough();
  close();
  if (lock_) {
    // Finished: the next start does not offer it. A journal that cannot be renamed stays
    // unfinished and is offered, which loses nothing.
    if (QFile::rename(openPath_, pathOf(FinishedName(started_))))
      userdata::SyncFolderToDisk(folder_);
    lock_.reset();
  }
  openPath_.clear();
}

void ScopeJournal::prune() const {
  QStringList stamps;
  for (const QString& name : QDir(folder_).entryList(QDir::Files, QDir::Name | QDir::Reversed)) {
    const QRegularExpressionMatch m = JournalPattern().match(name);
    if (m.hasMatch() && !stamps.contains(m.captured(1))) stamps << m.captured(1);
  }
  // The list runs from newest to oldest and counts a stamp once. With kept_ = 3, entries 0 to 2
  // stay and the rest go, unfinished ones included.
  for (qsizetype i = kept_; i < stamps.size(); ++i) {
    const QString lockPath = pathOf(stamps[i] + QStringLiteral(".lock"));
    const std::unique_ptr<QLockFile> lock = TakeLock(lockPath);
    if (!lock) continue;  // another running program writes it
    QFile::remove(pathOf(stamps[i] + kOpenSuffix));
    QFile::remove(pathOf(stamps[i] + QStringLiteral(".csv")));
  }
}

// --- After a crash ---

std::vector<ScopeJournal::Unfinished> ScopeJournal::unfinished() const {
  std::vector<Unfinished> out;
  for (const QString& name : QDir(folder_).entryList(QDir::Files, QDir::Name | QDir::Reversed)) {
    const QRegularExpressionMatch m = JournalPattern().match(name);
    if (!m.hasMatch() || m.captured(2).isEmpty()) continue;
    const QString path = pathOf(name);
    if (path == openPath_) continue;
    // The lock is only probed and released at once; offerRecovery() takes it again and must expect
    // to fail.
    if (!TakeLock(pathOf(m.captured(1) + QStringLiteral(".lock")))) continue;
    Unfinished u;
    u.path = path;
    u.started = QDateTime::fromString(m.captured(1), kStampFormat);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
      const QByteArray text = f.readAll();
      const qsizetype complete = CompleteLength(text);
      const qsizetype lines = QByteArrayView(text.constData(), complete).count('\n');
      // The header is no record: four line ends plus a torn line give 3 records.
      u.records = std::max<qsizetype>(0, lines - 1);
    }
    out.push_back(u);
  }
  return out;
}

// Handles each leftover journal under its lock, so that two programs do not offer the same one.
// After one is loaded the others are finished without a question.
bool ScopeJournal::offerRecovery(Dialogs& dialogs) {
  bool loaded = false;
  for (const Unfinished& u : unfinished()) {
    const QString stamp = Stamp(u.started);
    const std::unique_ptr<QLockFile> lock = TakeLock(pathOf(stamp + QStringLiteral(".lock")));
    if (!lock) continue;
    QFile f(u.path);
    if (!f.open(QIODevice::ReadWrite)) continue;
    QByteArray text = f.readAll();
    const qsizetype complete = CompleteLength(text);
    // A torn record must not be loaded: a value 45 cut after the 4 would read as 4.
    text.truncate(complete);
    if (u.records > 0 && !loaded &&
        dialogs.message(texts::NoticeCaption(), RecoveryQuestion(u.started, u.records),
                        DlgIcon::Question, DlgButtons::YesNo) == DlgAnswer::Yes) {
      ScopeTable table =
          ScopeCsv::Read(text, QLocale(), progress_ ? progress_() : ScopeCsv::Progress());
      // A cancelled load leaves the scope alone, yet the journal is still finished below and stays
      // in the folder as .csv.
      if (!table.cancelled && table.lines >= 2) {
        scope_.takeTable(std::move(table));
        loaded = true;
      }
    }
    // Offered once: the torn line cut off, then finished like any other.
    if (f.size() != complete) f.resize(complete);
    // Closed first, as Windows does not rename or delete a file held open this way. A journal
    // without a complete record is removed.
    f.close();
    if (u.records > 0) QFile::rename(u.path, pathOf(FinishedName(u.started)));
    else QFile::remove(u.path);
  }
  return loaded;
}

}  // namespace fk
