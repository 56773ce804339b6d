// flugkreisel-tool --isp as a script runs it, with a stand-in avrdude on PATH and the
// configuration in the per-user folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

#include "StandInAvrdude.h"

namespace fk::test {
namespace {

// Runs the tool's --isp command as a child process against a shell script that takes avrdude's
// place, and checks exit codes, output and the arguments the script received. A test first writes
// the script and any configuration, then calls run, or start and finish when it has to act while
// the tool is running. start points the child's environment at the scratch home, and finish waits
// for the end and appends what was printed to out and err. Since these two keep growing, a test
// with several runs clears them wherever older text could satisfy a later check.
class IspCommand : public ::testing::Test {
 protected:
  IspCommand() {
    file = home.filePath(QStringLiteral("fw/Boot_MEGA8.hex"));
    // The file holds nothing but the Intel HEX end record, so the m8 chip and the bootloader line
    // expected below cannot come from its contents.
    WriteTestFile(file, ":00000001FF\n");
  }
  // Settings and configuration live under the scratch home; avrdude is looked for on PATH.
  void start(const QStringList& args, const QString& path) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PATH is replaced, not extended, so an avrdude installed on the machine is not picked up in
    // place of the script.
    env.insert(QStringLiteral("PATH"), path);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(FK_TOOL_PATH), args);
    // A failed ASSERT leaves only this function; run still goes on to finish.
    ASSERT_TRUE(tool.waitForStarted(5000));
  }
  int finish() {
    EXPECT_TRUE(WaitForEvents([this] { return tool.state() == QProcess::NotRunning; }, 60000));
    out += tool.readAllStandardOutput();
    err += tool.readAllStandardError();
    // Killed by a signal, the tool has no exit code of its own, and -1 keeps that apart from the
    // codes the tests expect.
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
  }
  int run(const QStringList& args, const QString& path) {
    start(args, path);
    return finish();
  }
  // Has to be called before the run that is to see it. The path lies under the XDG_CONFIG_HOME
  // that start sets; a test that never calls this runs without the file.
  void configure(const QByteArray& text) {
    WriteTestFile(home.filePath(QStringLiteral("config/Flugkreisel-Tool/flugkreisel-tool/"
                                               "avrdude_programmer.txt")),
                  text);
  }

  QTemporaryDir home;
  StandInAvrdude avrdude;
  QString file;
  // Declared after home and avrdude, so it is destroyed before them: QProcess kills a child still
  // running after a failed assertion while its folders still exist.
  QProcess tool;
  QByteArray out, err;
};

TEST_F(IspCommand, exitsWithAvrdudesCodeAndStreamsItsErrorOutput) {
  configure("[avrdude-config]\nProgrammer=avr109\nParameter=-b 57600\n");
  // The script writes to both streams: its error output has to come through, the HIDDEN on its
  // standard output must not, and the 7 has to become the tool's own exit code.
  avrdude.write(QStringLiteral("printf 'avrdude: kein Programmer\\n' >&2\necho HIDDEN\nexit 7"));
  EXPECT_EQ(run({QStringLiteral("--isp"), file, QStringLiteral("--port"), QStringLiteral("ttyUSB9")},
                avrdude.dir()),
            7);
  EXPECT_TRUE(out.contains("Datei: BOOTLOADER für Antrieb")) << out.toStdString();
  // The port name gains its /dev/ prefix, Parameter from the configuration lands behind the port,
  // and the file is named without its folder.
  EXPECT_TRUE(
      out.contains("avrdude.exe -c avr109 -P /dev/ttyUSB9 -b 57600 -p m8 -U "
                   "flash:w:Boot_MEGA8.hex -u -U lfuse:w:0x84:m -U hfuse:w:0xda:m"))
      << out.toStdString();
  EXPECT_TRUE(err.contains("avrdude: kein Programmer")) << err.toStdString();
  EXPECT_FALSE((out + err).contains("HIDDEN"));
  // Although the command names the file without its folder, the script must have reached the
  // contents the fixture wrote.
  EXPECT_EQ(avrdude.fileFirstLine(), QStringLiteral(":00000001FF"));
  // The verdict is the tool's, after avrdude's "Thank you." that every run ends with.
  EXPECT_TRUE(out.contains("FEHLER (avrdude Code 7)")) << out.toStdString();
  EXPECT_FALSE(out.contains("OK"));

  out.clear();
  avrdude.write(QStringLiteral("printf 'avrdude done.  Thank you.\\n' >&2\nexit 0"));
  EXPECT_EQ(run({QStringLiteral("--isp"), file, QStringLiteral("--port"), QStringLiteral("ttyUSB9")},
                avrdude.dir()),
            0);
  EXPECT_TRUE(out.trimmed().endsWith("OK")) << out.toStdString();
}

TEST_F(IspCommand, theSimulatedBoardIsRefusedWithoutStartingAvrdude) {
  // The script would succeed, so the 2 can only be the tool's own refusal; the empty argument list
  // below confirms that the script never ran.
  avrdude.write(QStringLiteral("exit 0"));
  EXPECT_EQ(run({QStringLiteral("--isp"), file, QStringLiteral("--port"), QStringLiteral("SIM")},
                avrdude.dir()),
            2);
  EXPECT_TRUE(out.contains("FEHLER: \"SIM\" ist das simulierte Board in diesem Programm"))
      << out.toStdString();
  EXPECT_TRUE(avrdude.args().isEmpty());
}

// avrdude losing its port: failing with its reason, or dying of it; never an exit code of 0.
TEST_F(IspCommand, avrdudeLosingItsPortEndsWithANonZeroCode) {
  avrdude.write(QStringLiteral(
      "printf 'avrdude: ser_recv(): read error: Input/output error\\n' >&2\nexit 1"));
  EXPECT_EQ(run({QStringLiteral("--isp"), file, QStringLiteral("--port"), QStringLiteral("ttyUSB0")},
                avrdude.dir()),
            1);
  EXPECT_TRUE(err.contains("avrdude: ser_recv(): read error: Input/output error"))
      << err.toStdString();
  err.clear();
  // The script kills itself with SIGKILL and so leaves no exit code to pass on; the tool has to
  // answer with 1. What was printed before that still has to arrive.
  avrdude.write(QStringLiteral("printf 'avrdude: Writing\\n' >&2\nkill -9 $$"));
  EXPECT_EQ(run({QStringLiteral("--isp"), file, QStringLiteral("--port"), QStringLiteral("ttyUSB0")},
                avrdude.dir()),
            1);
  EXPECT_TRUE(err.contains("avrdude: Writing")) << err.toStdString();
}

TEST_F(IspCommand, withoutPortTakesTheConfiguredOneElseTheStoredOne) {
  avrdude.write(QStringLiteral("exit 0"));
  WriteTestFile(home.filePath(QStringLiteral("config/Flugkreisel-Tool/flugkreisel-tool.conf")),
                "[Setup]\nComPort1.Port=ttyACM3\n");
  EXPECT_EQ(run({QStringLiteral("--isp"), file}, avrdude.dir()), 0);
  // Skips the two arguments ahead of the port, as in "-c avr109 -P ...", and takes -P with its
  // value. The stored "ttyACM3" is given the /dev/ prefix.
  EXPECT_EQ(avrdude.args().mid(2, 2), QStringList({"-P", "/dev/ttyACM3"}));
  // The stored port stays in place for this second run, so getting ttyS4 shows that the configured
  // one wins. It already has /dev/ and must not get it twice.
  configure("[avrdude-config]\nPort=/dev/ttyS4\n");
  EXPECT_EQ(run({QStringLiteral("--isp"), file}, avrdude.dir()), 0);
  EXPECT_EQ(avrdude.args().mid(2, 2), QStringList({"-P", "/dev/ttyS4"}));
}

TEST_F(IspCommand, ctrlCEndsAvrdudeAndTheCommand) {
  avrdude.write(QStringLiteral("printf 'warte\\n' >&2\ngo\n"));
  start({QStringLiteral("--isp"), file, QStringLiteral("--port"), QStringLiteral("ttyUSB0")},
        avrdude.dir());
  // The signal may only go out once the script is running, which its "warte" proves. The wait also
  // ends if the tool stops early, so a failure does not cost the whole timeout. What is read here
  // is missing from the later read in finish, hence the append to err.
  ASSERT_TRUE(WaitForEvents([this] {
    err += tool.readAllStandardError();
    return err.contains("warte") || tool.state() == QProcess::NotRunning;
  }));
  const qint64 child = avrdude.pid();
  ::kill(pid_t(tool.processId()), SIGINT);
  // 130 is the shell's convention for an end by SIGINT: 128 + 2.
  EXPECT_EQ(finish(), 130);
  EXPECT_TRUE(out.contains("ABBRUCH.")) << out.toStdString();
  // Signal 0 delivers nothing and only asks whether the process exists; a non-zero result means it
  // is gone.
  EXPECT_NE(::kill(pid_t(child), 0), 0) << "avrdude is not left behind";
}

TEST_F(IspCommand, refusesWhatItCannotRun) {
  struct Case {
    const char* name;
    QStringList args;
    int code;
    const char* err;
  };
  const QString missing = home.filePath(QStringLiteral("none.hex"));
  // 2 stands for a wrong command line, 3 for a file that cannot be read and 4 for a missing
  // avrdude. The last case works because this test never writes the script, so the folder on PATH
  // has no avrdude to offer. The unreadable file is reported even though no port is given.
  const Case cases[] = {
      {"noFile", {"--isp"}, 2, "--isp needs a file"},
      {"unknownOption", {"--isp", file, "--bogus"}, 2, "unknown option \"--bogus\""},
      {"portWithoutName", {"--isp", file, "--port"}, 2, "--port needs a name"},
      {"twice",
       {"--isp", file, "--isp=" + file},
       2,
       "--isp given twice\nusage: flugkreisel-tool --isp"},
      {"optionOfAnotherCommand",
       {"--isp", file, "--no-verify"},
       2,
       "unknown argument \"--no-verify\"\nusage: flugkreisel-tool --isp"},
      {"unreadableFile", {"--isp", missing}, 3, "cannot read"},
      {"noAvrdude", {"--isp", file, "--port", "ttyUSB0"}, 4, "Datei 'avrdude.exe' nicht gefunden!"},
  };
  for (const Case& c : cases) {
    // finish appends, so without clearing, the message of an earlier case could satisfy a later
    // one.
    out.clear();
    err.clear();
    EXPECT_EQ(run(c.args, avrdude.dir()), c.code) << c.name;
    EXPECT_TRUE(err.contains(c.err)) << c.name << ": " << err.toStdString();
  }
}

TEST_F(IspCommand, helpListsIt) {
  EXPECT_EQ(run({QStringLiteral("--help")}, avrdude.dir()), 0);
  // The \s+ lets the help text wrap between "through" and "avrdude"; the rest has to stand on one
  // line, as '.' does not match a line break.
  EXPECT_TRUE(QString::fromUtf8(out).contains(
      QRegularExpression(QStringLiteral("--isp <file> +Flash a file .*through\\s+avrdude"))))
      << out.toStdString();
}

}  // namespace
}  // namespace fk::test
