// The one parser of the command line, for the windows and the commands alike, and the line
// ends of the commands' output.
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>

#include "cli/CommandLine.h"
#include "cli/ConsoleTerminal.h"

namespace fk::cli {
namespace {

TEST(CommandLine, eachFormOfAnOptionReadsAlikeAndAnythingUnknownIsRefused) {
  struct Case {
    const char* name;
    QStringList in;
    const char* error;  // empty: accepted
    QStringList arguments = {};
    QString command = {};
    QString port = {};
    QStringList windowArguments = {};
  } cases[] = {
      {"unknownShort", {"-Z"}, "unknown option \"-Z\""},
      {"unknownShortAfterAPort", {"--port=SIM", "-Z"}, "unknown option \"-Z\""},
      {"unknownLong", {"--read-param", "1", "--port", "SIM"}, "unknown option \"--read-param\""},
      {"unknownAfterACommand", {"--init-eeprom", "--port", "SIM", "-x"}, "unknown option \"-x\""},
      {"portWithEquals", {"--port=SIM"}, "", {"--port", "SIM"}, {}, "SIM"},
      {"portAfterIt", {"--port", "SIM"}, "", {"--port", "SIM"}, {}, "SIM"},
      {"portShort", {"-p", "SIM"}, "", {"--port", "SIM"}, {}, "SIM"},
      {"commandWithEquals", {"--flash=fw.hex", "--port=SIM", "--no-verify"}, "",
       {"--flash", "fw.hex", "--port", "SIM", "--no-verify"}, "--flash", "SIM"},
      // A value is taken whatever it looks like; the second of two may follow the "=".
      {"valuesAsGiven", {"--encode-hcx=--in.hex", "--out.hcx"}, "",
       {"--encode-hcx", "--in.hex", "--out.hcx"}, "--encode-hcx"},
      {"windowSystemOptionsForQtOnly", {"--platform=offscreen", "-style", "Fusion", "-p", "SIM"}, "",
       {"--port", "SIM"}, {}, "SIM", {"-platform", "offscreen", "-style", "Fusion", "--port", "SIM"}},
      {"switchFirst", {"/no_fk", "--port=SIM"}, "", {"/no_fk", "--port", "SIM"}, {}, "SIM"},
      {"switchNotFirst", {"--port", "SIM", "/no_fk"}, "/no_fk must be the first argument"},
      {"strayWord", {"SIM"}, "unexpected argument \"SIM\""},
      {"commandOptionAlone", {"--force"}, "--force belongs to a command without a window"},
      {"missingValue", {"--port"}, "--port needs a name"},
      {"emptyValue", {"--out="}, "--out needs a value (file|dir)"},
      {"valueForAFlag", {"--version=2"}, "--version takes no value"},
      {"twoCommands", {"--isp", "a.hex", "--flash", "b.hex"}, "one command at a time, not --isp and --flash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine line = ParseCommandLine(c.in);
    if (*c.error != '\0') {
      EXPECT_TRUE(line.error.startsWith(QString::fromUtf8(c.error))) << line.error.toStdString();
      continue;
    }
    EXPECT_TRUE(line.error.isEmpty()) << line.error.toStdString();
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
  std::fflush(f);
  std::rewind(f);
  QByteArray bytes;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    bytes.append(buffer, qsizetype(n));
  return bytes.toStdString();
}

TEST(ConsoleTerminal, intoAFileLinesEndPlainOnATerminalAsTheTerminalTextHasThem) {
  const QStringList pieces = {"\n\rLese Datei...", "OK", "\n\r", "\rReset...\r\n", "\n\rA\rB",
                              "\r\n Checksum error in line 1 - FEHLER!"};
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out && err);
  {
    ConsoleTerminal terminal(out, err, false, false);
    for (const QString& p : pieces) terminal.writeText(p);
    terminal.printError(QStringLiteral("FEHLER\n\rSchnittstelle verloren"));
    terminal.finish();
  }
  EXPECT_EQ(Written(out), "\nLese Datei...OK\nReset...\n\nA\nB\n Checksum error in line 1 - FEHLER!\n");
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
    for (const QString& p : pieces) terminal.writeText(p);
  }
  std::fclose(tty);
  QByteArray shown;
  char buffer[256];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  ::close(master);
  EXPECT_EQ(shown.toStdString(), pieces.join(QString()).toStdString());
}

}  // namespace
}  // namespace fk::cli
