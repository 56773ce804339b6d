// The serial firmware update from file to board, against the simulated board in virtual time.
#include <gtest/gtest.h>

#include "BootTestKit.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/HcxCodec.h"

namespace fk::test {
namespace {

struct UpdateRig : SimRig {
  explicit UpdateRig(sim::SimOptions o = {}) : SimRig(o) {}
  std::unique_ptr<FirmwareImage> image = std::make_unique<FirmwareImage>();
  BootloaderLink link{services, host};
  FirmwareUpdate update{services, link, *image};

  bool flashHolds(const QByteArray& bytes) const {
    const auto& f = sim.board().flash();
    return std::equal(bytes.begin(), bytes.end(), f.begin(),
                      [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
  }
};

const QString kHeader = QStringLiteral("<R>Flashprogramm - Update\n\r============================</R>");
const QString kConnected = QStringLiteral(
    "<G>\n\rProgrammgröße: 600 Bytes\r\nVerbinde (ggf. Resetten)..</G><Y>OK</Y>"
    "<G>\n\rController: MEGA644\n\rBootloader V1.0\n\rSende-Buffer: 256 Bytes"
    "\n\rLösche Flash...</G><Y>OK</Y><G>\n\rÜbertrage Daten..</G><Y>OK</Y>");

TEST(FirmwareUpdate, goodRunWritesTheFileAndReportsEveryStepInOrder) {
  for (const bool verify : {true, false}) {
    SCOPED_TRACE(verify ? "with verification" : "without verification");
    UpdateRig rig;
    const QByteArray firmware = Firmware(600);
    rig.dialogs.files << WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware));
    rig.update.setVerify(verify);
    ASSERT_TRUE(rig.port.open());

    EXPECT_EQ(rig.update.BFirmwareupdateClick(), FirmwareUpdateResult::Done);

    const QString verified = verify ? QStringLiteral("<G>\n\rVergleiche Daten.</G><Y>OK</Y>") : QString();
    EXPECT_EQ(Tagged(rig.terminal),
              kHeader + QStringLiteral("<G>\n\rLese Datei...</G><Y>OK</Y>") + kConnected + verified +
                  QStringLiteral("<G>\n\rReset...</G>"));
    EXPECT_EQ(rig.terminal.clears, 1);
    EXPECT_EQ(rig.dialogs.fileCaptions, QStringList{QStringLiteral("Über Bootloader updaten...")});
    EXPECT_TRUE(rig.dialogs.asked.empty());
    EXPECT_TRUE(rig.flashHolds(firmware));
    EXPECT_FALSE(rig.board().inBootloader());  // 'E' started the new firmware
    EXPECT_EQ(rig.line.lastCommand(), 'E');
    EXPECT_TRUE(rig.host.buttons == (std::vector<bool>{false, true}));
    EXPECT_TRUE(rig.port.isOpen());
    EXPECT_TRUE(rig.port.linked());
    EXPECT_FALSE(rig.update.initialDir().isEmpty());
  }
}

TEST(FirmwareUpdate, portClosedBeforehandIsOpenedWithoutTheHeaderLines) {
  UpdateRig rig;
  const QByteArray firmware = Firmware(300);
  EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware))),
            FirmwareUpdateResult::Done);
  EXPECT_TRUE(Tagged(rig.terminal).startsWith(QStringLiteral("<G>\n\rLese Datei...\n\rProgrammgröße: 300 Bytes")));
  EXPECT_TRUE(rig.flashHolds(firmware));
  EXPECT_TRUE(rig.port.isOpen());
}

struct RefusedFile {
  const char* name;
  QString file;  // relative to a fresh folder
  QByteArray text;
  FirmwareUpdateResult result;
  int boxes;
  const char* terminalEnd;  // empty: the terminal is not touched
};

TEST(FirmwareUpdate, refusedFilesNeverReachTheBoard) {
  QByteArray badChecksum = HexText(Firmware(64));
  {
    // One data digit of line 2 changed: its byte sum is no longer 0.
    char& digit = badChecksum[badChecksum.indexOf("\r\n") + 2 + 9];
    digit = digit == '0' ? '1' : '0';
  }
  const RefusedFile cases[] = {
      {"bootloaderFolder", QStringLiteral("Bootloader/main.hex"), HexText(Firmware(64)),
       FirmwareUpdateResult::BootloaderFile, 1, ""},
      {"bootInName", QStringLiteral("FKBoot_m644.hex"), HexText(Firmware(64)),
       FirmwareUpdateResult::BootloaderFile, 1, ""},
      {"checksumError", QStringLiteral("fw.hex"), badChecksum, FirmwareUpdateResult::FileError, 0,
       "\r\n Checksum error in line 2 - FEHLER!"},
  };
  for (const RefusedFile& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    const auto flashBefore = rig.board().flash();
    ASSERT_TRUE(rig.port.open());
    EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(c.file, c.text)), c.result);
    EXPECT_TRUE(rig.line.writes.empty());
    EXPECT_TRUE(rig.toBoard().empty());
    EXPECT_EQ(rig.board().flash(), flashBefore);
    EXPECT_TRUE(rig.host.buttons.empty());
    ASSERT_EQ(int(rig.dialogs.asked.size()), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(rig.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
      EXPECT_EQ(rig.dialogs.asked[0].text,
                QStringLiteral("Ein Bootloader muss mit einem ISP-Programm übertragen werden!"));
      EXPECT_EQ(rig.dialogs.asked[0].icon, DlgIcon::Error);
      EXPECT_EQ(rig.terminal.clears, 0);
      EXPECT_TRUE(rig.terminal.pieces.empty());
    } else {
      EXPECT_TRUE(rig.terminal.text().endsWith(QString::fromUtf8(c.terminalEnd)));
    }
  }
}

TEST(FirmwareUpdate, refusedBootloaderFileKeepsTheStartingFolder) {
  UpdateRig rig;
  rig.update.initialDir() = QStringLiteral("/firmware/last");
  rig.dialogs.files << WriteTempFile(QStringLiteral("Bootloader/main.hex"), HexText(Firmware(64)));
  EXPECT_EQ(rig.update.BFirmwareupdateClick(), FirmwareUpdateResult::BootloaderFile);
  EXPECT_EQ(rig.update.initialDir(), QStringLiteral("/firmware/last"));
}

TEST(FirmwareUpdate, hcxFileIsDecipheredWithTheKeysItWasGiven) {
  const HcxKeys storeKeys{QByteArray(72, 'q'), QByteArray(41, 'w')};
  const QByteArray firmware = Firmware(300);
  const QString file =
      WriteTempFile(QStringLiteral("fw.hcx"), *EncodeHcxText(HexText(firmware), storeKeys));
  {
    UpdateRig rig;  // the build's keys do not fit this file
    EXPECT_EQ(rig.update.updateFromFile(file), FirmwareUpdateResult::FileError);
    EXPECT_TRUE(rig.line.writes.empty());
  }
  UpdateRig rig;
  rig.update.setKeys(storeKeys);
  EXPECT_EQ(rig.update.updateFromFile(file), FirmwareUpdateResult::Done);
  EXPECT_TRUE(rig.flashHolds(firmware));
}

struct ReadBackCase {
  const char* name;
  int holdBackMs;    // the second block arrives this much later
  bool differs;
  FirmwareUpdateResult result;
};

TEST(FirmwareUpdate, readBackMustComeInTimeAndMatch) {
  const ReadBackCase cases[] = {
      {"slowButInTime", 300, false, FirmwareUpdateResult::Done},
      {"late", 600, false, FirmwareUpdateResult::VerifyFailed},
      {"differingLastByte", 0, true, FirmwareUpdateResult::VerifyFailed},
  };
  for (const ReadBackCase& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    rig.board().knobs().readBackDiffers = c.differs;
    int reads = 0;
    rig.line.onWrite = [&](const QByteArray& b) { reads += b.startsWith('g'); };
    if (c.holdBackMs > 0) {
      rig.line.filter = [&, ms = c.holdBackMs](const QByteArray& b) {
        if (reads != 2 || rig.line.lastCommand() != 'g') return b;
        rig.line.deliverLater(ms, b);
        return QByteArray();
      };
    }
    ASSERT_TRUE(rig.port.open());
    const QByteArray firmware = Firmware(600);
    EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware))),
              c.result);
    const QString tail = c.result == FirmwareUpdateResult::Done
                             ? QStringLiteral("<G>\n\rVergleiche Daten.</G><Y>OK</Y><G>\n\rReset...</G>")
                             : QStringLiteral("<G>\n\rVergleiche Daten.</G><R>FEHLER</R><G>\n\rReset...</G>");
    EXPECT_TRUE(Tagged(rig.terminal).endsWith(tail)) << Tagged(rig.terminal).toStdString();
    EXPECT_EQ(rig.line.lastCommand(), 'E');
    EXPECT_EQ(rig.host.buttons.back(), true);
  }
}

TEST(FirmwareUpdate, portFailingInTheMiddleOfTheWriteEndsCleanlyAndTheToolGoesOn) {
  UpdateRig rig;
  const QByteArray firmware = Firmware(4000);
  const QString file = WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware));
  std::int64_t failedAtUs = -1;
  int blocks = 0;
  rig.line.onWrite = [&](const QByteArray& b) {
    if (b == QByteArray("B\x01\x00" "F", 4) && ++blocks == 5) {
      // The header goes out, the data breaks off after 100 of its 256 bytes.
      rig.board().knobs().failAfterBytes = rig.sim.bytesWritten() + 4 + 100;
      failedAtUs = rig.clock.nowUs();
    }
  };
  ASSERT_TRUE(rig.port.open());
  EXPECT_EQ(rig.update.updateFromFile(file), FirmwareUpdateResult::WriteFailed);

  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(rig.dialogs.asked[0].text,
            QStringLiteral("Es trat ein Fehler beim Schreiben auf dem Comport auf. Schnittstelle deaktivert!"));
  // One acknowledgement limit and the leaving pauses, nothing more.
  ASSERT_GE(failedAtUs, 0);
  EXPECT_LE(rig.clock.nowUs() - failedAtUs, 1'000'000 + 300'000 + 50'000);
  // "FEHLER" and "OK" are not written with the port closed.
  EXPECT_TRUE(Tagged(rig.terminal).endsWith(QStringLiteral("<G>\n\rÜbertrage Daten..\n\rReset...</G>")))
      << Tagged(rig.terminal).toStdString();
  EXPECT_FALSE(rig.port.isOpen());
  EXPECT_TRUE(rig.port.linked());
  EXPECT_TRUE(rig.host.buttons == (std::vector<bool>{false, true}));

  // The line works again. The bootloader still waits for the rest of the broken block, so the
  // person resets the board as the connection text asks; the next update then finishes.
  rig.board().knobs().failAfterBytes = -1;
  rig.board().powerOn(false);
  rig.terminal.pieces.clear();
  EXPECT_EQ(rig.update.updateFromFile(file), FirmwareUpdateResult::Done);
  EXPECT_TRUE(rig.flashHolds(firmware));
  EXPECT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_TRUE(rig.terminal.text().endsWith(QStringLiteral("OK\n\rReset...")));
}

TEST(FirmwareUpdate, fileWithoutDataErasesAndSendsOnlyTheAddress) {
  UpdateRig rig;
  ASSERT_TRUE(rig.port.open());
  EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("empty.hex"), ":00000001FF\r\n")),
            FirmwareUpdateResult::Done);
  EXPECT_TRUE(rig.terminal.text().contains(QStringLiteral("\n\rProgrammgröße: 0 Bytes")));
  const std::string wire = rig.toBoard();
  EXPECT_EQ(wire.substr(wire.size() - 8), std::string("e" "A\0\0" "A\0\0" "E", 8));
  EXPECT_TRUE(std::all_of(rig.board().flash().begin(), rig.board().flash().begin() + 1024,
                          [](std::uint8_t b) { return b == 0xFF; }));
}

}  // namespace
}  // namespace fk::test
