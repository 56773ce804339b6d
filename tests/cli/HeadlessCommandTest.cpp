// The headless commands as a script runs them: the program, a file, and boardsim on a pty.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "BootTestKit.h"
#include "ToolProcess.h"

namespace fk::test {
namespace {

// Flashes and then resets the EEPROM on one simulated board, in two separate runs of the tool. The
// board is stopped before its flash file is read, and the results of both runs are checked after
// that.
TEST(HeadlessCommand, flashesTheFileIntoBoardsimOverAPty) {
  QTemporaryDir dir;
  const QString flashOut = dir.filePath(QStringLiteral("flash.bin"));
  Boardsim board({QStringLiteral("--flash-out"), flashOut});
  // The name of a pseudo-terminal is a path starting with a slash. Any other answer means the
  // board has none, and the test is skipped rather than failed.
  if (!board.pty().startsWith(QLatin1Char('/'))) GTEST_SKIP() << "no pseudo-terminal here";
  const QByteArray firmware = Firmware(2000, 3);
  const QString hex = WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware));

  const ToolRun flash =
      Tool({QStringLiteral("--flash"), hex, QStringLiteral("--port"), board.pty()});
  const ToolRun eeprom =
      Tool({QStringLiteral("--init-eeprom"), QStringLiteral("--port"), board.pty()});
  board.stop();

  EXPECT_EQ(flash.exitCode, 0) << flash.err.toStdString();
  EXPECT_TRUE(flash.out.startsWith(QStringLiteral("Flashprogramm - Update\n====")));
  EXPECT_TRUE(flash.out.contains(QStringLiteral("\nProgrammgröße: 2000 Bytes")));
  EXPECT_TRUE(flash.out.contains(QStringLiteral("\nVergleiche Daten.OK\nReset...")));
  EXPECT_FALSE(flash.out.contains(QLatin1Char('\x1b')));  // no colours into a pipe
  EXPECT_FALSE(flash.out.contains(QLatin1Char('\r')));    // nor the terminal's line ends
  QFile f(flashOut);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // left() cuts the dump to the 2000 bytes that were sent, so whatever follows them in the flash
  // is not compared.
  EXPECT_EQ(f.readAll().left(firmware.size()), firmware);

  EXPECT_EQ(eeprom.exitCode, 0) << eeprom.err.toStdString();
  EXPECT_TRUE(eeprom.out.contains(QStringLiteral("\nEEPROM init. vorbereiten...OK\nReset...")));
  EXPECT_FALSE(eeprom.err.contains(QStringLiteral("EEPROM initalisieren")));  // nothing asked
}

// Each case is one run of the tool with its exit code and a fragment of standard error. 2 stands
// for refused arguments, 3 for a file that is not accepted, 4 for a port that does not open or a
// program too large for the controller. The two empty-file cases differ in --force alone, which
// turns 3 into 0.
TEST(HeadlessCommand, exitCodeNamesTheFailingStep) {
  // A valid image, so that bootloaderFile can fail on its folder name alone and portMissing on its
  // port alone.
  const QByteArray good = HexText(Firmware(64));
  QByteArray bad = good;
  // In an Intel HEX record, index 0 is the colon, 1-2 the length, 3-6 the address and 7-8 the
  // type, so index 9 is the first data digit. It becomes another valid digit while the checksum
  // stays, which leaves the checksum as the one thing wrong.
  bad[9] = bad[9] == '0' ? '1' : '0';
  // The files are written while the table is built, before the first run. checksumError and
  // portMissing both ask for the name fw.hex with different content, so the table relies on
  // WriteTempFile giving each call a file of its own.
  struct Case {
    const char* name;
    QStringList args;
    int exitCode;
    const char* errText;
  } cases[] = {
      {"noPort", {QStringLiteral("--flash"), QStringLiteral("x.hex")}, 2, "--port NAME is missing"},
      {"unknownArgument",
       {QStringLiteral("--init-eeprom"), QStringLiteral("--port"), QStringLiteral("SIM"),
        QStringLiteral("-x")},
       2,
       "unknown option \"-x\""},
      // A typo must not open the window, where a script would wait for ever.
      {"unknownLongOption",
       {QStringLiteral("--read-param"), QStringLiteral("--port"), QStringLiteral("SIM")},
       2,
       "unknown option \"--read-param\"\nusage: flugkreisel-tool"},
      {"headlessOptionWithoutItsCommand", {QStringLiteral("--force")}, 2, "usage: flugkreisel-tool"},
      {"forceWithEepromReset",
       {QStringLiteral("--init-eeprom"), QStringLiteral("--force"), QStringLiteral("--port"),
        QStringLiteral("SIM")},
       2,
       "--force belongs to --flash"},
      {"deviceAsFile",
       {QStringLiteral("--flash"), QStringLiteral("/dev/zero"), QStringLiteral("--port"),
        QStringLiteral("SIM")},
       3,
       "failed at step: Datei"},
      {"noEndRecord",
       {QStringLiteral("--flash"),
        WriteTempFile(QStringLiteral("cut.hex"),
                      HexText(Firmware(64)).replace(":00000001FF\r\n", "")),
        QStringLiteral("--port"), QStringLiteral("SIM")},
       3,
       "--force sends it anyway"},
      {"emptyFile",
       {QStringLiteral("--flash"), WriteTempFile(QStringLiteral("empty.hex"), ""),
        QStringLiteral("--port"), QStringLiteral("SIM")},
       3,
       "--force sends it anyway"},
      {"emptyFileForced",
       {QStringLiteral("--flash"), WriteTempFile(QStringLiteral("empty.hex"), ""),
        QStringLiteral("--force"), QStringLiteral("--port"), QStringLiteral("SIM")},
       0,
       ""},
      // 70,000 bytes do not fit the 61,440 of a MEGA644 below its bootloader.
      {"imageTooLarge",
       {QStringLiteral("--flash"),
        WriteTempFile(QStringLiteral("big.hex"), HexText(Firmware(70000))),
        QStringLiteral("--no-verify"), QStringLiteral("--port"), QStringLiteral("SIM")},
       4,
       "FEHLER: Programm zu groß für diesen Controller / program too large for this controller"},
      {"bootloaderFile",
       {QStringLiteral("--flash"), WriteTempFile(QStringLiteral("Boot/fw.hex"), good),
        QStringLiteral("--port"), QStringLiteral("SIM")},
       3,
       "FEHLER: Ein Bootloader muss mit einem ISP-Programm übertragen werden!"},
      {"checksumError",
       {QStringLiteral("--flash"), WriteTempFile(QStringLiteral("fw.hex"), bad),
        QStringLiteral("--port"), QStringLiteral("SIM")},
       3,
       "failed at step: Datei"},
      {"portMissing",
       {QStringLiteral("--flash"), WriteTempFile(QStringLiteral("fw.hex"), good),
        QStringLiteral("--port"), QStringLiteral("/dev/no-such-port-fk")},
       4,
       "Konnte COM-Port nicht öffnen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errText))) << r.err.toStdString();
  }
}

// The argument is just "fw.hex" and the folder name appears in the working directory alone. The
// refusal therefore shows that the tool looks at the full path and not at the text it was given.
TEST(HeadlessCommand, relativePathInABootloaderFolderIsRefused) {
  const QString file = WriteTempFile(QStringLiteral("Bootloader/fw.hex"), HexText(Firmware(64)));
  QProcess p;
  p.setWorkingDirectory(QFileInfo(file).absolutePath());
  p.start(QStringLiteral(FK_TOOL_PATH), {QStringLiteral("--flash"), QStringLiteral("fw.hex"),
                                         QStringLiteral("--port"), QStringLiteral("SIM")});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 3);
  EXPECT_TRUE(p.readAllStandardError().contains("ISP-Programm"));
}

// tool ... | head -c 40: the reader goes away after the first line.
TEST(HeadlessCommand, closedOutputPipeDoesNotStopTheFlash) {
  const QString hex = WriteTempFile(QStringLiteral("fw.hex"), HexText(Firmware(3000)));
  QProcess p;
  // After -c and the script, sh takes the next argument as $0 and the rest as "$@", so the tool
  // path and its arguments need no quoting. The exit code is echoed to standard error because
  // standard output goes into the pipe, and the pipeline's own status would be that of head.
  p.start(QStringLiteral("/bin/sh"),
          {QStringLiteral("-c"),
           QStringLiteral("(\"$0\" \"$@\"; echo \"exit=$?\" >&2) | head -c 40 >/dev/null"),
           QStringLiteral(FK_TOOL_PATH), QStringLiteral("--flash"), hex, QStringLiteral("--port"),
           QStringLiteral("SIM")});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_TRUE(err.contains(QStringLiteral("exit=0"))) << err.toStdString();  // 141: SIGPIPE
}

TEST(HeadlessCommand, portGoingAwayNamesTheReason) {
  // The board is told to fail after 2000, well short of the 8000-byte image, so the port is lost
  // while the transfer is under way.
  Boardsim board({QStringLiteral("--fail-after"), QStringLiteral("2000")});
  if (!board.pty().startsWith(QLatin1Char('/'))) GTEST_SKIP() << "no pseudo-terminal here";
  const QString hex = WriteTempFile(QStringLiteral("fw.hex"), HexText(Firmware(8000)));
  const ToolRun r = Tool({QStringLiteral("--flash"), hex, QStringLiteral("--port"), board.pty()});
  EXPECT_EQ(r.exitCode, 6) << r.out.toStdString() << r.err.toStdString();
  // The reason is expected in standard output, in line with the progress text it interrupts.
  EXPECT_TRUE(r.out.contains(QStringLiteral("FEHLER\nSchnittstelle verloren / port lost: ")))
      << r.out.toStdString();
  // The closing reset line is still printed after the port is lost.
  EXPECT_TRUE(r.out.endsWith(QStringLiteral("\nReset...\n")));
}

}  // namespace
}  // namespace fk::test
