// The program's arguments as a script gives them: anything unknown refused before a window
// opens, each form of an option read alike, and output a file or a pipe can take.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace fk::test {
namespace {

struct Ran {
  int exitCode;  // -1: still running after the time limit (a window opened), killed
  QString out;
  QString err;
};

Ran Tool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(FK_TOOL_PATH), args);
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished();
    return {-1, {}, {}};
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(ToolArguments, unknownOptionsAreRefusedWithExitTwoAndNoWindow) {
  const QStringList cases[] = {{"-Z"},
                               {"--port=SIM", "-Z"},
                               {"--read-param", "1", "--port", "SIM"},
                               {"--port", "SIM", "--fash", "fw.hex"}};
  const char* named[] = {"-Z", "-Z", "--read-param", "--fash"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].join(u' ').toStdString());
    const Ran r = Tool(cases[i]);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("flugkreisel-tool: unknown option \"%1\"\nusage: ")
                                     .arg(QLatin1String(named[i]))))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
}

TEST(ToolArguments, aValueAfterItsOptionOrAfterTheEqualsSignReadsAlike) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("set1.fkp"));
  const QStringList forms[] = {
      {"--read-params", "1", "--out", file, "--port", "SIM"},
      {"--read-params=1", "--out=" + file, "--port=SIM"},
      {"-p", "SIM", "--read-params", "1", "--out", file},
  };
  for (const QStringList& args : forms) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    QFile::remove(file);
    const Ran r = Tool(args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(file));
  }
  // Set 0 is refused as a set that cannot be read, not as one that cannot be written.
  const Ran zero = Tool({"--read-params=0", "--out", dir.filePath("set0.fkp"), "--port=SIM"});
  EXPECT_EQ(zero.exitCode, 8);
  EXPECT_EQ(zero.err, QStringLiteral("FEHLER: Parametersatz 0 kann nicht gelesen werden, nur "
                                     "Parametersatz 1-5 / set 0 cannot be read, only sets 1-5\n"));
}

TEST(ToolArguments, outputIntoAPipeHasPlainLineEnds) {
  const Ran r = Tool({"--init-eeprom", "--port", "SIM", "--no-backup"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("\nEEPROM init. vorbereiten...OK\nReset...")))
      << r.out.toStdString();
  EXPECT_FALSE(r.out.contains(u'\r')) << r.out.toStdString();
  EXPECT_TRUE(r.out.endsWith(u'\n'));
}

}  // namespace
}  // namespace fk::test
