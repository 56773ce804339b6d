// --help and --version as a user reads them: every option the program knows, every exit code.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "FkVersion.h"
#include "cli/CommandLine.h"

namespace fk::test {
namespace {

struct Output {
  int exitCode;
  QString out;
  QString err;
};

Output Tool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(FK_TOOL_PATH), args);
  if (!p.waitForFinished(60000)) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(Help, namesEveryKnownOptionAndEveryExitCode) {
  const Output r = Tool({QStringLiteral("--help")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: "))) << r.out.toStdString();
  for (const cli::KnownOption& o : cli::kKnownOptions) {
    // A headless option added to the list without its help line would be missing here.
    EXPECT_TRUE(o.help != nullptr || o.values == 0 || QLatin1String(o.name) == "--port")
        << o.name << " has no text for --help";
    EXPECT_TRUE(r.out.contains(QRegularExpression(
        QStringLiteral("(^|[ ,])%1([ =]|$)").arg(QRegularExpression::escape(QLatin1String(o.name))),
        QRegularExpression::MultilineOption)))
        << o.name;
  }
  for (const cli::ExitCode& e : cli::kExitCodes)
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n  %1  ").arg(e.code, 3))) << e.code;
  EXPECT_TRUE(r.out.contains(QStringLiteral("--encode-hcx <in.hex> <out.hcx>")));
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(Help, versionIsNameAndNumber) {
  const Output r = Tool({QStringLiteral("--version")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, QStringLiteral("flugkreisel-tool " FK_VERSION "\n"));
}

}  // namespace
}  // namespace fk::test
