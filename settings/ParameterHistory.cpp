/*
 * Saves the set a board holds as a dated file before it is overwritten, and lists and thins out
 * these files. The folder is the only index: time and set number are in the file name, and names
 * that do not fit EntryPattern are neither listed nor removed. A writer calls keepBeforeWrite,
 * writes to the board and calls prune once that has worked. A count of 0 turns off keeping and
 * pruning, while entries() still lists what is there.
 */
#include "ParameterHistory.h"

#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "core/ProgramSettings.h"
#include "core/UserData.h"
#include "settings/EditorRules.h"
#include "settings/ExactBytesSection.h"
#include "settings/IniFile.h"
#include "settings/ParameterFile.h"
#include "settings/ParameterTransfer.h"

namespace fk {
namespace {

// Fixed width with the largest unit first, so sorting by name is sorting by time; prune and
// entries rely on that. A change here must go together with EntryPattern.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz");

// Only sets 1 to 5 match. An entry saved under another number would not be found again by entries
// or prune.
const QRegularExpression& EntryPattern() {
  static const QRegularExpression re(
      QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}-\\d{3})_set([1-5])\\.fkp$"));
  return re;
}

// The history's files, oldest first (the names sort by time).
QStringList EntryFiles(const QString& root) {
  QStringList files;
  for (const QString& f : QDir(root).entryList(QDir::Files, QDir::Name))
    if (EntryPattern().match(f).hasMatch()) files << f;
  return files;
}

}  // namespace

QString ParameterHistory::DefaultRoot() { return userdata::Folder(QStringLiteral("history")); }

int ParameterHistory::StoredCount() {
  const std::unique_ptr<QSettings> store = OpenProgramSettings();
  bool ok = false;
  // Parsed from text so that a bad value can be told from 0: " 50 " gives 50 and 0 stays 0, while
  // "abc" and -5 give the default of 200.
  const int n = store->value(QStringLiteral("Setup/HistoryCount")).toString().trimmed().toInt(&ok);
  return ok && n >= 0 ? n : kDefaultCount;
}

QString ParameterHistory::FileName(const QDateTime& at, int set) {
  return at.toString(kTimeFormat) + QStringLiteral("_set%1.fkp").arg(set);
}

bool ParameterHistory::ParseFileName(const QString& fileName, QDateTime* at, int* set) {
  const QRegularExpressionMatch m = EntryPattern().match(fileName);
  if (!m.hasMatch()) return false;
  // The pattern checks digits only; a month 13 gets this far and is turned away here. The outputs
  // are set only after both tests.
  const QDateTime t = QDateTime::fromString(m.captured(1), kTimeFormat);
  if (!t.isValid()) return false;
  if (at) *at = t;
  if (set) *set = m.captured(2).toInt();
  return true;
}

ParameterHistory::ParameterHistory(QString root, int count)
    : root_(std::move(root)), count_(count) {}

QString ParameterHistory::NotKeptText(const QString& reason) {
  return QCoreApplication::translate(
             "ParameterHistory",
             "WARNUNG: Verlauf nicht geschrieben (%1), es wird trotzdem geschrieben / "
             "history not kept, writing anyway")
      .arg(reason);
}

bool ParameterHistory::keep(int number, const ParameterSet& asRead, QString* path, QString* error) {
  // Success without a path. keepBeforeWrite looks at the count itself, so that this case is
  // reported as Off and not as Kept.
  if (count_ <= 0) return true;
  if (root_.isEmpty()) {
    if (error)
      *error = QCoreApplication::translate("ParameterHistory", "kein Datenordner / no data folder");
    return false;
  }
  if (!QDir().mkpath(root_)) {
    if (error)
      *error = QCoreApplication::translate("ParameterHistory",
                                           "Ordner nicht anlegbar / cannot create %1")
                   .arg(QDir::toNativeSeparators(root_));
    return false;
  }
  // Names sort by time: an entry in the same millisecond takes the next free one.
  QDateTime at = QDateTime::currentDateTime();
  QString file = QDir(root_).filePath(FileName(at, number));
  // Save updates an existing file in place, so a name already taken would cost that entry its
  // values.
  while (QFileInfo::exists(file)) {
    at = at.addMSecs(1);
    file = QDir(root_).filePath(FileName(at, number));
  }
  // The keys get the values the editor would save, while asRead goes in beside them unchanged, so
  // the set can be written back byte for byte.
  ParameterSet shown = asRead;
  EditorRules::NormalizeAsEditor(shown);
  if (!ParameterFile::Save(file, shown, error, &asRead)) return false;
  if (path) *path = file;
  return true;
}

ParameterHistory::Kept ParameterHistory::keepBeforeWrite(ParameterTransfer& transfer, int number,
                                                         int attempts) {
  Kept kept;
  bool got = false;
  // Ends with the first answer, and does not go on asking once the port is lost.
  for (int i = 0; i < attempts && !got && transfer.portLostReason().isEmpty(); ++i)
    got = transfer.readSet(number);
  // kept still has its initial outcome, NoReply, which tells the caller not to write.
  if (!got) return kept;
  kept.asRead = transfer.working();
  // Tested only after the read: even with the history off the caller gets asRead, and a silent
  // board still blocks the write.
  if (count_ <= 0) {
    kept.outcome = KeepOutcome::Off;
  } else if (keep(number, kept.asRead, &kept.path, &kept.reason)) {
    kept.outcome = KeepOutcome::Kept;
  } else {
    kept.outcome = KeepOutcome::Refused;
  }
  return kept;
}

QString ParameterHistory::KeptText(int number, const QString& name, const QString& path) {
  return QCoreApplication::translate("ParameterHistory",
                                     "Parametersatz %1 \"%2\" im Verlauf / kept in the history: %3")
      .arg(QString::number(number), name, QDir::toNativeSeparators(path));
}

QString ParameterHistory::EmptyText(const QString& root) {
  return QCoreApplication::translate("ParameterHistory", "Kein Verlauf / no history in %1")
      .arg(QDir::toNativeSeparators(root));
}

void ParameterHistory::prune() const {
  if (count_ <= 0 || root_.isEmpty()) return;
  const QStringList files = EntryFiles(root_);
  // The count covers all five sets together. With 203 files and a count of 200, i runs from 0 to 2
  // and the three oldest go. A file that cannot be removed is simply met again next time.
  for (qsizetype i = 0; i + count_ < files.size(); ++i)
    QFile::remove(QDir(root_).filePath(files[i]));
}

std::vector<ParameterHistory::Entry> ParameterHistory::entries() const {
  std::vector<Entry> out;
  const QStringList files = EntryFiles(root_);
  for (auto it = files.crbegin(); it != files.crend(); ++it) {
    Entry e;
    if (!ParseFileName(*it, &e.time, &e.set)) continue;
    e.path = QDir(root_).filePath(*it);
    // A file that is refused stays in the list, with readable false and the reason in error.
    if (const std::optional<IniFile> ini = ParameterFile::Read(e.path, &e.error)) {
      ExactBytesSection::State state{};
      // No board is at hand, so without usable exact bytes those that have no key come from an
      // empty ParameterSet; exact tells the two cases apart.
      e.record = ParameterFile::RecordToWrite(*ini, ParameterSet{}, &state);
      e.exact = state == ExactBytesSection::State::Usable;
      e.name = e.record.name();
      e.readable = true;
    }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace fk
