/*
 * Builds paths in the per-user data folder and forces written data out to the disk. SyncToDisk
 * covers a file's contents and SyncFolderToDisk the folder entry that names it, so on Unix a newly
 * made or renamed file needs both to outlast a power failure.
 */
#include "UserData.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace fk::userdata {

QString Folder(const QString& sub) {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + sub;
}

bool SyncToDisk(QFileDevice& file, QString* error) {
  // Qt's own buffer has to reach the system first, since the calls below only know what the system
  // already holds.
  if (!file.flush()) {
    if (error) *error = file.errorString();
    return false;
  }
#if defined(Q_OS_UNIX)
#if defined(Q_OS_MACOS)
  const int rc = ::fsync(file.handle());
#else
  const int rc = ::fdatasync(file.handle());
#endif
  if (rc != 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
#elif defined(Q_OS_WIN)
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
  if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle)) {
    if (error)
      *error =
          QCoreApplication::translate("UserFile", "FlushFileBuffers: Fehler %1").arg(GetLastError());
    return false;
  }
#endif
  return true;
}

void SyncFolderToDisk(const QString& folder) {
#ifdef Q_OS_UNIX
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the caller is not told of a failure.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#else
  Q_UNUSED(folder);
#endif
}

}  // namespace fk::userdata
