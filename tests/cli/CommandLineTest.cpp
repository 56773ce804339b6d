// The one parser of the command line, for the windows and the commands alike, and the line
// ends of the commands' output.
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>

#include "cli/BoardCommands.h"
#include "cli/CommandLine.h"
#include "cli/ConsoleTerminal.h"
#include "cli/HeadlessLink.h"
#include "cli/ParamsCommand.h"
#include "cli/RecordCommand.h"

namespace fk::cli {
namespace {

// Every spelling is brought to one form: "--port=SIM", "--port SIM" and "-p SIM" all give the two
// words "--port" and "SIM". Options of the window system are left out of arguments and appear only
// in windowArguments.
TEST(CommandLine, eachFormOfAnOptionReadsAlikeAndAnythingUnknownIsRefused) {
  struct Case {
    const char* name;
    QStringList in;
    // Compared as the beginning of the message, so the parser may add more behind it.
    const char* error;  // empty: accepted
    QStringList arguments = {};
    QString command = {};
    QString port = {};
    // Left empty where the window gets the same words as arguments; only the case with window
    // system options spells them out.
    QStringList windowArguments = {};
  } cases[] = {
      {"unknownShort", {"-Z"}, "unknown option \"-Z\""},
      {"unknownShortAfterAPort", {"--port=SIM", "-Z"}, "unknown option \"-Z\""},
      {"unknownLong", {"--read-param", "1", "--port", "SIM"}, "unknown option \"--read-param\""},
      {"unknownAfterACommand", {"--init-eeprom", "--port", "SIM", "-x"}, "unknown option \"-x\""},
      {"portWithEquals", {"--port=SIM"}, "", {"--port", "SIM"}, {}, "SIM"},
      {"portAfterIt", {"--port", "SIM"}, "", {"--port", "SIM"}, {}, "SIM"},
      {"portShort", {"-p", "SIM"}, "", {"--port", "SIM"}, {}, "SIM"},
      {"commandWithEquals",
       {"--flash=fw.hex", "--port=SIM", "--no-verify"},
       "",
       {"--flash", "fw.hex", "--port", "SIM", "--no-verify"},
       "--flash",
       "SIM"},
      // A value is taken whatever it looks like; the second of two may follow the "=".
      {"valuesAsGiven",
       {"--encode-hcx=--in.hex", "--out.hcx"},
       "",
       {"--encode-hcx", "--in.hex", "--out.hcx"},
       "--encode-hcx"},
      {"windowSystemOptionsForQtOnly",
       {"--platform=offscreen", "-style", "Fusion", "-p", "SIM"},
       "",
       {"--port", "SIM"},
       {},
       "SIM",
       {"-platform", "offscreen", "-style", "Fusion", "--port", "SIM"}},
      {"switchFirst", {"/no_fk", "--port=SIM"}, "", {"/no_fk", "--port", "SIM"}, {}, "SIM"},
      {"switchNotFirst", {"--port", "SIM", "/no_fk"}, "/no_fk must be the first argument"},
      {"strayWord", {"SIM"}, "unexpected argument \"SIM\""},
      {"commandOptionAlone", {"--force"}, "--force belongs to a command without a window"},
      {"missingValue", {"--port"}, "--port needs a name"},
      {"emptyValue", {"--out="}, "--out needs a value (file|dir)"},
      {"valueForAFlag", {"--version=2"}, "--version takes no value"},
      {"twoCommands",
       {"--isp", "a.hex", "--flash", "b.hex"},
       "one command at a time, not --isp and --flash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine line = ParseCommandLine(c.in);
    // For a refused line just the message counts; the other fields aren't looked at.
    if (*c.error != '\0') {
      EXPECT_TRUE(line.error.startsWith(QString::fromUtf8(c.error))) << line.error.toStdString();
      continue;
    }
    EXPECT_TRUE(line.error.isEmpty()) << line.error.toStdString();
    // Joined with a bar so that the borders between words are compared too: "--port|SIM" isn't the
    // same as the single word "--port SIM". A failure then prints as readable text.
    auto words = [](const QStringList& list) { return list.join(u'|').toStdString(); };
    EXPECT_EQ(words(line.arguments), words(c.arguments));
    EXPECT_EQ(line.command.toStdString(), c.command.toStdString());
    EXPECT_EQ(line.port.toStdString(), c.port.toStdString());
    EXPECT_EQ(words(line.windowArguments),
              words(c.windowArguments.isEmpty() ? c.arguments : c.windowArguments));
  }
}

// What a command wrote through the console, read back from where it went.
std::string Written(std::FILE* f) {
  // A stream that was written to must be flushed or repositioned before it is read. The rewind
  // also brings the reading back to the first byte; the file stays open, and closing it is left to
  // the caller.
  std::fflush(f);
  std::rewind(f);
  QByteArray bytes;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    bytes.append(buffer, qsizetype(n));
  return bytes.toStdString();
}

// Each command takes its own options from the parsed line and refuses the rest with its
// usage, before anything is opened.
TEST(CommandLine, eachCommandRefusesWhatIsNotItsOwn) {
  // These cases give the command's words unparsed, so they cover refusals by the parser as well as
  // by the command itself. The parser's own refusals show the general usage, the others that of
  // the command.
  const struct {
    const char* name;
    QStringList in;
    const char* error;  // the line after "flugkreisel-tool: "
    const char* usage;  // the start of the usage after it
  } cases[] = {
      {"optionOfAnotherCommand",
       {"--flash", "a.hex", "--port", "SIM", "--out", "x"},
       "unknown argument \"--out\"",
       "usage: flugkreisel-tool --flash"},
      {"plainArgument",
       {"--init-eeprom", "extra", "--port", "SIM"},
       "unknown argument \"extra\"",
       "usage: flugkreisel-tool --flash"},
      {"commandTwice",
       {"--flash", "a.hex", "--flash=b.hex", "-p", "SIM"},
       "only one of --flash and --init-eeprom",
       "usage: flugkreisel-tool --flash"},
      {"optionOfTheSiblingCommand",
       {"--init-eeprom", "--no-verify", "--port", "SIM"},
       "--no-verify belongs to --flash",
       "usage: flugkreisel-tool --flash"},
      {"noPort",
       {"--flash", "a.hex", "--no-backup"},
       "--port NAME is missing",
       "usage: flugkreisel-tool --flash"},
      {"unknownOption",
       {"--flash=a.hex", "-p", "SIM", "-Z"},
       "unknown option \"-Z\"",
       "usage: flugkreisel-tool [/no_fk]"},
      {"missingValue",
       {"--record", "f.csv", "--port"},
       "--port needs a name",
       "usage: flugkreisel-tool [/no_fk]"},
      {"paramsWithARecordOption",
       {"--read-params", "1", "--out", "a", "--port", "SIM", "--seconds", "5"},
       "unknown argument \"--seconds\"",
       "usage: flugkreisel-tool --read-params"},
      {"paramsTwice",
       {"--read-params", "1", "--read-params", "2", "--out", "a", "--port", "SIM"},
       "only one of --read-params, --write-params and --diff-params",
       "usage: flugkreisel-tool --read-params"},
      {"fileOptionOfTheOtherDirection",
       {"--write-params", "1", "--out", "a", "--port", "SIM"},
       "--write-params takes --in",
       "usage: flugkreisel-tool --read-params"},
      {"noFile",
       {"--diff-params", "1", "--port", "SIM"},
       "--in FILE is missing",
       "usage: flugkreisel-tool --read-params"},
      {"setOfAWrongKind",
       {"--read-params", "x", "--out", "a", "--port", "SIM"},
       "\"x\" is not a set number",
       "usage: flugkreisel-tool --read-params"},
      {"historyWithAPort",
       {"--history", "--port", "SIM"},
       "--history takes no other argument",
       "usage: flugkreisel-tool --read-params"},
      {"secondsOfAWrongKind",
       {"--record", "f.csv", "--port", "SIM", "--seconds", "1.5"},
       "--seconds takes a whole number of seconds, not \"1.5\"",
       "usage: flugkreisel-tool --record"},
      {"intervalOffTheSteps",
       {"--record", "f.csv", "--interval=75", "--port", "SIM"},
       "--interval takes 50 to 10000 ms in steps of 50, not \"75\"",
       "usage: flugkreisel-tool --record"},
      // Every one given is checked, not only the last that counts.
      {"repeatedSecondsEachChecked",
       {"--record", "f.csv", "--seconds", "0", "--seconds", "5", "--port", "SIM"},
       "--seconds takes a whole number of seconds, not \"0\"",
       "usage: flugkreisel-tool --record"},
      {"recordWithABoardOption",
       {"--record", "f.csv", "--no-backup", "--port", "SIM"},
       "unknown argument \"--no-backup\"",
       "usage: flugkreisel-tool --record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New temporary files for every case, so no message can be mistaken for one of the case
    // before.
    HeadlessSetup setup{nullptr, std::tmpfile(), std::tmpfile(), {}, {}, -1};
    ASSERT_TRUE(setup.out && setup.err);
    // A negative code means that the command isn't this function's, and the next is asked. The
    // first that returns 0 or more ends the chain, so its message must be the only one.
    int code = RunBoardCommand(c.in, HcxKeys::BuildDefaults(), setup);
    if (code < 0) code = RunParamsCommand(c.in, setup);
    if (code < 0) code = RunRecordCommand(c.in, 100, setup);
    EXPECT_EQ(code, 2);
    const std::string expected = std::string("flugkreisel-tool: ") + c.error + "\n" + c.usage;
    const std::string err = Written(setup.err);
    // Compared from the very first character, so nothing may be printed before the message. The
    // usage is checked only as far as its beginning is given.
    EXPECT_EQ(err.substr(0, expected.size()), expected) << err;
    // Refusals belong to the error stream; a script reading the normal output must find it empty.
    EXPECT_EQ(Written(setup.out), "");
    std::fclose(setup.out);
    std::fclose(setup.err);
  }
}

// The same pieces are written twice: into files, where line ends become plain newlines, and to a
// terminal, where each byte must arrive unchanged.
TEST(ConsoleTerminal, intoAFileLinesEndPlainOnATerminalAsTheTerminalTextHasThem) {
  // Line ends are split across pieces on purpose: "\n\r" followed by "\rReset" is one line end in
  // the file, while "\r\n" followed by "\n\rA" is two. The lone "\r" between A and B counts as one
  // as well.
  const QStringList pieces = {
      "\n\rLese Datei...", "OK",       "\n\r",
      "\rReset...\r\n",    "\n\rA\rB", "\r\n Checksum error in line 1 - FEHLER!"};
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out && err);
  {
    ConsoleTerminal terminal(out, err, false, false);
    for (const QString& p : pieces) terminal.writeText(p);
    terminal.printError(QStringLiteral("FEHLER\n\rSchnittstelle verloren"));
    // The last piece has no line end, yet the expected text closes with one: finishing completes
    // the open line.
    terminal.finish();
  }
  // The error text appears only in the other file, with its "\n\r" reduced in the same way.
  EXPECT_EQ(Written(out),
            "\nLese Datei...OK\nReset...\n\nA\nB\n Checksum error in line 1 - FEHLER!\n");
  EXPECT_EQ(Written(err), "FEHLER\nSchnittstelle verloren\n");
  std::fclose(out);
  std::fclose(err);

  // A terminal without output processing, so that what arrives is what the program wrote.
  termios raw{};
  ::cfmakeraw(&raw);
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) GTEST_SKIP() << "no pty here";
  std::FILE* tty = ::fdopen(slave, "w");
  {
    ConsoleTerminal terminal(tty, tty, false, false);
    // The text waits in the terminal's buffer until it is read below, so the pieces have to stay
    // short enough to fit.
    for (const QString& p : pieces) terminal.writeText(p);
  }
  // Closing the writing side first is what ends the loop below: once the text is used up, read()
  // returns no more bytes. With that side still open it would wait for more.
  std::fclose(tty);
  QByteArray shown;
  char buffer[256];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  ::close(master);
  // Joined without a separator, so every carriage return and its place must match what was
  // written.
  EXPECT_EQ(shown.toStdString(), pieces.join(QString()).toStdString());
}

}  // namespace
}  // namespace fk::cli
