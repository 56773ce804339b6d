#include "ParameterHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <algorithm>
#include <memory>

#include "core/UserData.h"
#include "settings/EditorRules.h"
#include "settings/ExactBytesSection.h"
#include "settings/IniFile.h"
#include "settings/ParameterFile.h"

namespace fk {
namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz");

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

// The program's settings store, opened as the main window opens it.
std::unique_ptr<QSettings> OpenStore() {
#ifdef Q_OS_WIN
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + program,
                                     QSettings::NativeFormat);
#else
  return std::make_unique<QSettings>();
#endif
}

}  // namespace

QString ParameterHistory::DefaultRoot() {
  return userdata::Folder(QStringLiteral("history"));
}

int ParameterHistory::StoredCount() {
  const std::unique_ptr<QSettings> store = OpenStore();
  bool ok = false;
  const int n = store->value(QStringLiteral("Setup/HistoryCount")).toString().trimmed().toInt(&ok);
  return ok && n >= 0 ? n : kDefaultCount;
}

QString ParameterHistory::FileName(const QDateTime& at, int set) {
  return at.toString(kTimeFormat) + QStringLiteral("_set%1.fkp").arg(set);
}

bool ParameterHistory::ParseFileName(const QString& fileName, QDateTime* at, int* set) {
  const QRegularExpressionMatch m = EntryPattern().match(fileName);
  if (!m.hasMatch()) return false;
  const QDateTime t = QDateTime::fromString(m.captured(1), kTimeFormat);
  if (!t.isValid()) return false;
  if (at) *at = t;
  if (set) *set = m.captured(2).toInt();
  return true;
}

ParameterHistory::ParameterHistory(QString root, int count) : root_(std::move(root)), count_(count) {}

QString ParameterHistory::NotKeptText(const QString& reason) {
  return QStringLiteral("WARNUNG: Verlauf nicht geschrieben (%1), es wird trotzdem geschrieben / "
                        "history not kept, writing anyway")
      .arg(reason);
}

bool ParameterHistory::keep(int number, const ParameterSet& asRead, QString* path, QString* error) {
  if (count_ <= 0) return true;
  if (root_.isEmpty()) {
    if (error) *error = QStringLiteral("kein Datenordner / no data folder");
    return false;
  }
  if (!QDir().mkpath(root_)) {
    if (error) *error = QStringLiteral("Ordner nicht anlegbar / cannot create ") + QDir::toNativeSeparators(root_);
    return false;
  }
  // Names sort by time: an entry in the same millisecond takes the next free one.
  QDateTime at = QDateTime::currentDateTime();
  QString file = QDir(root_).filePath(FileName(at, number));
  while (QFileInfo::exists(file)) {
    at = at.addMSecs(1);
    file = QDir(root_).filePath(FileName(at, number));
  }
  ParameterSet shown = asRead;
  EditorRules::NormalizeAsEditor(shown);
  if (!ParameterFile::Save(file, shown, error, &asRead)) return false;
  if (path) *path = file;
  prune();
  return true;
}

void ParameterHistory::prune() const {
  const QStringList files = EntryFiles(root_);
  for (qsizetype i = 0; i + count_ < files.size(); ++i) QFile::remove(QDir(root_).filePath(files[i]));
}

std::vector<ParameterHistory::Entry> ParameterHistory::entries() const {
  std::vector<Entry> out;
  const QStringList files = EntryFiles(root_);
  for (auto it = files.crbegin(); it != files.crend(); ++it) {
    Entry e;
    if (!ParseFileName(*it, &e.time, &e.set)) continue;
    e.path = QDir(root_).filePath(*it);
    if (const std::optional<IniFile> ini = ParameterFile::Read(e.path, nullptr)) {
      const ExactBytesSection::Found found = ExactBytesSection::Read(*ini);
      if (found.state == ExactBytesSection::State::Usable) {
        e.name = found.bytes.name();
      } else {
        ParameterSet s;
        ParameterFile::ReadKeys(*ini, s);
        e.name = s.name();
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace fk
