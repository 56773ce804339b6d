// The language of one run: --lang before everything else, in any of its forms, over the
// choice stored in the settings; kept out of what the commands see.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "cli/CommandLine.h"

namespace fk::cli {
namespace {

// Checks which language a run speaks, given --lang on the command line and the choice stored in
// the settings. Tool runs the program with its settings under a scratch folder, and the tests
// recognise the language by the error text that comes back. The last test calls the parser
// directly, to see that --lang is taken out before the command gets its arguments.
struct Ran {
  int exitCode;
  QString err;
};

// The program with its settings store in config (XDG_CONFIG_HOME).
Ran Tool(const QString& config, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(FK_TOOL_PATH), args);
  if (!p.waitForFinished(20000)) p.kill();
  // Only the error output is kept, since the messages compared here are all printed there.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardError())};
}

TEST(LanguageOption, choosesTheTextsOfTheRunOverTheStoredChoice) {
  QTemporaryDir config;
  const QString missing = QDir(config.path()).filePath(QStringLiteral("none.hex"));
  const QString out = QDir(config.path()).filePath(QStringLiteral("out.hcx"));
  // The German run prints both languages. Its "file not found" has a small f and the comparison
  // respects case, so this text cannot pass for the English one.
  const QString german = QStringLiteral("Datei nicht gefunden / file not found: ") + missing;
  const QString english = QStringLiteral("File not found: ") + missing;
  // Encoding a missing file fails at once and names the file, which shows the language without any
  // board. The list is taken by value, so appending the command leaves the case's own list as it
  // was.
  auto run = [&](QStringList args) {
    return Tool(config.path(), args << QStringLiteral("--encode-hcx") << missing << out);
  };
  struct Case {
    const char* stored;  // Setup/Language; nullptr: none
    QStringList lang;
    // Refers to german or english above, which therefore have to outlive the table.
    const QString& expected;
  };
  // With "en" stored, --lang de gives German: the option beats the setting. A stored "fr" is no
  // error but falls back to German, and of two --lang the later one decides.
  const Case cases[] = {
      {nullptr, {}, german},
      {nullptr, {"--lang", "en"}, english},
      {nullptr, {"--lang=en"}, english},
      {"en", {}, english},
      {"en", {"--lang", "de"}, german},
      {"fr", {}, german},
      {"de", {"--lang", "de", "--lang", "en"}, english},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "-") + " " + c.lang.join(u' ').toStdString());
    {
      // The inner block matters: QSettings writes its changes out at the latest when it is
      // destroyed, which has to happen before the child process reads the file.
      QSettings store(
          QDir(config.path()).filePath(QStringLiteral("Flugkreisel-Tool/flugkreisel-tool.conf")),
          QSettings::IniFormat);
      if (c.stored) store.setValue(QStringLiteral("Setup/Language"), QLatin1String(c.stored));
      else store.remove(QStringLiteral("Setup/Language"));
    }
    const Ran r = run(c.lang);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
  }
  // After the command too: the language is read before the command's own arguments.
  const Ran after = Tool(config.path(), {"--encode-hcx", missing, out, "--lang", "en"});
  EXPECT_TRUE(after.err.contains(english)) << after.err.toStdString();
}

TEST(LanguageOption, aLanguageOfNoneOfOursIsRefusedLikeAnyWrongValue) {
  QTemporaryDir config;
  // "--lang=" counts as a missing value, and it is refused even though --help follows. Each
  // message must come first in the error output, directly followed by the usage.
  const std::pair<QStringList, const char*> cases[] = {
      {{"--lang", "fr"}, "flugkreisel-tool: --lang takes de or en, not \"fr\"\nusage: "},
      {{"--lang=", "--help"}, "flugkreisel-tool: --lang needs a value (de|en)\nusage: "},
      {{"--lang"}, "flugkreisel-tool: --lang needs a value (de|en)\nusage: "},
  };
  for (const auto& [args, error] : cases) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const Ran r = Tool(config.path(), args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(error))) << r.err.toStdString();
  }
}

TEST(LanguageOption, isTheRunsAndNoArgumentOfTheCommand) {
  // Mixes both forms of --lang around a command that also uses the short -p.
  const QStringList args = {"--lang", "en", "--read-params", "1",        "--out",
                            "s.fkp",  "-p", "SIM",           "--lang=de"};
  EXPECT_EQ(GivenLanguage(args), QStringLiteral("de")) << "the last one counts";
  const CommandLine line = ParseCommandLine(args);
  EXPECT_TRUE(line.error.isEmpty()) << line.error.toStdString();
  EXPECT_EQ(line.language, QStringLiteral("de"));
  // Both forms of --lang are gone with their values, the order of the rest is kept and -p has
  // become --port.
  EXPECT_EQ(line.arguments, QStringList({"--read-params", "1", "--out", "s.fkp", "--port", "SIM"}));
  EXPECT_FALSE(line.windowArguments.contains(QStringLiteral("--lang")));
  for (const GivenArgument& g : line.given) EXPECT_NE(g.text(), QStringLiteral("--lang"));
  // An option that takes a value also takes one that looks like an option, so no language is found
  // here.
  EXPECT_TRUE(GivenLanguage({"--port", "--lang"}).isEmpty()) << "a value of --port, not --lang";
}

}  // namespace
}  // namespace fk::cli
