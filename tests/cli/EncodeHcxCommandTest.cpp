/*
 * Runs cli::RunHeadlessCommand inside the test process, mostly with --encode-hcx, and checks its
 * exit code, its messages and the files it leaves. Each test has its own fixture object and so
 * starts with an empty temporary folder, which it fills through write(). RunHeadless hands the
 * command fixed keys. Where a message matters, a StderrCapture has to exist before the call, and
 * text() is read after it. The tests tell four results apart: 0 for success, 1 for a file that
 * cannot be read or written, 2 for wrong arguments, -1 for no headless command.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Recorders.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessCommands.h"
#include "firmware/HexFile.h"

using namespace fk;

namespace {

// The first record puts the bytes 11 22 33 at address 0x0010. Its checksum is the two's complement
// of the byte sum: 03 + 10 + 11 + 22 + 33 = 0x79, which gives 0x87.
const QByteArray kHex = ":0300100011223387\r\n:00000001FF\r\n";
// Keys of a store that overrides the build's: the file must be enciphered with these.
const HcxKeys kStoreKeys{QByteArray(72, 'q'), QByteArray(41, 'w')};

int RunHeadless(const QStringList& args) { return cli::RunHeadlessCommand(args, kStoreKeys); }

// What a command wrote to standard error (a pipe: no file size limit applies to it).
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    saved_ = ::dup(2);
    if (::pipe(pipe_) == 0) ::dup2(pipe_[1], 2);
  }
  ~StderrCapture() {
    restore();
    ::close(pipe_[0]);
  }
  // restore() has to come first: read() reports the end of a pipe once no write end is open, and
  // descriptor 2 and pipe_[1] are both write ends. Reading drains the pipe, so a second call
  // returns an empty string.
  QString text() {
    restore();
    QByteArray all;
    char buf[512];
    for (ssize_t n; (n = ::read(pipe_[0], buf, sizeof buf)) > 0;) all.append(buf, qsizetype(n));
    return QString::fromUtf8(all);
  }

 private:
  // Called by text() and again by the destructor; saved_ = -1 marks the work as done, so no
  // descriptor is closed twice. The flush must precede dup2, or text still buffered would go to
  // the old standard error instead of the pipe.
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    ::close(pipe_[1]);
    saved_ = -1;
  }
  int saved_ = -1;
  int pipe_[2] = {-1, -1};
};

class EncodeHcxCommandTest : public ::testing::Test {
 protected:
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // A failed ASSERT here leaves just this helper, not the test that called it. The file is closed
  // on return, so the command sees the full content.
  void write(const char* name, const QByteArray& content) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(EncodeHcxCommandTest, writesAFileTheReaderDeciphers) {
  write("in.hex", kHex);
  ASSERT_EQ(RunHeadless({"--encode-hcx", path("in.hex"), path("out.hcx")}), 0);

  QFile out(path("out.hcx"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_FALSE(out.readAll().contains(":03001000"));

  auto image = std::make_unique<FirmwareImage>();
  test::RecordingTerminal terminal;
  ASSERT_TRUE(ReadHexFile(path("out.hcx"), *image, terminal, true, kStoreKeys));
  EXPECT_EQ(terminal.text(), QStringLiteral("\n\rLese Datei...OK"));
  // The size is the end of the data, not the byte count: 0x10 + 3 = 0x13, with the last byte,
  // 0x33, at 0x12.
  EXPECT_EQ(image->ProgramSize, 0x13u);
  EXPECT_EQ(image->flash[0x12], 0x33);
  // Not with the build's keys: the command used the keys it was given.
  terminal = test::RecordingTerminal{};
  EXPECT_FALSE(ReadHexFile(path("out.hcx"), *image, terminal, true, HcxKeys::BuildDefaults()));
}

TEST_F(EncodeHcxCommandTest, failuresExitNonZeroAndWriteNothing) {
  write("in.hex", kHex);
  EXPECT_EQ(RunHeadless({"--encode-hcx", path("missing.hex"), path("a.hcx")}), 1);
  EXPECT_FALSE(QFile::exists(path("a.hcx")));
  EXPECT_EQ(RunHeadless({"--encode-hcx", path("in.hex"), path("no/such/b.hcx")}), 1);
  EXPECT_EQ(RunHeadless({"--encode-hcx", path("in.hex")}), 2);
  EXPECT_EQ(RunHeadless({"--encode-hcx", path("in.hex"), path("c.hcx"), "x"}), 2);
  EXPECT_FALSE(QFile::exists(path("c.hcx")));
}

TEST_F(EncodeHcxCommandTest, otherArgumentsAreNoHeadlessCommand) {
  EXPECT_EQ(RunHeadless({}), -1);
  EXPECT_EQ(RunHeadless({"/no_fk"}), -1);
  EXPECT_EQ(RunHeadless({"/no_fk", "--port", "SIM"}), -1);
  EXPECT_EQ(RunHeadless({"--port=SIM"}), -1);
}

TEST_F(EncodeHcxCommandTest, unknownLongOptionsGiveTheUsage) {
  for (const QStringList& args :
       {QStringList{"--read-param", "--port", "SIM"}, QStringList{"--port", "SIM", "--no_fk"},
        QStringList{"--encode-hcx", "a", "b", "--quiet"}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    StderrCapture err;
    EXPECT_EQ(RunHeadless(args), 2);
    EXPECT_TRUE(err.text().contains(QStringLiteral("unknown option")));
  }
}

// Only regular files are read, and never replaced by a rename.
TEST_F(EncodeHcxCommandTest, devicesFifosAndFoldersAreRefused) {
  write("in.hex", kHex);
  // Nothing writes to this FIFO, so an ordinary blocking open for reading would hang. The command
  // has to refuse it before that.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
  struct Case {
    QString in, out;
    const char* says;
  } cases[] = {
      {"/dev/zero", path("a.hcx"), "/dev/zero ist keine gewöhnliche Datei / is not a regular file"},
      {path("fifo"), path("a.hcx"), "ist keine gewöhnliche Datei / is not a regular file"},
      {dir.path(), path("a.hcx"), "ist ein Ordner / is a folder"},
      {path("in.hex"), path("fifo"), "is not a regular file, not replaced"},
      {path("in.hex"), dir.path(), "is not a regular file, not replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    StderrCapture err;
    EXPECT_EQ(RunHeadless({"--encode-hcx", c.in, c.out}), 1);
    EXPECT_TRUE(err.text().contains(QString::fromUtf8(c.says))) << err.text().toStdString();
  }
  EXPECT_FALSE(QFile::exists(path("a.hcx")));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path("fifo")).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A full disk (here: the file size limit) is reported with the system's reason.
TEST_F(EncodeHcxCommandTest, failedWriteSaysWhy) {
  write("in.hex", kHex);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails with
  // EFBIG, which the command can report.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  // Lowering the soft limit alone lets the test raise it again without privileges.
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  StderrCapture err;
  const int code = RunHeadless({"--encode-hcx", path("in.hex"), path("out.hcx")});
  const QString text = err.text();
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  // The checks wait until standard error, the limit and the signal handler are back, so a failing
  // check can be printed normally.
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << text.toStdString();
  EXPECT_FALSE(QFile::exists(path("out.hcx")));
}
