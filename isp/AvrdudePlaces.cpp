/*
 * Works out where avrdude and its configuration file lie. ForThisProgram fills the folders from
 * the running system; the lookups try them in order and return the first hit as an absolute path,
 * or an empty string. The program's own folder comes before the others in both.
 */
#include "isp/AvrdudePlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "isp/AvrdudeConfig.h"

namespace fk {

AvrdudePlaces AvrdudePlaces::ForThisProgram() {
  AvrdudePlaces p;
  p.programDir = QCoreApplication::applicationDirPath();
  p.userConfigDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  const QString path = qEnvironmentVariable("PATH");
  for (const QString& dir : path.split(QDir::listSeparator(), Qt::SkipEmptyParts))
    p.searchPath << QDir::fromNativeSeparators(dir);
  return p;
}

QString AvrdudePlaces::ProgramName() {
#ifdef Q_OS_WIN
  return QStringLiteral("avrdude.exe");
#else
  return QStringLiteral("avrdude");
#endif
}

QStringList AvrdudePlaces::programCandidates() const {
  QStringList candidates;
  // An empty folder is skipped, because QDir("") would mean the current directory.
  for (const QString& dir : QStringList{programDir} + searchPath)
    if (!dir.isEmpty()) candidates << QDir(dir).filePath(ProgramName());
  // Keeps the first of equal paths, so the order of search is unchanged.
  candidates.removeDuplicates();
  return candidates;
}

QString AvrdudePlaces::findProgram() const {
  for (const QString& candidate : programCandidates()) {
    const QFileInfo info(candidate);
    if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
  }
  return {};
}

QString AvrdudePlaces::findConfig() const {
  for (const QString& dir : {programDir, userConfigDir}) {
    if (dir.isEmpty()) continue;
    // Whatever stands there counts: a FIFO or folder of that name is refused when read, not
    // passed over for the defaults.
    const QFileInfo info(QDir(dir).filePath(AvrdudeConfig::FileName()));
    if (info.exists()) return info.absoluteFilePath();
  }
  return {};
}

QString AvrdudePlaces::PortPath(const QString& portName) {
#ifdef Q_OS_WIN
  return portName;
#else
  // "ttyUSB0" becomes "/dev/ttyUSB0"; a name with a slash is taken as a path already.
  if (portName.isEmpty() || portName.contains(u'/')) return portName;
  return QStringLiteral("/dev/") + portName;
#endif
}

}  // namespace fk
