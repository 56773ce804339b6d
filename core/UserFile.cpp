/*
 * Reads and writes user files, with checks on what the path names before and after it is opened.
 * Reading goes through ReadChecked, which compares the file's state around the read. Writing
 * starts with CheckTarget and then takes one of two ways: UserFileWriter collects the bytes in a
 * QSaveFile that takes the target's place in commit(), while OpenForAppend and OpenEmptied work on
 * the target itself. Failures fill an optional FileError and come back as false or as an empty
 * optional.
 */
#include "core/UserFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace fk {
namespace {

using Problem = FileError::Problem;

// Returns false in every case, so a caller can report and leave in one statement. error may be
// null; reason is the cause alone, text the whole message with the path.
bool Fail(FileError* error, Problem problem, const QString& path, const QString& reason,
          const QString& text) {
  if (error) *error = {problem, path, reason, text};
  return false;
}

// "PATH reason": the messages whose subject is the file.
bool FailAbout(FileError* error, Problem problem, const QString& path, const QString& reason) {
  return Fail(error, problem, path, reason, path + QLatin1Char(' ') + reason);
}

bool Missing(FileError* error, const QString& path) {
  const QString reason =
      QCoreApplication::translate("UserFile", "Datei nicht gefunden / file not found");
  return Fail(error, Problem::Missing, path, reason, reason + QStringLiteral(": ") + path);
}

bool TooLarge(FileError* error, const QString& path, qint64 limit) {
  const QString most =
      QCoreApplication::translate("UserFile", " (höchstens %1 Bytes / at most %1 bytes)").arg(limit);
  const QString reason = QCoreApplication::translate("UserFile", "Datei zu groß / file too large");
  return Fail(error, Problem::TooLarge, path, reason + most,
              reason + QStringLiteral(": ") + path + most);
}

bool Changed(FileError* error, const QString& path) {
  const QString reason = QCoreApplication::translate(
      "UserFile", "Datei wurde beim Lesen geändert / file changed while it was read");
  return Fail(error, Problem::Changed, path, reason, reason + QStringLiteral(": ") + path);
}

// The two-argument arg() fills both places in one pass, so a path that contains "%2" is not itself
// taken for a placeholder.
bool Unreadable(FileError* error, const QString& path, const QString& why) {
  return Fail(error, Problem::Unreadable, path,
              QCoreApplication::translate("UserFile",
                                          "Datei kann nicht gelesen werden / cannot read: %1")
                  .arg(why),
              QCoreApplication::translate("UserFile",
                                          "Datei kann nicht gelesen werden / cannot read %1: %2")
                  .arg(path, why));
}

bool Unwritable(FileError* error, const QString& path, const QString& why) {
  return Fail(error, Problem::Unwritable, path,
              QCoreApplication::translate("UserFile",
                                          "Datei kann nicht geschrieben werden / cannot write: %1")
                  .arg(why),
              QCoreApplication::translate("UserFile",
                                          "Datei kann nicht geschrieben werden / cannot write %1: %2")
                  .arg(path, why));
}

bool NotReplaced(FileError* error, Problem problem, const QString& path, const QString& why) {
  return FailAbout(error, problem, path,
                   QCoreApplication::translate("UserFile", "%1, not replaced").arg(why));
}

QString NotRegularText() {
  return QCoreApplication::translate("UserFile",
                                     "ist keine gewöhnliche Datei / is not a regular file");
}

// What a path names, links followed.
struct Status {
  // False for a link that leads nowhere, while link is then true.
  bool exists = false;
  bool link = false;  // the name itself is a symbolic link
  bool folder = false;
  bool regular = false;
  qint64 size = 0;
  qint64 modified = 0;  // nanoseconds where the system keeps them
  // Together with inode it identifies a file on Unix; elsewhere both stay 0 and canonical paths
  // are compared instead.
  quint64 device = 0;
  quint64 inode = 0;
};

#ifdef Q_OS_UNIX
QString SystemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

Status FromStat(const struct stat& st) {
  Status s;
  s.exists = true;
  s.folder = S_ISDIR(st.st_mode);
  s.regular = S_ISREG(st.st_mode);
  s.size = st.st_size;
  s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  return s;
}

// stat follows links and lstat does not, so a dangling link gives exists false and link true,
// which CheckTarget relies on. Any failure of stat, also for lack of access, reads as not
// existing.
Status StatusOf(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  Status s;
  if (::stat(name.constData(), &st) == 0) s = FromStat(st);
  s.link = ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode);
  return s;
}

bool SameFile(const Status& a, const Status& b) {
  return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

// Reading never waits: a FIFO or device swapped in after the look is seen on the open file.
int OpenForReading(const QString& path) {
  int fd;
  // O_NOCTTY keeps a terminal from becoming the controlling one. An open interrupted by a signal
  // is tried again.
  do fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// When fstat fails, the default Status is not regular, so the callers refuse the file.
Status StatusOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? FromStat(st) : Status{};
}

// Closes the descriptor on every way out of a function; -1 from a failed open is allowed. It must
// not be copied, or the same descriptor would be closed twice.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads at most limit + 1 bytes, so a file that grew past the limit shows.
bool ReadAll(int fd, qint64 expected, qint64 limit, QByteArray& out, QString* why) {
  // One byte more than expected leaves room for the read that returns 0 at the end. With expected
  // 100 and limit 1000 the buffer starts at 101; if the file keeps growing it becomes 202, 404,
  // 808 and 1001, and reading stops there because 1001 is past the limit.
  out.resize(qsizetype(std::min(expected, limit) + 1));
  qint64 got = 0;
  for (;;) {
    if (got == out.size()) {
      if (got > limit) break;
      out.resize(qsizetype(std::min(2 * got, limit + 1)));
    }
    const ssize_t n = ::read(fd, out.data() + got, size_t(out.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = SystemReason(errno);
      return false;
    }
    if (n == 0) break;
    got += n;
  }
  out.resize(qsizetype(got));
  return true;
}
#else
Status StatusOf(const QString& path) {
  const QFileInfo info(path);
  Status s;
  s.link = info.isSymLink();
  s.exists = info.exists();
  s.folder = info.isDir();
  s.regular = info.isFile();
  s.size = info.size();
  s.modified = info.lastModified().toMSecsSinceEpoch();
  return s;
}

// The canonical path of a missing file is empty, so such a file is never the same as another.
bool SameFile(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
#endif

// Only regular files are read: a FIFO would block, a device has no end.
bool CheckReadable(const QString& path, const Status& s, FileError* error) {
  if (!s.exists) return Missing(error, path);
  if (s.folder)
    return FailAbout(error, Problem::Folder, path,
                     QCoreApplication::translate("UserFile",
                                                 "ist ein Ordner / is a folder, not a file"));
  if (!s.regular) return FailAbout(error, Problem::NotRegular, path, NotRegularText());
  return true;
}

// With wholeFile the result is the complete content or a failure. Without it, the result is the
// first limit bytes at most, and changes during the read are not looked for.
std::optional<QByteArray> ReadChecked(const QString& path, qint64 limit, bool wholeFile,
                                      FileError* error) {
  const Status before = StatusOf(path);
  if (!CheckReadable(path, before, error)) return std::nullopt;
  if (wholeFile && before.size > limit) {
    TooLarge(error, path, limit);
    return std::nullopt;
  }
  QByteArray bytes;
#ifdef Q_OS_UNIX
  Fd file{OpenForReading(path)};
  if (file.fd < 0) {
    Unreadable(error, path, SystemReason(errno));
    return std::nullopt;
  }
  // Asked of the descriptor, not the path: the name may have come to mean another file since the
  // first look.
  const Status opened = StatusOf(file.fd);
  if (!opened.regular) {
    FailAbout(error, Problem::NotRegular, path, NotRegularText());
    return std::nullopt;
  }
  if (!SameFile(before, opened) || (wholeFile && opened.size > limit)) {
    Changed(error, path);
    return std::nullopt;
  }
  QString why;
  if (!ReadAll(file.fd, wholeFile ? opened.size : std::min(opened.size, limit), limit, bytes, &why)) {
    Unreadable(error, path, why);
    return std::nullopt;
  }
  if (!wholeFile) {
    // ReadAll may deliver limit + 1 bytes; the extra one is dropped.
    bytes.truncate(qsizetype(limit));
    return bytes;
  }
  const Status after = StatusOf(file.fd);
  // With limit 1000, a file that grows from 900 to 1500 gives 1001 bytes and is reported as too
  // large. One that grew past the limit but has shrunk again falls through to the check below.
  if (bytes.size() > limit && after.size > limit) {
    TooLarge(error, path, limit);
    return std::nullopt;
  }
  // The time of change catches a rewrite that keeps the size; the byte count catches a read that
  // does not fit the final size.
  if (after.size != opened.size || after.modified != opened.modified || bytes.size() != after.size) {
    Changed(error, path);
    return std::nullopt;
  }
#else
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Unreadable(error, path, file.errorString());
    return std::nullopt;
  }
  // The extra byte shows a file that has grown past the limit.
  bytes = file.read(wholeFile ? limit + 1 : limit);
  if (file.error() != QFileDevice::NoError) {
    Unreadable(error, path, file.errorString());
    return std::nullopt;
  }
  if (!wholeFile) return bytes;
  file.close();
  const Status after = StatusOf(path);
  if (bytes.size() > limit) {
    TooLarge(error, path, limit);
    return std::nullopt;
  }
  // Here the state of the path is compared from before the opening to after the closing.
  if (after.size != before.size || after.modified != before.modified || bytes.size() != after.size) {
    Changed(error, path);
    return std::nullopt;
  }
#endif
  return bytes;
}

}  // namespace

namespace userfile {

// A NUL byte marks the content as not text; empty content counts as text.
bool IsText(const QByteArray& head) { return !head.contains('\0'); }

// A file of exactly maxSize bytes is still accepted.
std::optional<QByteArray> Read(const QString& path, const UserFileKind& kind, FileError* error) {
  return ReadChecked(path, kind.maxSize, true, error);
}

// True when nothing exists at path, or when it is a regular file that is none of the inputs and
// whose head fits kind. It only looks and changes nothing, and the test that has to read the file
// comes last.
bool CheckTarget(const QString& path, const UserFileKind& kind, FileError* error,
                 const QStringList& inputs) {
  const Status s = StatusOf(path);
  if (!s.exists) {
    if (s.link)
      return NotReplaced(error, Problem::NotRegular, path,
                         QCoreApplication::translate(
                             "UserFile", "ist ein Verweis ins Leere / is a link to nothing"));
    return true;
  }
  // A device, FIFO or folder would be renamed over, or written to without end.
  if (!s.regular)
    return NotReplaced(error, s.folder ? Problem::Folder : Problem::NotRegular, path,
                       NotRegularText());
  for (const QString& input : inputs) {
#ifdef Q_OS_UNIX
    // Compared by device and inode, so an input is also found under another spelling, through a
    // symbolic link or as a hard link.
    const bool same = SameFile(s, StatusOf(input));
#else
    const bool same = SameFile(path, input);
#endif
    if (same)
      return NotReplaced(error, Problem::IsInput, path,
                         QCoreApplication::translate("UserFile",
                                                     "ist die Eingabedatei / is the input file"));
  }
  // An empty file has no content to lose and no head to judge. A kind without looksLikeMine
  // accepts any regular file.
  if (!kind.looksLikeMine || s.size == 0) return true;
  const std::optional<QByteArray> head = ReadChecked(path, kHeadSize, false, error);
  // ReadChecked has already filled error; a target whose head cannot be read is not replaced.
  if (!head) return false;
  if (!kind.looksLikeMine(*head)) return NotReplaced(error, Problem::OtherKind, path, kind.notMine);
  return true;
}

bool Write(const QString& path, const QByteArray& bytes, const UserFileKind& kind, FileError* error,
           const QStringList& inputs) {
  UserFileWriter writer;
  if (!writer.open(path, kind, error, inputs)) return false;
  // The result can be ignored here: the writer remembers a failure, and commit() reports it.
  writer.write(bytes);
  return writer.commit(error);
}

namespace {
// Whether the file at path ends with a line end (or is empty); what cannot be read counts as
// ending with one.
#ifdef Q_OS_UNIX
bool EndsWithLineEnd(const QString& path, const Status& written) {
  if (written.size == 0) return true;
  // The descriptor for writing cannot read, so the last byte comes through a second one, which has
  // to be open on the same file.
  const Fd fd{OpenForReading(path)};
  if (fd.fd < 0 || !SameFile(StatusOf(fd.fd), written)) return true;
  char last = '\n';
  ssize_t n;
  do n = ::pread(fd.fd, &last, 1, off_t(written.size - 1));
  while (n < 0 && errno == EINTR);
  return n != 1 || last == '\n';
}
#else
bool EndsWithLineEnd(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() == 0 || !f.seek(f.size() - 1)) return true;
  char last = '\n';
  return !f.getChar(&last) || last == '\n';
}
#endif

// Opens the target itself, emptied when truncate is set, otherwise for appending. endsWithLineEnd
// may be null; when given, it tells the caller whether new text would start on a line of its own.
bool OpenToWrite(QFile& file, const QString& path, const UserFileKind& kind, FileError* error,
                 const QStringList& inputs, bool truncate, bool* endsWithLineEnd = nullptr) {
  if (!CheckTarget(path, kind, error, inputs)) return false;
#ifdef Q_OS_UNIX
  // Without waiting: a FIFO swapped in after the look would block until a reader comes.
  int fd;
  do
    fd = ::open(QFile::encodeName(path).constData(),
                O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  // A FIFO that nobody reads ends here, as opening it for writing without waiting fails.
  if (fd < 0) return Unwritable(error, path, SystemReason(errno));
  const Status opened = StatusOf(fd);
  if (!opened.regular) {
    ::close(fd);
    return NotReplaced(error, Problem::NotRegular, path, NotRegularText());
  }
  // Settled before anything is written. A file about to be emptied counts as ending with a line
  // end.
  if (endsWithLineEnd) *endsWithLineEnd = truncate || EndsWithLineEnd(path, opened);
  // Emptied only once it is known to be a regular file: a FIFO or device is left as it is.
  if (truncate && ::ftruncate(fd, 0) != 0) {
    // Saved first, because close() may overwrite errno.
    const int why = errno;
    ::close(fd);
    return Unwritable(error, path, SystemReason(why));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Once open() succeeds, file owns the descriptor and closes it; until then each failure path has
  // to close it here.
  file.setFileName(path);
  if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                 QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return Unwritable(error, path, file.errorString());
  }
#else
  if (endsWithLineEnd) *endsWithLineEnd = truncate || EndsWithLineEnd(path);
  file.setFileName(path);
  const QIODevice::OpenMode mode = truncate ? QIODevice::Truncate : QIODevice::Append;
  if (!file.open(QIODevice::WriteOnly | mode | QIODevice::Unbuffered))
    return Unwritable(error, path, file.errorString());
#endif
  return true;
}
}  // namespace

// No inputs are passed on, so the check against input files does not apply to appending.
bool OpenForAppend(QFile& file, const QString& path, const UserFileKind& kind, FileError* error,
                   bool* endsWithLineEnd) {
  return OpenToWrite(file, path, kind, error, {}, false, endsWithLineEnd);
}

// The old content is gone as soon as this succeeds, unlike with UserFileWriter, which keeps the
// target until commit().
bool OpenEmptied(QFile& file, const QString& path, const UserFileKind& kind, FileError* error,
                 const QStringList& inputs) {
  return OpenToWrite(file, path, kind, error, inputs, true);
}

}  // namespace userfile

UserFileWriter::UserFileWriter() = default;
// A writer dropped without commit() leaves the target as it was.
UserFileWriter::~UserFileWriter() { cancel(); }

bool UserFileWriter::open(const QString& path, const UserFileKind& kind, FileError* error,
                          const QStringList& inputs) {
  // A file still open from an earlier call is given up, so one writer can serve several files in
  // turn.
  cancel();
  if (!userfile::CheckTarget(path, kind, error, inputs)) return false;
  path_ = path;
  file_ = std::make_unique<QSaveFile>(path);
  // Unbuffered: a full disk fails the write itself; through a buffer the loss would show
  // only in commit(), or not at all.
  if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    // Read before reset() destroys the object that holds it.
    const QString why = file_->errorString();
    file_.reset();
    return Unwritable(error, path, why);
  }
  return true;
}

// Only valid between a successful open() and the next commit() or cancel(), because file_ is null
// otherwise.
QFileDevice& UserFileWriter::device() { return *file_; }

// After a failure every further write is refused, so the first reason is the one commit() reports.
bool UserFileWriter::write(const char* data, qint64 size) {
  if (!file_) return false;
  // A short write says nothing; the write after it fails with the system's reason.
  if (!writeError_.isEmpty()) return false;
  // Goes on after a partial write: if 6 of 10 bytes are taken, the next round offers the remaining
  // 4. A size of 0 succeeds without a write.
  for (qint64 done = 0; done < size;) {
    const qint64 n = file_->write(data + done, size - done);
    if (n <= 0) {
      writeError_ = file_->errorString();
      return false;
    }
    done += n;
  }
  return true;
}

// The writer is closed afterwards whatever the result, so a second call reports that it is not
// open. The target is replaced only if no write() has failed.
bool UserFileWriter::commit(FileError* error) {
  if (!file_)
    return Unwritable(error, path_,
                      QCoreApplication::translate("UserFile", "nicht geöffnet / not open"));
  if (!writeError_.isEmpty()) {
    // Copied because cancel() clears writeError_; path_ survives it.
    const QString why = writeError_;
    cancel();
    return Unwritable(error, path_, why);
  }
  const bool ok = file_->commit();
  const QString why = file_->errorString();
  file_.reset();
  // Unwritable returns false, so it both reports the failure and gives the result.
  return ok || Unwritable(error, path_, why);
}

void UserFileWriter::cancel() {
  // Cleared even when no file is open, so an old failure cannot block the next one. Calling
  // cancel() repeatedly does no harm.
  writeError_.clear();
  if (!file_) return;
  file_->cancelWriting();
  file_.reset();
}

}  // namespace fk
