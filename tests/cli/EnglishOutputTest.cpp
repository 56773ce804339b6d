// The headless commands' own lines in English with --lang en, and in German without it, on
// the simulated board inside the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "BootTestKit.h"
#include "ToolProcess.h"

namespace fk::test {
namespace {

// Runs each command line twice, as it stands and with --lang en added, and expects the same exit
// code both times. The order of the table matters: readSet writes s1.fkp, which writeSet and
// notASetNumber then name as their input.
TEST(EnglishOutput, theCommandsSayTheirStepsAndErrorsInTheChosenLanguage) {
  QTemporaryDir dir;
  const auto in = [&](const char* name) { return dir.filePath(QLatin1String(name)); };
  const QString set = in("s1.fkp");
  // 70000 bytes are more than the simulated controller takes, which the tooLarge case relies on.
  const QString big = WriteTempFile(QStringLiteral("big.hex"), HexText(Firmware(70000)));
  const QString empty = WriteTempFile(QStringLiteral("empty.hex"), "");
  struct Case {
    const char* name;
    QStringList args;
    int exitCode;
    QString german;  // a line of standard output or error
    // Many German lines carry English text after a slash, so this fragment must include something
    // the German line lacks. For emptyHex, ": the file holds no data" does not match the German
    // ending "/ the file holds no data", because the colon is missing there.
    QString english;
  } cases[] = {
      {"fileStep",
       {"--flash", "/dev/zero", "--port", "SIM"},
       3,
       "FEHLER beim Schritt / failed at step: Datei / reading the file\n",
       "ERROR: failed at step: reading the file\n"},
      {"tooLarge",
       {"--flash", big, "--no-verify", "--port", "SIM"},
       4,
       "FEHLER: Programm zu groß für diesen Controller / program too large for this controller\n",
       "ERROR: program too large for this controller\n"},
      {"noSuchPort",
       {"--init-eeprom", "--no-backup", "--port", "/dev/no-such-port-fk"},
       4,
       "FEHLER: Konnte COM-Port nicht öffnen ! ",
       "ERROR: could not open the port! "},
      {"noSuchSet",
       {"--read-params", "9", "--out", set, "--port", "SIM"},
       8,
       "FEHLER: Parametersatz 9 gibt es nicht (1-5) / no such set\n",
       "ERROR: there is no parameter set 9 (1-5)\n"},
      {"readSet",
       {"--read-params", "1", "--out", set, "--port", "SIM"},
       0,
       "Parametersatz 1 \"",
       "Parameter set 1 \""},
      {"writeSet",
       {"--write-params", "1", "--in", set, "--port", "SIM"},
       0,
       "\" geschrieben und verglichen: OK (alle 65 Bytes / all 65 bytes)\n",
       "\" written and compared: OK (all 65 bytes)\n"},
      {"history", {"--history"}, 0, "  Satz 1  \"", "  set 1  \""},
      {"emptyHex",
       {"--encode-hcx", empty, in("out.hcx")},
       1,
       ": Die Datei enthält keine Daten / the file holds no data\n",
       ": the file holds no data\n"},
      {"notASetNumber",
       {"--diff-params", "x", "--in", set, "--port", "SIM"},
       2,
       "flugkreisel-tool: \"x\" is not a set number\nusage: ",
       "flugkreisel-tool: \"x\" is not a set number\nusage: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The German run first: the English one then reads the set it wrote again.
    const ToolRun german = Tool(c.args);
    EXPECT_EQ(german.exitCode, c.exitCode) << german.err.toStdString();
    // Some cases expect a normal line and others an error, so both streams are joined and searched
    // as one text.
    EXPECT_TRUE((german.out + german.err).contains(c.german))
        << (german.out + german.err).toStdString();
    const ToolRun english = Tool(c.args + QStringList{"--lang", "en"});
    const QString said = english.out + english.err;
    EXPECT_EQ(english.exitCode, c.exitCode) << english.err.toStdString();
    EXPECT_TRUE(said.contains(c.english)) << said.toStdString();
    // notASetNumber expects the same text in both languages. Its German text is bound to appear in
    // the English run, so the check for absence would contradict the one above.
    if (c.german != c.english) {
      EXPECT_FALSE(said.contains(c.german)) << said.toStdString();
    }
  }
}

TEST(EnglishOutput, helpIsTheSameInBothLanguages) {
  // Its texts are English already; --lang en must not lose or change one.
  const ToolRun german = Tool({"--help-all"});
  const ToolRun english = Tool({"--help-all", "--lang", "en"});
  EXPECT_EQ(english.exitCode, 0);
  // Compares the complete output, so a new help text that differs between the languages fails here
  // without any change to the test.
  EXPECT_EQ(english.out, german.out);
}

}  // namespace
}  // namespace fk::test
