// The headless commands as a script runs them: the program, a file, and boardsim on a pty.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "BootTestKit.h"
#include "ToolProcess.h"

namespace fk::test {
namespace {

// Both commands run one after the other against the same board process, so the second also shows
// that the first left the board ready for another connection.
TEST(HeadlessCommand, flashesTheFileIntoBoardsimOverAPty) {
  QTemporaryDir dir;
  const QString flashOut = dir.filePath(QStringLiteral("flash.bin"));
  Boardsim board({QStringLiteral("--flash-out"), flashOut});
  // Without a pseudo-terminal the board has no path to offer, and the test is skipped instead of
  // failing.
  if (!board.pty().startsWith(QLatin1Char('/'))) GTEST_SKIP() << "no pseudo-terminal here";
  const QByteArray firmware = Firmware(2000, 3);
  const QString hex = WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware));

  const ToolRun flash = Tool({QStringLiteral("--flash"), hex, QStringLiteral("--port"), board.pty()});
  const ToolRun eeprom = Tool({QStringLiteral("--init-eeprom"), QStringLiteral("--port"), board.pty()});
  // The board is stopped before its flash file is opened below, so the file is read after the
  // process has ended.
  board.stop();

  EXPECT_EQ(flash.exitCode, 0) << flash.err.toStdString();
  EXPECT_TRUE(flash.out.startsWith(QStringLiteral("Flashprogramm - Update\n\r====")));
  EXPECT_TRUE(flash.out.contains(QStringLiteral("\n\rProgrammgröße: 2000 Bytes")));
  // A single dot, since one is printed for every tenth block starting with block 0 and 2000 bytes
  // need no more here.
  EXPECT_TRUE(flash.out.contains(QStringLiteral("\n\rVergleiche Daten.OK\n\rReset...")));
  EXPECT_FALSE(flash.out.contains(QLatin1Char('\x1b')));  // no colours into a pipe
  QFile f(flashOut);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Only the firmware's own length is compared; the file may go on behind it.
  EXPECT_EQ(f.readAll().left(firmware.size()), firmware);

  EXPECT_EQ(eeprom.exitCode, 0) << eeprom.err.toStdString();
  EXPECT_TRUE(eeprom.out.contains(QStringLiteral("\n\rEEPROM init. vorbereiten...\n\rReset...")));
  EXPECT_FALSE(eeprom.err.contains(QStringLiteral("EEPROM initalisieren")));  // nothing asked
}

TEST(HeadlessCommand, exitCodeNamesTheFailingStep) {
  const QByteArray good = HexText(Firmware(64));
  QByteArray bad = good;
  // Index 9 is the first data digit: the colon, two digits of length, four of address and two of
  // type come before it. Swapping in another digit leaves the checksum as it was, so the record no
  // longer adds up.
  bad[9] = bad[9] == '0' ? '1' : '0';
  // Exit code 2 stands for the arguments, 3 for the file and 4 for the connection. The file under
  // Boot/ has valid content and is refused all the same. The files are written while this table is
  // built, so they exist before the first run.
  struct Case {
    const char* name;
    QStringList args;
    int exitCode;
    const char* errText;
  } cases[] = {
      {"noPort", {QStringLiteral("--flash"), QStringLiteral("x.hex")}, 2, "--port NAME is missing"},
      {"unknownArgument", {QStringLiteral("--init-eeprom"), QStringLiteral("--port"), QStringLiteral("SIM"), QStringLiteral("-x")}, 2, "unknown argument"},
      {"bootloaderFile", {QStringLiteral("--flash"), WriteTempFile(QStringLiteral("Boot/fw.hex"), good), QStringLiteral("--port"), QStringLiteral("SIM")}, 3,
       "FEHLER: Ein Bootloader muss mit einem ISP-Programm übertragen werden!"},
      {"checksumError", {QStringLiteral("--flash"), WriteTempFile(QStringLiteral("fw.hex"), bad), QStringLiteral("--port"), QStringLiteral("SIM")}, 3,
       "failed at step: Datei"},
      {"portMissing", {QStringLiteral("--flash"), WriteTempFile(QStringLiteral("fw.hex"), good), QStringLiteral("--port"), QStringLiteral("/dev/no-such-port-fk")}, 4,
       "Konnte COM-Port nicht öffnen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errText))) << r.err.toStdString();
  }
}

}  // namespace
}  // namespace fk::test
