// --help and --version as a user reads them: every option the program knows, every exit code.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "FkVersion.h"
#include "cli/CommandLine.h"

namespace fk::test {
namespace {

// Runs the built tool as a child process and checks the text it prints for --help, --help-all and
// --version. Tool gathers the exit code and both output streams into an Output, and Names looks an
// option up in that text as a whole word. The expected options and exit codes come from the tables
// in cli/CommandLine.h, so an entry added there is checked without a change here.
struct Output {
  int exitCode;
  QString out;
  QString err;
};

Output Tool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(FK_TOOL_PATH), args);
  if (!p.waitForFinished(60000)) p.kill();
  // A crashed run reports -1, which matches none of the codes the tests expect.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The option must follow a line start, a space or a comma and end at a space, '=' or line end, so
// "--help" is not found inside "--help-all". MultilineOption lets ^ and $ match at each line, not
// just at the ends of the text.
bool Names(const QString& text, const char* option) {
  return text.contains(QRegularExpression(
      QStringLiteral("(^|[ ,])%1([ =]|$)").arg(QRegularExpression::escape(QLatin1String(option))),
      QRegularExpression::MultilineOption));
}

TEST(Help, namesEveryKnownOptionAndEveryExitCode) {
  const Output r = Tool({QStringLiteral("--help")});
  const Output all = Tool({QStringLiteral("--help-all")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(all.exitCode, 0);
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: "))) << r.out.toStdString();
  // --help-all has to repeat the --help text unchanged and may only add after it.
  EXPECT_TRUE(all.out.startsWith(r.out)) << all.out.toStdString();
  for (const cli::KnownOption& o : cli::kKnownOptions) {
    // An option added to the list without its help line would be missing here.
    EXPECT_TRUE(o.help != nullptr) << o.name << " has no text for --help";
    // The window system's own only in --help-all.
    const bool qt = o.use == cli::OptionUse::WindowSystem;
    // Comparing with !qt checks both directions: an ordinary option must be there, a window system
    // option must not.
    EXPECT_EQ(Names(r.out, o.name), !qt) << o.name;
    EXPECT_TRUE(Names(all.out, o.name)) << o.name;
  }
  // The code is right-aligned to three columns, so 7 is looked for as a line break, four spaces,
  // "7" and two spaces.
  for (const cli::ExitCode& e : cli::kExitCodes)
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n  %1  ").arg(e.code, 3))) << e.code;
  EXPECT_TRUE(r.out.contains(QStringLiteral("--encode-hcx <in.hex> <out.hcx>")));
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(Help, versionIsNameAndNumberThenTheLicence) {
  const Output r = Tool({QStringLiteral("--version")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("flugkreisel-tool " FK_VERSION "\n")))
      << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("\nLicense GPL-3.0-or-later ")));
}

}  // namespace
}  // namespace fk::test
