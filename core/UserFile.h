#pragma once
// Every file a person names is read and written here, whatever its kind: a file to read is a
// regular file (after following links) below its kind's size limit, opened without blocking
// (a FIFO or device never hangs the tool), read in one go and refused when it changed while
// it was read. A target is a regular file or does not exist yet, is never one of the inputs,
// and an existing one of another kind is refused; it is written beside the old file,
// unbuffered with every write checked, and put in place only when complete.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace fk {

struct UserFileKind {
  // Why an existing file of another kind is not replaced:
  // "ist keine Parameterdatei / is not a parameter file".
  QString notMine;
  // A larger file is refused before it is read.
  qint64 maxSize = 0;
  // Whether an existing, non-empty file is one of this kind and may be replaced or appended
  // to; it sees the file's first bytes (at most kHeadSize). None: any regular file.
  bool (*looksLikeMine)(const QByteArray& head) = nullptr;
};

struct FileError {
  enum class Problem {
    None,
    Missing,
    Folder,
    NotRegular,
    TooLarge,
    Changed,
    Unreadable,
    IsInput,
    OtherKind,
    Unwritable
  };
  Problem problem = Problem::None;
  QString path;
  // Why, without the file's name; the system's own words where it gave a reason.
  QString reason;
  // One sentence naming the file and the reason, as a message shows it.
  QString text;
};

namespace userfile {

inline constexpr qint64 kHeadSize = 64 * 1024;

// Checks for looksLikeMine.
bool IsText(const QByteArray& head);  // no NUL byte

// The whole file, or nullopt and error.
std::optional<QByteArray> Read(const QString& path, const UserFileKind& kind, FileError* error);

// Whether path may be written as kind: missing, or a regular file of this kind that is none
// of inputs. A link counts as what it points to; a link to nothing is refused.
bool CheckTarget(const QString& path, const UserFileKind& kind, FileError* error,
                 const QStringList& inputs = {});

// CheckTarget, then the whole of bytes, replacing the old file only when all is written.
bool Write(const QString& path, const QByteArray& bytes, const UserFileKind& kind, FileError* error,
           const QStringList& inputs = {});

// Opens file for appending (created when missing) after the same checks as CheckTarget;
// unbuffered, so each write either reaches the file or fails with the system's reason.
// file.fileName() may be empty afterwards: keep the path. endsWithLineEnd tells whether the
// file was empty or ended with LF (a crash may have cut its last line).
bool OpenForAppend(QFile& file, const QString& path, const UserFileKind& kind, FileError* error,
                   bool* endsWithLineEnd = nullptr);

// The same, but an existing file is emptied first: a recording written line by line, each
// line on the disk as soon as it is written.
bool OpenEmptied(QFile& file, const QString& path, const UserFileKind& kind, FileError* error,
                 const QStringList& inputs = {});

}  // namespace userfile

// A target written piece by piece (a CSV export, a PDF): device() takes the writes, commit()
// puts the file in place. Nothing replaces the old file unless commit() succeeds.
class UserFileWriter {
 public:
  UserFileWriter();
  ~UserFileWriter();
  UserFileWriter(const UserFileWriter&) = delete;
  UserFileWriter& operator=(const UserFileWriter&) = delete;

  bool open(const QString& path, const UserFileKind& kind, FileError* error,
            const QStringList& inputs = {});
  QFileDevice& device();
  // All of data or false; the first failure is kept for commit().
  bool write(const char* data, qint64 size);
  bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
  bool commit(FileError* error);
  void cancel();

 private:
  std::unique_ptr<QSaveFile> file_;
  QString path_;
  QString writeError_;  // the system's reason at the first failed write
};

}  // namespace fk
