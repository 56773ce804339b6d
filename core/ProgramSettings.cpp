#include "ProgramSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace fk {

std::unique_ptr<QSettings> OpenProgramSettings() {
#ifdef Q_OS_WIN
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + program,
                                     QSettings::NativeFormat);
#else
  auto store = std::make_unique<QSettings>();
  ReleaseTornLock(*store);
  return store;
#endif
}

void ReleaseTornLock(const QSettings& store) {
  // The lock is made empty and then filled in one write: empty, it was left by a writer that
  // was killed in between, and Qt takes it for held until it is 30 s old. (A store in the
  // registry has no lock file.)
  RemoveTornLockFile(store.fileName() + QStringLiteral(".lock"));
}

bool RemoveTornLockFile(const QString& path, int minAgeSeconds) {
  const QFileInfo lock(path);
  if (!lock.isFile() || lock.size() != 0) return false;
  if (minAgeSeconds > 0 && lock.lastModified().secsTo(QDateTime::currentDateTime()) <= minAgeSeconds)
    return false;
  return QFile::remove(path);
}

}  // namespace fk
