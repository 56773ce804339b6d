// --help and --version as a user reads them: every option the program knows, every exit code.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "FkVersion.h"
#include "ToolProcess.h"
#include "cli/CommandLine.h"

namespace fk::test {
namespace {

TEST(Help, namesEveryKnownOptionAndEveryExitCode) {
  const ToolRun r = Tool({QStringLiteral("--help")});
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
  const ToolRun r = Tool({QStringLiteral("--version")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, QStringLiteral("flugkreisel-tool " FK_VERSION "\n"));
}

}  // namespace
}  // namespace fk::test
