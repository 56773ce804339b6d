// The one way to the files a person names: what is read, what is refused, and that a refused
// target is still what it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileSizeLimit.h"
#include "core/UserFile.h"

namespace fk {
namespace {

using Problem = FileError::Problem;

bool StartsWithA(const QByteArray& head) { return head.startsWith('A'); }
const UserFileKind kSmall{QStringLiteral("ist keine A-Datei / is not an A file"), 16, &StartsWithA};

struct Scratch {
  QTemporaryDir dir;
  QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
  QString put(const char* name, const QByteArray& bytes) const {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path(name);
  }
  QString fifo(const char* name) const {
    EXPECT_EQ(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
    return path(name);
  }
  QString link(const char* name, const QString& to) const {
    EXPECT_TRUE(QFile::link(to, path(name)));
    return path(name);
  }
  // A character device like /dev/null, made here; empty where nodes cannot be made.
  QString device(const char* name) const {
    if (::mknod(QFile::encodeName(path(name)).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
      return {};
    return path(name);
  }
};

// The type of what a name itself is (a link stays a link).
mode_t TypeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

QByteArray Content(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

TEST(UserFile, aRegularFileIsReadWholeAlsoThroughALink) {
  Scratch s;
  const QString file = s.put("a.txt", "A text");
  EXPECT_EQ(userfile::Read(file, kSmall, nullptr), QByteArray("A text"));
  EXPECT_EQ(userfile::Read(s.link("l.txt", file), kSmall, nullptr), QByteArray("A text"));
  EXPECT_EQ(userfile::Read(s.put("e.txt", ""), kSmall, nullptr), QByteArray());
}

// Nothing that is not a regular file is opened for long: a FIFO without a writer would block
// the open, /dev/zero would fill the memory.
TEST(UserFile, readRefusesWhatIsNoRegularFileOrTooLarge) {
  Scratch s;
  const QString fifo = s.fifo("pipe");
  const QString folder = s.path("ordner");
  ASSERT_TRUE(QDir().mkdir(folder));
  struct Case {
    QString path;
    Problem problem;
    const char* says;
  } cases[] = {
      {s.path("none"), Problem::Missing, "Datei nicht gefunden / file not found: "},
      {folder, Problem::Folder, " ist ein Ordner / is a folder, not a file"},
      {s.link("to-folder", folder), Problem::Folder, " ist ein Ordner / is a folder, not a file"},
      {fifo, Problem::NotRegular, " ist keine gewöhnliche Datei / is not a regular file"},
      {s.link("to-fifo", fifo), Problem::NotRegular,
       " ist keine gewöhnliche Datei / is not a regular file"},
      {QStringLiteral("/dev/zero"), Problem::NotRegular,
       " ist keine gewöhnliche Datei / is not a regular file"},
      {s.link("to-zero", QStringLiteral("/dev/zero")), Problem::NotRegular, "is not a regular file"},
      {s.put("big", QByteArray(17, 'A')), Problem::TooLarge, "Datei zu groß / file too large: "},
      // Its size is not its content: what was read is not the file the system describes.
      {QStringLiteral("/proc/self/status"), Problem::Changed, "file changed while it was read: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    FileError error;
    EXPECT_FALSE(userfile::Read(c.path, kSmall, &error));
    EXPECT_EQ(error.problem, c.problem);
    EXPECT_EQ(error.path, c.path);
    EXPECT_TRUE(error.text.contains(c.path)) << error.text.toStdString();
    EXPECT_TRUE(error.text.contains(QString::fromUtf8(c.says))) << error.text.toStdString();
    EXPECT_FALSE(error.reason.isEmpty());
  }
  EXPECT_EQ(TypeOf(fifo), S_IFIFO);
}

TEST(UserFile, anUnreadableFileGivesTheSystemsReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads it anyway";
  Scratch s;
  const QString file = s.put("locked", "A");
  QFile::setPermissions(file, QFileDevice::WriteOwner);
  FileError error;
  EXPECT_FALSE(userfile::Read(file, kSmall, &error));
  EXPECT_EQ(error.problem, Problem::Unreadable);
  EXPECT_TRUE(error.text.contains(QString::fromLocal8Bit(std::strerror(EACCES))));
}

// A target is written only where a regular file of its kind is, or nothing: a device, FIFO
// or folder (or a link to one) is never renamed over, the input never replaced.
TEST(UserFile, writeRefusesTargetsOfAnotherKindAndLeavesThemAsTheyWere) {
  Scratch s;
  const QString input = s.put("in", "A input");
  const QString fifo = s.fifo("pipe");
  const QString folder = s.path("ordner");
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString node = s.device("null");
  struct Case {
    QString path;
    Problem problem;
    const char* says;
  } cases[] = {
      {folder, Problem::Folder, "is not a regular file, not replaced"},
      {fifo, Problem::NotRegular, "is not a regular file, not replaced"},
      {s.link("to-fifo", fifo), Problem::NotRegular, "is not a regular file, not replaced"},
      {QStringLiteral("/dev/null"), Problem::NotRegular, "is not a regular file, not replaced"},
      {s.link("to-null", QStringLiteral("/dev/null")), Problem::NotRegular,
       "is not a regular file, not replaced"},
      {node, Problem::NotRegular, "is not a regular file, not replaced"},
      {s.link("dangling", s.path("nowhere")), Problem::NotRegular,
       "is a link to nothing, not replaced"},
      {input, Problem::IsInput, "ist die Eingabedatei / is the input file, not replaced"},
      {s.link("to-in", input), Problem::IsInput, "is the input file, not replaced"},
      {s.put("other", "B other"), Problem::OtherKind,
       "ist keine A-Datei / is not an A file, not replaced"},
  };
  const QStringList before =
      QDir(s.dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  for (const Case& c : cases) {
    if (c.path.isEmpty()) continue;  // no device nodes here
    SCOPED_TRACE(c.path.toStdString());
    const mode_t type = TypeOf(c.path);
    FileError error;
    EXPECT_FALSE(userfile::Write(c.path, "A new", kSmall, &error, {input}));
    EXPECT_EQ(error.problem, c.problem);
    EXPECT_TRUE(error.text.startsWith(c.path + QLatin1Char(' '))) << error.text.toStdString();
    EXPECT_TRUE(error.text.contains(QString::fromUtf8(c.says))) << error.text.toStdString();
    EXPECT_EQ(TypeOf(c.path), type);
    QFile appended;
    if (c.problem != Problem::IsInput) {
      EXPECT_FALSE(userfile::OpenForAppend(appended, c.path, kSmall, &error));
    }
  }
  EXPECT_EQ(Content(input), "A input");
  EXPECT_EQ(Content(s.path("other")), "B other");
  // Nothing left beside them.
  EXPECT_EQ(QDir(s.dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            before);
}

TEST(UserFile, writeReplacesAFileOfItsKindOrMakesANewOne) {
  Scratch s;
  const QString old = s.put("old", "A old");
  EXPECT_TRUE(userfile::Write(old, "A new", kSmall, nullptr));
  EXPECT_EQ(Content(old), "A new");
  // Through a link the file it points to is written, the link stays.
  const QString link = s.link("link", old);
  EXPECT_TRUE(userfile::Write(link, "A third", kSmall, nullptr));
  EXPECT_EQ(TypeOf(link), S_IFLNK);
  EXPECT_EQ(Content(old), "A third");
  EXPECT_TRUE(userfile::Write(s.path("new"), "anything", kSmall, nullptr));
  EXPECT_TRUE(userfile::Write(s.put("empty", ""), "anything", kSmall, nullptr));
}

// A full disk: the write itself fails with the system's reason, the old file stays whole.
TEST(UserFile, aFailedWriteLeavesTheOldFileAndSaysWhy) {
  Scratch s;
  const QString old = s.put("old", "A old");
  FileError error;
  {
    test::FileSizeLimit full(4);
    EXPECT_FALSE(userfile::Write(old, "A much longer text", kSmall, &error));
  }
  EXPECT_EQ(error.problem, Problem::Unwritable);
  EXPECT_TRUE(error.text.contains(old));
  EXPECT_TRUE(error.reason.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
      << error.reason.toStdString();
  EXPECT_EQ(Content(old), "A old");
  EXPECT_EQ(QDir(s.dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(UserFile, appendAddsToAFileOfItsKindOrMakesIt) {
  Scratch s;
  const QString log = s.put("log", "A1");
  QFile f;
  ASSERT_TRUE(userfile::OpenForAppend(f, log, kSmall, nullptr));
  EXPECT_EQ(f.write("2"), 1);
  f.close();
  EXPECT_EQ(Content(log), "A12");
  QFile g;
  ASSERT_TRUE(userfile::OpenForAppend(g, s.path("new"), kSmall, nullptr));
  EXPECT_EQ(g.write("x"), 1);
}

}  // namespace
}  // namespace fk
