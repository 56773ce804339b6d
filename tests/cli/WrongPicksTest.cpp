// Files a person picks by mistake, given to the program as a script would: each is refused
// with its exit code, stays what it was, and the board keeps its sets. Every run has a time
// limit (a FIFO must not hang it) and a memory limit (/dev/zero must not fill it).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "HexText.h"
#include "SettingsRig.h"
#include "ToolProcess.h"
#include "sim/SimFiles.h"

using namespace fk;
using fk::test::Boardsim;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // its shadow memory needs terabytes of address space
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test stands in an #if of its own, since a preprocessor without __has_feature could
// not parse it in the same condition as defined().
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr int kTimeLimitMs = 5000;
// 512 << 20 is 536,870,912 bytes, 512 MiB of address space.
constexpr rlim_t kMemoryLimit = rlim_t(512) << 20;

// How one run ended. A crash gives -1 with timedOut false, a run stopped at the time limit gives
// -1 with timedOut true, so the two can be told apart.
struct Limited {
  int exitCode;  // -1 when it crashed or was killed
  bool timedOut;
  QString err;
};

// Runs the tool under both limits and waits for its end. Standard error is read only after the
// process is gone, so the text is complete.
Limited RunLimited(const QStringList& args) {
  QProcess p;
  // The modifier runs in the child between fork and exec. The limit thus holds for the tool alone
  // and the test process keeps its own; only calls allowed after a fork may stand here.
  p.setChildProcessModifier([] {
    if (kSanitized) return;
    // Soft and hard limit are equal, so an unprivileged tool cannot raise its own limit again.
    const rlimit limit{kMemoryLimit, kMemoryLimit};
    ::setrlimit(RLIMIT_AS, &limit);
  });
  p.start(QStringLiteral(FK_TOOL_PATH), args);
  const bool finished = p.waitForFinished(kTimeLimitMs);
  // waitForFinished is also false when the program could not be started, so that too is reported
  // as timedOut.
  if (!finished) {
    p.kill();
    // Collects the killed child; otherwise QProcess would be destroyed while its process still
    // runs.
    p.waitForFinished(5000);
  }
  return {finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, !finished,
          QString::fromUtf8(p.readAllStandardError())};
}

// A picture of one name in the file system, taken before and after a run and compared.
struct Node {
  mode_t type = 0;  // of the name itself: a link stays a link
  QByteArray content;
};

// Uses lstat, so a link is described itself and not its target. A path that does not exist, or an
// empty one, gives type 0 and no content.
Node Look(const QString& path) {
  struct stat st {};
  Node n;
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return n;
  n.type = st.st_mode & S_IFMT;
  // Only a regular file is opened: opening a FIFO without a writer would block the test itself,
  // and /dev/zero has no end.
  if (S_ISREG(st.st_mode)) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) n.content = f.readAll();
  }
  return n;
}

// One line of the board's set file: the number, a space, then two hex digits for each byte of the
// set.
QByteArray SetLine(int number, const ParameterSet& s) {
  return QByteArray::number(number) + ' ' +
         QByteArray(reinterpret_cast<const char*>(s.data()), qsizetype(ParameterSet::kSize)).toHex() +
         '\n';
}

// One simulated board serves all the cases. Each case compares its file before and after the run,
// and the board's own sets are compared once at the end, after the board has stopped.
TEST(WrongPicks, eachIsRefusedAndNothingChanges) {
  QTemporaryDir dir;
  auto path = [&](const char* name) { return dir.filePath(QLatin1String(name)); };
  // Returns the path for use in a case. The file is closed when the lambda ends, so its bytes are
  // written out before the tool is started.
  auto put = [&](const char* name, const QByteArray& bytes) {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path(name);
  };
  auto link = [&](const char* name, const QString& to) {
    EXPECT_TRUE(QFile::link(to, path(name)));
    return path(name);
  };

  // The cases read sets 1 and 3 and try to write set 3. Their contents differ, so a set that was
  // overwritten or swapped shows at the end.
  const QByteArray setsText =
      SetLine(1, test::Distinct("Eins")) + SetLine(3, test::Distinct("Drei"));
  const QString setsIn = put("sets-in.txt", setsText);
  Boardsim board(
      {QStringLiteral("--sets-in"), setsIn, QStringLiteral("--sets-out"), path("sets-out.txt")});
  if (!board.pty().startsWith(QLatin1Char('/'))) GTEST_SKIP() << "no pseudo-terminal here";
  const QString port = board.pty();

  const QByteArray hex = test::HexText(QByteArray(64, char(0x5A)));
  const QString firmware = put("fw.hex", hex);
  const QString folder = path("backup");
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString fifo = path("pipe");
  // Nobody opens the other end of this FIFO, so a tool that simply opened it would hang until the
  // time limit.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // A /dev/null of our own: replaced, it would be an ordinary file.
  QString node = path("null");
  // Making a device node needs privileges. Where it fails, node becomes empty and the cases that
  // use it are skipped below.
  if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    node.clear();

  struct Case {
    const char* name;
    QStringList args;
    int exitCode;
    QString node;  // what must still be what it was
  };
  const QString empty = put("empty.fkp", "");
  // Everything before the end record, so each remaining record is intact and only the end is
  // lacking.
  const QString cutOff = put("cut.hex", hex.left(hex.indexOf(":00000001FF")));
  QByteArray broken = hex;
  // The character before the first '\r' is the last digit of the first record's checksum. A '0'
  // becomes '1' and any other digit '0', so it differs in every case.
  broken[broken.indexOf('\r') - 1] = broken[broken.indexOf('\r') - 1] == '0' ? '1' : '0';
  const QString badSum = put("sum.hex", broken);
  // The rows are built from top to bottom, and link() makes its link while its row is built. Rows
  // that name "to-pipe" or "to-zero" through path() therefore have to stay below the row that made
  // the link. Refusals of --encode-hcx end with 1, those of the other commands with 3.
  const std::vector<Case> cases = {
      {"folderAsIn", {"--write-params", "3", "--in", folder}, 3, folder},
      {"linkToFolderAsIn",
       {"--write-params", "3", "--in", link("to-backup", folder)},
       3,
       path("to-backup")},
      {"emptyFileAsIn", {"--write-params", "3", "--in", empty}, 3, empty},
      {"devNullAsIn", {"--write-params", "3", "--in", "/dev/null"}, 3, "/dev/null"},
      {"firmwareAsIn", {"--write-params", "3", "--in", firmware}, 3, firmware},
      {"firmwareAsInOfDiff", {"--diff-params", "3", "--in", firmware}, 3, firmware},
      {"fifoAsIn", {"--write-params", "3", "--in", fifo}, 3, fifo},
      {"linkToFifoAsIn", {"--write-params", "3", "--in", link("to-pipe", fifo)}, 3, fifo},
      {"linkToDevZeroAsIn",
       {"--write-params", "3", "--in", link("to-zero", "/dev/zero")},
       3,
       path("to-zero")},
      {"deviceNodeAsIn", {"--write-params", "3", "--in", node}, 3, node},
      {"fifoAsOut", {"--read-params", "3", "--out", fifo}, 3, fifo},
      {"linkToFifoAsOut", {"--read-params", "3", "--out", path("to-pipe")}, 3, path("to-pipe")},
      {"devFullAsOut", {"--read-params", "3", "--out", "/dev/full"}, 3, "/dev/full"},
      {"stdoutPipeAsOut", {"--read-params", "1", "--out", "/dev/stdout"}, 3, {}},
      {"deviceNodeAsOut", {"--read-params", "1", "--out", node}, 3, node},
      {"linkToDeviceNodeAsOut",
       {"--read-params", "1", "--out", node.isEmpty() ? QString() : link("to-null", node)},
       3,
       path("to-null")},
      {"firmwareAsOut", {"--read-params", "1", "--out", firmware}, 3, firmware},
      {"fileAsOutOfAll", {"--read-params", "all", "--out", firmware}, 3, firmware},
      {"inputAsOutput", {"--encode-hcx", firmware, firmware}, 1, firmware},
      {"linkToInputAsOutput", {"--encode-hcx", firmware, link("to-fw", firmware)}, 1, firmware},
      {"fifoAsHexIn", {"--encode-hcx", fifo, path("a.hcx")}, 1, fifo},
      {"fifoAsHcxOut", {"--encode-hcx", firmware, fifo}, 1, fifo},
      {"emptyHexIn", {"--encode-hcx", empty, path("a.hcx")}, 1, empty},
      {"hexWithoutEndRecord", {"--encode-hcx", cutOff, path("a.hcx")}, 1, cutOff},
      {"hexWithBadChecksum", {"--encode-hcx", badSum, path("a.hcx")}, 1, badSum},
      {"linkToDevZeroAsHexIn", {"--encode-hcx", path("to-zero"), path("a.hcx")}, 1, path("to-zero")},
      {"fifoAsFlashFile", {"--flash", fifo}, 3, fifo},
      {"linkToDevZeroAsFlashFile", {"--flash", path("to-zero")}, 3, path("to-zero")},
      {"fifoAsIspFile", {"--isp", fifo}, 3, fifo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.args.contains(QString())) continue;  // no device nodes here (mknod refused)
    QStringList args = c.args;
    // --encode-hcx only turns one file into another, so it gets no port; the other commands are
    // given the board's.
    if (!args.contains(QStringLiteral("--encode-hcx"))) args << QStringLiteral("--port") << port;
    const Node before = Look(c.node);
    const Limited r = RunLimited(args);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    EXPECT_FALSE(r.err.isEmpty());
    // The /dev/stdout case names no node, as its target is the pipe of the run itself.
    if (!c.node.isEmpty()) {
      const Node after = Look(c.node);
      EXPECT_EQ(after.type, before.type);
      EXPECT_EQ(after.content, before.content);
    }
    // No refused conversion may leave an output file behind, not even a partial one. It would also
    // be there for the cases that follow.
    EXPECT_FALSE(QFile::exists(path("a.hcx")));
  }
  // The folder was given directly and through a link; nothing may have been put into it either
  // way.
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);

  // The board was never written to.
  EXPECT_EQ(board.stop(), 0);
  // The set file is read only after board.stop() above.
  std::vector<sim::NumberedSet> sets;
  QString error;
  ASSERT_TRUE(sim::ReadParameterSetsFile(path("sets-out.txt"), sets, &error)) << error.toStdString();
  for (const sim::NumberedSet& s : sets) {
    SCOPED_TRACE(s.number);
    if (s.number == 1) {
      EXPECT_EQ(test::FromSim(s.set), test::Distinct("Eins"));
    }
    if (s.number == 3) {
      EXPECT_EQ(test::FromSim(s.set), test::Distinct("Drei"));
    }
  }
}

}  // namespace
