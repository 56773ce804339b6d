// The serial firmware update from file to board, against the simulated board in virtual time.
#include <gtest/gtest.h>

#include <QDir>
#include <optional>
#include <stdexcept>
#include <QFileInfo>
#include <QSettings>

#include "BootTestKit.h"
#include "InLanguage.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/HcxCodec.h"
#include "link/PortReconnect.h"

namespace fk::test {
namespace {

// Drives a whole firmware update, from a HEX or HCX file through the bootloader dialogue to the
// simulated flash, and checks what a person and the board would notice of it. A test builds a
// fresh rig, sets options, queued dialog answers and faults, then calls chooseFileAndUpdate or
// updateFromFile, which returns when the update is over. Faults are planted beforehand in hooks on
// the line or knobs of the board, because the test gets no turn while the update runs. Afterwards
// the rig's records are compared: tagged terminal text, dialogs, button changes, bytes sent and
// flash contents. Here the image and the link are declared before the update because it is
// constructed from both.
struct UpdateRig : SimRig {
  explicit UpdateRig(sim::SimOptions o = {}) : SimRig(o) {}
  std::unique_ptr<FirmwareImage> image = std::make_unique<FirmwareImage>();
  BootloaderLink link{services, host};
  FirmwareUpdate update{services, link, *image};
  FirmwareUpdateOptions options;

  // Compares only the first bytes.size() bytes, so whatever the flash holds behind the image is
  // not looked at, and an empty image matches. The flash must be at least as long as the image.
  // The cast is needed because char may be signed: 0xFF would otherwise compare as -1 against 255.
  bool flashHolds(const QByteArray& bytes) const {
    const auto& f = sim.board().flash();
    return std::equal(bytes.begin(), bytes.end(), f.begin(),
                      [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
  }
};

// Expected only when the port was open before the update began; with a closed port the terminal
// text starts at the line about reading the file.
const QString kHeader =
    QStringLiteral("<R>Flashprogramm - Update\n\r============================</R>");
// The program size is part of the text, so this fits only runs that send Firmware(600) to the
// default board. Those 600 bytes travel as blocks of 256, 256 and 88.
const QString kConnected = QStringLiteral(
    "<G>\n\rProgrammgröße: 600 Bytes\r\nVerbinde (ggf. Resetten)..</G><Y>OK</Y>"
    "<G>\n\rController: MEGA644\n\rBootloader V1.0\n\rSende-Buffer: 256 Bytes"
    "\n\rLösche Flash...</G><Y>OK</Y><G>\n\rÜbertrage Daten..</G><Y>OK</Y>");

TEST(FirmwareUpdate, goodRunWritesTheFileAndReportsEveryStepInOrder) {
  // Both runs must end the same way; the verification may only add its own piece of terminal text.
  for (const bool verify : {true, false}) {
    SCOPED_TRACE(verify ? "with verification" : "without verification");
    UpdateRig rig;
    const QByteArray firmware = Firmware(600);
    const QString file = WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware));
    rig.dialogs.files << file;
    rig.options.verify = verify;
    ASSERT_TRUE(rig.port.open());

    const FirmwareUpdateRun run = rig.update.chooseFileAndUpdate(rig.options);
    EXPECT_EQ(run.result, FirmwareUpdateResult::Done);

    // Empty without verification, so the expected text then goes straight from the written data to
    // the reset.
    const QString verified =
        verify ? QStringLiteral("<G>\n\rVergleiche Daten.</G><Y>OK</Y>") : QString();
    EXPECT_EQ(Tagged(rig.terminal), kHeader + QStringLiteral("<G>\n\rLese Datei...</G><Y>OK</Y>") +
                                        kConnected + verified +
                                        QStringLiteral("<G>\n\rReset...</G>"));
    EXPECT_EQ(rig.terminal.clears, 1);
    EXPECT_EQ(rig.dialogs.fileCaptions, QStringList{QStringLiteral("Über Bootloader updaten...")});
    EXPECT_TRUE(rig.dialogs.asked.empty());
    EXPECT_TRUE(rig.flashHolds(firmware));
    EXPECT_FALSE(rig.board().inBootloader());  // 'E' started the new firmware
    EXPECT_EQ(rig.line.lastCommand(), 'E');
    // Two entries in this order mean the buttons were taken away once and given back once.
    EXPECT_TRUE(rig.host.buttons == (std::vector<bool>{false, true}));
    EXPECT_TRUE(rig.port.isOpen());
    EXPECT_TRUE(rig.port.linked());
    // The folder of the accepted file becomes the next starting folder, unlike after a refused
    // bootloader file, where the old one stays.
    EXPECT_EQ(run.nextStartDir, QFileInfo(file).absolutePath());
  }
}

// After the good run the same rig is given four bad files in a row. The recorded dialogs therefore
// add up, and the indexes 0 and 1 below depend on the order of the files; the terminal is checked
// only at its end.
TEST(FirmwareUpdate, inEnglishEveryStepAndTheBoxesReadInEnglish) {
  InLanguage english(Language::English);
  UpdateRig rig;
  const QByteArray firmware = Firmware(600);
  rig.dialogs.files << WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware));
  ASSERT_TRUE(rig.port.open());
  EXPECT_EQ(rig.update.chooseFileAndUpdate(rig.options).result, FirmwareUpdateResult::Done);
  EXPECT_EQ(Tagged(rig.terminal),
            QStringLiteral(
                "<R>Firmware update\n\r============================</R>"
                "<G>\n\rReading file...</G><Y>OK</Y>"
                "<G>\n\rProgram size: 600 bytes\r\nConnecting (reset the board if needed)..</G>"
                "<Y>OK</Y><G>\n\rController: MEGA644\n\rBootloader V1.0\n\rBlock size: 256 bytes"
                "\n\rErasing flash...</G><Y>OK</Y><G>\n\rWriting data..</G><Y>OK</Y>"
                "<G>\n\rVerifying data.</G><Y>OK</Y><G>\n\rReset...</G>"));
  EXPECT_EQ(rig.dialogs.fileCaptions,
            QStringList{QStringLiteral("Update through the bootloader...")});
  EXPECT_TRUE(rig.flashHolds(firmware));

  // A bootloader file, a file that is no HEX text, one without an end record, one too large.
  EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("Boot_FK.hex"), ":00000001FF\n"),
                                      rig.options),
            FirmwareUpdateResult::BootloaderFile);
  // This text has no data and would otherwise lead to the question about a suspicious file. One
  // error box and no question show that the name is judged first.
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].caption, QStringLiteral("ERROR"));
  EXPECT_EQ(rig.dialogs.asked[0].text,
            QStringLiteral("A bootloader has to be flashed with an ISP programmer!"));

  EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"), QByteArray("\x01\x02")),
                                      rig.options),
            FirmwareUpdateResult::FileError);
  EXPECT_TRUE(rig.terminal.text().endsWith(
      QStringLiteral("\n\rReading file...\r\nUnexpected character (0x01) in line 1 - aborted\r\n")))
      << rig.terminal.text().toStdString();

  // The answer must be queued before the call, since the question is asked and answered inside it.
  rig.dialogs.answers.push_back(DlgAnswer::No);
  // Cuts from the start of the end record to the end of the text: the size minus the record's
  // position is the length of that tail. The data records before it stay intact, so the missing
  // end record is the only thing to complain about.
  QByteArray cut = HexText(Firmware(32));
  cut.chop(cut.size() - cut.lastIndexOf(":00000001FF"));
  EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"), cut), rig.options),
            FirmwareUpdateResult::SuspiciousFile);
  ASSERT_EQ(rig.dialogs.asked.size(), 2u);
  EXPECT_EQ(rig.dialogs.asked[1].caption, QStringLiteral("Note"));
  EXPECT_EQ(
      rig.dialogs.asked[1].text,
      QStringLiteral(
          "The file has no end-of-file record; it may be cut off.\n\nSend it to the board anyway?"));
  EXPECT_TRUE(rig.terminal.text().endsWith(
      QStringLiteral("\n\rThe file has no end-of-file record; it may be cut off.\n\rNot sent.")));

  // One byte above the 61440 this controller takes. The limit is known only once the bootloader
  // has named the controller, so the board was already contacted and the text ends with the reset.
  EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"),
                                                    HexText(Firmware(61441))),
                                      rig.options),
            FirmwareUpdateResult::TooLarge);
  EXPECT_TRUE(rig.terminal.text().endsWith(QStringLiteral(
      "\n\rProgram too large for this controller: 61441 bytes, at most 61440 bytes - aborted"
      "\n\rReset...")))
      << rig.terminal.text().toStdString();
}

// The update opens the port itself. At the moment the file is read the port is still closed, so
// the line about reading it is followed by the program size with no OK in between.
TEST(FirmwareUpdate, portClosedBeforehandIsOpenedWithoutTheHeaderLines) {
  UpdateRig rig;
  const QByteArray firmware = Firmware(300);
  EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware)),
                                      rig.options),
            FirmwareUpdateResult::Done);
  EXPECT_TRUE(Tagged(rig.terminal)
                  .startsWith(QStringLiteral("<G>\n\rLese Datei...\n\rProgrammgröße: 300 Bytes")));
  EXPECT_TRUE(rig.flashHolds(firmware));
  EXPECT_TRUE(rig.port.isOpen());
}

struct RefusedFile {
  const char* name;
  QString file;  // relative to a fresh folder
  QByteArray text;
  FirmwareUpdateResult result;
  // 1 where the refusal is told in a box, 0 where it is told in the terminal; the checks below
  // branch on it.
  int boxes;
  const char* terminalEnd;  // empty: the terminal is not touched
};

// A refusal must come before anything is sent: no write on the line, no byte at the board, the
// flash as before and the buttons never switched.
TEST(FirmwareUpdate, refusedFilesNeverReachTheBoard) {
  QByteArray badChecksum = HexText(Firmware(64));
  {
    // One data digit of line 2 changed: its byte sum is no longer 0.
    char& digit = badChecksum[badChecksum.indexOf("\r\n") + 2 + 9];
    // The index skips the line break (2) and then colon, length, address and type (1 + 2 + 4 + 2 =
    // 9), which lands on the first data digit. It is the high digit of its byte, so the sum moves
    // by a multiple of 16 between 16 and 240 and cannot come out right again. Any digit other than
    // 0 becomes 0, so the text changes in every case.
    digit = digit == '0' ? '1' : '0';
  }
  // The first two files hold good HEX text, so only the path can cause the refusal: once through
  // the folder with a harmless file name, once through the file name alone.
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
    // Plain auto makes a copy here; a reference would compare the flash with itself afterwards.
    const auto flashBefore = rig.board().flash();
    ASSERT_TRUE(rig.port.open());
    EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(c.file, c.text), rig.options), c.result);
    EXPECT_TRUE(rig.line.writes.empty());
    EXPECT_TRUE(rig.toBoard().empty());
    EXPECT_EQ(rig.board().flash(), flashBefore);
    EXPECT_TRUE(rig.host.buttons.empty());
    // Has to stop the test on a mismatch, because the box is read by index right after it.
    ASSERT_EQ(int(rig.dialogs.asked.size()), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(rig.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
      EXPECT_EQ(rig.dialogs.asked[0].text,
                QStringLiteral("Ein Bootloader muss mit einem ISP-Programm übertragen werden!"));
      EXPECT_EQ(rig.dialogs.asked[0].icon, DlgIcon::Error);
      EXPECT_EQ(rig.terminal.clears, 0);
      EXPECT_TRUE(rig.terminal.pieces.empty());
    } else {
      // Only the end is compared, since the line about reading the file stands before the error.
      EXPECT_TRUE(rig.terminal.text().endsWith(QString::fromUtf8(c.terminalEnd)));
    }
  }
}

// A refused file must not move the folder in which the next file dialog starts.
TEST(FirmwareUpdate, refusedBootloaderFileKeepsTheStartingFolder) {
  UpdateRig rig;
  rig.options.startDir = QStringLiteral("/firmware/last");
  rig.dialogs.files << WriteTempFile(QStringLiteral("Bootloader/main.hex"), HexText(Firmware(64)));
  const FirmwareUpdateRun run = rig.update.chooseFileAndUpdate(rig.options);
  EXPECT_EQ(run.result, FirmwareUpdateResult::BootloaderFile);
  EXPECT_EQ(run.nextStartDir, QStringLiteral("/firmware/last"));
}

// The same file is tried twice, with the default keys and with the keys it was written with. Wrong
// keys must show up as a file error before anything goes out on the line, not as garbage in the
// flash.
TEST(FirmwareUpdate, hcxFileIsDecipheredWithTheKeysItWasGiven) {
  const HcxKeys storeKeys{QByteArray(72, 'q'), QByteArray(41, 'w')};
  const QByteArray firmware = Firmware(300);
  const QString file =
      WriteTempFile(QStringLiteral("fw.hcx"), *EncodeHcxText(HexText(firmware), storeKeys));
  {
    UpdateRig rig;  // the build's keys do not fit this file
    EXPECT_EQ(rig.update.updateFromFile(file, rig.options), FirmwareUpdateResult::FileError);
    EXPECT_TRUE(rig.line.writes.empty());
  }
  UpdateRig rig;
  rig.options.keys = storeKeys;
  EXPECT_EQ(rig.update.updateFromFile(file, rig.options), FirmwareUpdateResult::Done);
  EXPECT_TRUE(rig.flashHolds(firmware));
}

struct ReadBackCase {
  const char* name;
  int holdBackMs;  // the second block arrives this much later
  bool differs;
  FirmwareUpdateResult result;
};

// The three cases put the time limit for a block between 300 and 600 ms of delay and show that
// differing data fails even when it comes at once.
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
    // Counts the read commands; the comparison adds 0 or 1. The filter below needs the count to
    // tell which block is being answered.
    rig.line.onWrite = [&](const QByteArray& b) { reads += b.startsWith('g'); };
    if (c.holdBackMs > 0) {
      // Holds back only what the board sends while the second read is the last command. The empty
      // return value keeps the bytes from arriving now, and deliverLater brings them after the
      // delay. Other answers pass unchanged, so connecting, erasing and writing keep their usual
      // timing.
      rig.line.filter = [&, ms = c.holdBackMs](const QByteArray& b) {
        if (reads != 2 || rig.line.lastCommand() != 'g') return b;
        rig.line.deliverLater(ms, b);
        return QByteArray();
      };
    }
    ASSERT_TRUE(rig.port.open());
    const QByteArray firmware = Firmware(600);
    EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware)),
                                        rig.options),
              c.result);
    // A failed comparison changes only the mark behind the step; the reset follows in both cases.
    const QString tail =
        c.result == FirmwareUpdateResult::Done
            ? QStringLiteral("<G>\n\rVergleiche Daten.</G><Y>OK</Y><G>\n\rReset...</G>")
            : QStringLiteral("<G>\n\rVergleiche Daten.</G><R>FEHLER</R><G>\n\rReset...</G>");
    EXPECT_TRUE(Tagged(rig.terminal).endsWith(tail)) << Tagged(rig.terminal).toStdString();
    // The board is told to start its firmware even when the comparison failed, and the buttons
    // come back.
    EXPECT_EQ(rig.line.lastCommand(), 'E');
    EXPECT_EQ(rig.host.buttons.back(), true);
  }
}

TEST(FirmwareUpdate, portFailingInTheMiddleOfTheWriteEndsCleanlyAndTheToolGoesOn) {
  UpdateRig rig;
  const QByteArray firmware = Firmware(4000);
  const QString file = WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware));
  // Stays -1 if the fifth full block never goes out, which the check before the time comparison
  // catches.
  std::int64_t failedAtUs = -1;
  int blocks = 0;
  rig.line.onWrite = [&](const QByteArray& b) {
    // The header of a full block: B, the length 0x0100 = 256 with the high byte first, and F for
    // flash. The literal is split because F is a hex digit and would be taken into the escape
    // before it, and the length 4 is given because the text contains a zero byte. Of the 4000
    // bytes 15 blocks are full, so a fifth one exists. The counter runs on through the second
    // update, so the fault is not planted again there.
    if (b == QByteArray("B\x01\x00"
                        "F",
                        4) &&
        ++blocks == 5) {
      // The header goes out, the data breaks off after 100 of its 256 bytes.
      rig.board().knobs().failAfterBytes = rig.sim.bytesWritten() + 4 + 100;
      failedAtUs = rig.clock.nowUs();
    }
  };
  ASSERT_TRUE(rig.port.open());
  EXPECT_EQ(rig.update.updateFromFile(file, rig.options), FirmwareUpdateResult::WriteFailed);

  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(rig.dialogs.asked[0].text,
            QStringLiteral(
                "Es trat ein Fehler beim Schreiben auf dem Comport auf. Schnittstelle deaktivert!"));
  // One acknowledgement limit and the leaving pauses, nothing more.
  ASSERT_GE(failedAtUs, 0);
  // 1 s for the acknowledgement that never comes, 300 ms for leaving and 50 ms of margin, so at
  // most 1.35 s of virtual time. A further wait on the dead port would break this bound.
  EXPECT_LE(rig.clock.nowUs() - failedAtUs, 1'000'000 + 300'000 + 50'000);
  // "FEHLER" and "OK" are not written with the port closed.
  EXPECT_TRUE(
      Tagged(rig.terminal).endsWith(QStringLiteral("<G>\n\rÜbertrage Daten..\n\rReset...</G>")))
      << Tagged(rig.terminal).toStdString();
  EXPECT_FALSE(rig.port.isOpen());
  // Linked and open are separate states: the port is closed after the failure, yet the frame
  // receiver is attached again for the next opening.
  EXPECT_TRUE(rig.port.linked());
  EXPECT_TRUE(rig.host.buttons == (std::vector<bool>{false, true}));

  // The line works again. The bootloader still waits for the rest of the broken block, so the
  // person resets the board as the connection text asks; the next update then finishes.
  rig.board().knobs().failAfterBytes = -1;
  rig.board().powerOn(false);
  rig.terminal.pieces.clear();
  EXPECT_EQ(rig.update.updateFromFile(file, rig.options), FirmwareUpdateResult::Done);
  EXPECT_TRUE(rig.flashHolds(firmware));
  // Still the one box from the first run: the second update asked and reported nothing.
  EXPECT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_TRUE(rig.terminal.text().endsWith(QStringLiteral("OK\n\rReset...")));
}

// Saying yes to a file without data really erases the board, so the flash ends up empty and not
// unchanged.
TEST(FirmwareUpdate, fileWithoutDataErasesAndSendsOnlyTheAddressWhenTheUserSaysYes) {
  UpdateRig rig;
  rig.dialogs.answers.push_back(DlgAnswer::Yes);
  ASSERT_TRUE(rig.port.open());
  EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("empty.hex"), ":00000001FF\r\n"),
                                      rig.options),
            FirmwareUpdateResult::Done);
  EXPECT_TRUE(rig.terminal.text().contains(QStringLiteral("\n\rProgrammgröße: 0 Bytes")));
  const std::string wire = rig.toBoard();
  // The last 8 bytes are erase (1), two address commands (3 each) and the start command (1). The
  // addresses belong to writing and to verifying; with 0 bytes no block command follows either of
  // them. The length is given because the zero bytes would otherwise end the text early.
  EXPECT_EQ(wire.substr(wire.size() - 8), std::string("e"
                                                      "A\0\0"
                                                      "A\0\0"
                                                      "E",
                                                      8));
  // 0xFF is what erased flash reads as.
  EXPECT_TRUE(std::all_of(rig.board().flash().begin(), rig.board().flash().begin() + 1024,
                          [](std::uint8_t b) { return b == 0xFF; }));
}

// A cut-off file (no end record) or one without data is asked about before the board is
// touched; No leaves the board as it was.
TEST(FirmwareUpdate, suspiciousFilesAreAskedAboutFirst) {
  // Takes out the whole end record with its line break, so every remaining line is still a valid
  // record.
  const QByteArray cut = HexText(Firmware(600)).replace(":00000001FF\r\n", "");
  // The empty file lacks data and an end record alike, and the reason expected for it is the
  // missing data: that one takes precedence.
  struct Case {
    const char* name;
    QByteArray text;
    const char* reason;
  } cases[] = {
      {"noEndRecord", cut, "Die Datei hat keinen Ende-Datensatz"},
      {"emptyFile", "", "Die Datei enthält keine Daten."},
      {"onlyTheEndRecord", ":00000001FF\r\n", "Die Datei enthält keine Daten."},
  };
  for (const Case& c : cases) {
    // Each answer gets a fresh rig, so the writes and the single box belong to that one answer.
    for (const DlgAnswer answer : {DlgAnswer::No, DlgAnswer::Yes}) {
      SCOPED_TRACE(std::string(c.name) + (answer == DlgAnswer::Yes ? " yes" : " no"));
      UpdateRig rig;
      rig.dialogs.answers.push_back(answer);
      ASSERT_TRUE(rig.port.open());
      const FirmwareUpdateResult r =
          rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"), c.text), rig.options);
      ASSERT_EQ(rig.dialogs.asked.size(), 1u);
      const auto& box = rig.dialogs.asked[0];
      EXPECT_EQ(box.caption, QStringLiteral("Hinweis"));
      EXPECT_EQ(box.buttons, DlgButtons::YesNoDefaultNo) << "Enter answers No";
      EXPECT_EQ(box.icon, DlgIcon::Question);
      EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(c.reason))) << box.text.toStdString();
      EXPECT_TRUE(
          box.text.endsWith(QStringLiteral("Trotzdem übertragen?\nSend it to the board anyway?")));
      // The question comes before the first byte, so No leaves nothing to undo, although the port
      // was already open.
      if (answer == DlgAnswer::No) {
        EXPECT_EQ(r, FirmwareUpdateResult::SuspiciousFile);
        EXPECT_TRUE(rig.line.writes.empty());
        EXPECT_TRUE(rig.toBoard().empty());
        EXPECT_TRUE(rig.terminal.text().endsWith(QStringLiteral("Nicht übertragen / not sent.")));
      } else {
        EXPECT_EQ(r, FirmwareUpdateResult::Done);
        EXPECT_EQ(rig.line.lastCommand(), 'E');
      }
    }
  }
}

// With a policy set no box may appear, as nobody is there to answer it. The empty file stands for
// all suspicious ones: Refuse ends like No, Send like Yes.
TEST(FirmwareUpdate, suspiciousFilesHeadlessAreRefusedOrSentAsTold) {
  const QString file = WriteTempFile(QStringLiteral("fw.hex"), "");
  for (const SuspiciousFiles policy : {SuspiciousFiles::Refuse, SuspiciousFiles::Send}) {
    UpdateRig rig;
    rig.options.suspicious = policy;
    ASSERT_TRUE(rig.port.open());
    EXPECT_EQ(rig.update.updateFromFile(file, rig.options),
              policy == SuspiciousFiles::Send ? FirmwareUpdateResult::Done
                                              : FirmwareUpdateResult::SuspiciousFile);
    EXPECT_TRUE(rig.dialogs.asked.empty());
    // The two sides must agree: no writes at all when refusing, at least one when sending.
    EXPECT_EQ(rig.line.writes.empty(), policy == SuspiciousFiles::Refuse);
  }
}

// The chip erase of a MEGA644 takes 240 pages of up to 4.5 ms, boards in the field longer.
TEST(FirmwareUpdate, slowEraseIsWaitedForWithinItsLimit) {
  struct Case {
    std::int64_t pageTimeUs;
    FirmwareUpdateResult result;
  } cases[] = {
      {4500, FirmwareUpdateResult::Done},          // the data sheet's maximum, about 1.08 s
      {12500, FirmwareUpdateResult::Done},         // 3 s
      {40000, FirmwareUpdateResult::EraseFailed},  // 9.6 s: beyond the limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageTimeUs);
    sim::SimOptions o;
    o.pageTimeUs = c.pageTimeUs;
    UpdateRig rig(o);
    ASSERT_TRUE(rig.port.open());
    EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"),
                                                      HexText(Firmware(600))),
                                        rig.options),
              c.result);
    EXPECT_EQ(Tagged(rig.terminal).contains(QStringLiteral("Lösche Flash...</G><R>FEHLER</R>")),
              c.result == FirmwareUpdateResult::EraseFailed);
  }
}

// Beyond the application flash the image would run into the bootloader section.
TEST(FirmwareUpdate, imageLargerThanTheControllersFlashIsRefusedBeforeErasing) {
  struct Case {
    sim::Controller controller;
    int size;
    FirmwareUpdateResult result;
  } cases[] = {
      {sim::Controller::Mega32, 41000, FirmwareUpdateResult::TooLarge},
      {sim::Controller::Mega8, 7168, FirmwareUpdateResult::Done},
      {sim::Controller::Mega8, 7169, FirmwareUpdateResult::TooLarge},
      {sim::Controller::Mega644, 61441, FirmwareUpdateResult::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    sim::SimOptions o;
    o.controller = c.controller;
    UpdateRig rig(o);
    // Only the size check and the write matter here.
    rig.options.verify = false;
    const auto flashBefore = rig.board().flash();
    ASSERT_TRUE(rig.port.open());
    EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"),
                                                      HexText(Firmware(c.size))),
                                        rig.options),
              c.result);
    if (c.result == FirmwareUpdateResult::TooLarge) {
      EXPECT_EQ(rig.board().flash(), flashBefore);
      // The line is not silent in these runs, because the controller has to be asked first. What
      // must be missing is the erase command, a write of its own with the single byte e.
      for (const auto& w : rig.line.writes) EXPECT_NE(w.bytes, QByteArray("e"));
      EXPECT_TRUE(
          Tagged(rig.terminal)
              .contains(QStringLiteral("<R>\n\rProgramm zu groß für diesen Controller: %1 Bytes")
                            .arg(c.size)))
          << Tagged(rig.terminal).toStdString();
      EXPECT_TRUE(rig.terminal.text().endsWith(QStringLiteral("aborted\n\rReset...")));
    }
  }
}

TEST(FirmwareUpdate, oddBlockSizeIsRefusedBeforeErasing) {
  // The controllers write their flash in words of two bytes, so a block must hold an even number.
  // The values are the smallest odd sizes and the one just below the usual 256.
  for (const int size : {1, 3, 255}) {
    SCOPED_TRACE(size);
    sim::SimOptions o;
    o.blockSize = size;
    UpdateRig rig(o);
    const auto flashBefore = rig.board().flash();
    ASSERT_TRUE(rig.port.open());
    // The block size is learned while connecting, so the refusal counts as a failed connection;
    // the reset text still follows, as the bootloader was reached.
    EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"),
                                                      HexText(Firmware(600))),
                                        rig.options),
              FirmwareUpdateResult::NotConnected);
    EXPECT_EQ(rig.board().flash(), flashBefore);
    EXPECT_TRUE(rig.terminal.text().endsWith(
        QStringLiteral(
            "\n\rSende-Buffer: %1 Bytes - ungerade, nicht unterstützt - ABBRUCH\n\rReset...")
            .arg(size)));
  }
}

// A window whose progress display fails at the third block of one phase.
class FailingProgressHost : public RecordingHost {
 public:
  // Without a phase the host never throws, because an empty optional equals no phase; it then only
  // records.
  explicit FailingProgressHost(std::optional<BootPhase> phase) : phase_(phase) {}
  // Records first and throws second, so the failing step is in the record too. The exception
  // leaves through the update's own call, in the middle of its block loop. An image needs at least
  // three blocks to get there: 2000 bytes make 8.
  void progress(BootPhase phase, std::uint32_t done, std::uint32_t total) override {
    RecordingHost::progress(phase, done, total);
    if (phase == phase_ && done == 3) throw std::runtime_error("progress display failed");
  }

 private:
  std::optional<BootPhase> phase_;
};

// However the update ends once the bootloader was reached, the board gets its 'E' and starts
// its firmware, and the buttons come back.
TEST(FirmwareUpdate, theBoardLeavesItsBootloaderHoweverTheUpdateEnds) {
  // An erase of 9.6 s, longer than the update waits. The simulated flash is empty all the same,
  // which is why that case expects no firmware to start.
  sim::SimOptions slowErase;
  slowErase.pageTimeUs = 40000;
  sim::SimOptions mega8;
  mega8.controller = sim::Controller::Mega8;
  struct Case {
    const char* name;
    sim::SimOptions board;
    int size;
    std::optional<BootPhase> throwIn;
    // Left at its default in the two throwing cases, where no result is returned and none is
    // compared.
    FirmwareUpdateResult result;  // when nothing throws
    bool startsFirmware;          // the board has a firmware to start
  } cases[] = {
      {"exceptionWhileWriting", {}, 2000, BootPhase::Write, {}, true},
      {"exceptionWhileVerifying", {}, 2000, BootPhase::Verify, {}, true},
      {"eraseNotAcknowledged", slowErase, 600, {}, FirmwareUpdateResult::EraseFailed, false},
      {"returnBeforeErasing", mega8, 7169, {}, FirmwareUpdateResult::TooLarge, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig(c.board);
    // The rig's own link and update report to the rig's host, so a second pair is built around the
    // throwing one. It must be declared before the link and the update that use it, so that it
    // outlives them.
    FailingProgressHost host(c.throwIn);
    BootloaderLink link{rig.services, host};
    FirmwareUpdate update{rig.services, link, *rig.image};
    const QString file = WriteTempFile(QStringLiteral("fw.hex"), HexText(Firmware(c.size)));
    ASSERT_TRUE(rig.port.open());

    if (c.throwIn) {
      // The exception has to reach the caller, and the checks below show that the board was still
      // released on the way out.
      EXPECT_THROW(update.updateFromFile(file, rig.options), std::runtime_error);
    } else {
      EXPECT_EQ(update.updateFromFile(file, rig.options), c.result);
    }

    // back() on an empty string is undefined, so the test must stop here if nothing was sent.
    ASSERT_FALSE(rig.toBoard().empty());
    EXPECT_EQ(rig.toBoard().back(), 'E');
    // An erased board has no firmware to start: its bootloader stays, as a real one does.
    EXPECT_EQ(rig.board().inBootloader(), !c.startsFirmware);
    EXPECT_TRUE(host.buttons == (std::vector<bool>{false, true}));
    // The last progress call puts the display back to idle. It goes through the same host and
    // passes, because idle is not the phase that throws.
    EXPECT_EQ(host.steps.back().phase, BootPhase::Idle);
    EXPECT_TRUE(rig.port.isOpen());
    EXPECT_TRUE(rig.port.linked()) << "the frame receiver is attached again";
  }
}

// The path given is just fw.hex; its folder shows only once the path is made absolute against the
// working directory.
TEST(FirmwareUpdate, bootloaderFolderCountsAlsoForARelativePath) {
  const QString file = WriteTempFile(QStringLiteral("Bootloader/fw.hex"), HexText(Firmware(64)));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QFileInfo(file).absolutePath()));
  UpdateRig rig;
  const FirmwareUpdateResult r = rig.update.updateFromFile(QStringLiteral("fw.hex"), rig.options);
  // The working directory belongs to the whole process, so it is put back before the results are
  // checked.
  QDir::setCurrent(before);
  EXPECT_EQ(r, FirmwareUpdateResult::BootloaderFile);
  EXPECT_TRUE(rig.line.writes.empty());
}

// A stored key that is not accepted is replaced by the built-in one. The file is written with the
// built-in keys, so the update can succeed and the notice is all that differs from a normal run.
TEST(FirmwareUpdate, refusedStoredKeyIsToldOnceForHcxFiles) {
  QSettings store(WriteTempFile(QStringLiteral("store.ini"), "[Setup]\nHcxKey1=tooShort\n"),
                  QSettings::IniFormat);
  const HcxKeys keys = HcxKeys::FromSettings(store);
  // The rest of the test makes sense only if the stored key was really refused and replaced.
  ASSERT_EQ(keys.key1, HcxKeys::BuildDefaults().key1);
  const QString hcx = WriteTempFile(QStringLiteral("fw.hcx"),
                                    *EncodeHcxText(HexText(Firmware(64)), HcxKeys::BuildDefaults()));
  UpdateRig rig;
  rig.options.keys = keys;
  ASSERT_TRUE(rig.port.open());
  EXPECT_EQ(rig.update.updateFromFile(hcx, rig.options), FirmwareUpdateResult::Done);
  const QString first = rig.terminal.text();
  EXPECT_EQ(first.count(QStringLiteral("HcxKey1")), 2) << first.toStdString();  // German, English
  EXPECT_TRUE(first.contains(QStringLiteral("der eingebaute Schlüssel wird benutzt")));
  // The notice names the setting but must not print the key's value.
  EXPECT_FALSE(first.contains(QStringLiteral("tooShort")));
  EXPECT_EQ(rig.update.updateFromFile(hcx, rig.options), FirmwareUpdateResult::Done);
  // The same options go in again, so the notice is held back because it was already given, not
  // because the key is fine now. This also relies on the second run starting with an empty
  // terminal.
  EXPECT_FALSE(rig.terminal.text().contains(QStringLiteral("HcxKey1")));
}

// Unlike a failing write, which closes the port with a box, a lost port is told in the terminal
// only: the reason stands in the same red piece as the error mark, and no box appears.
TEST(FirmwareUpdate, portPulledInTheMiddleIsReportedOnceWithItsReason) {
  UpdateRig rig;
  int blocks = 0;
  rig.line.onWrite = [&](const QByteArray& b) {
    if (b.startsWith("B\x01\x00"
                     "F") &&
        ++blocks == 2)
      rig.board().knobs().loseAfterBytes = 0;
  };
  ASSERT_TRUE(rig.port.open());
  EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"),
                                                    HexText(Firmware(2000))),
                                      rig.options),
            FirmwareUpdateResult::WriteFailed);
  EXPECT_TRUE(
      Tagged(rig.terminal)
          .endsWith(QStringLiteral(
              "<G>\n\rÜbertrage Daten..</G><R>FEHLER\n\rSchnittstelle verloren / port lost: Das Gerät "
              "wurde entfernt / the device was removed</R><G>\n\rReset...</G>")))
      << Tagged(rig.terminal).toStdString();
  EXPECT_TRUE(rig.dialogs.asked.empty());
  EXPECT_EQ(rig.host.buttons.back(), true);
}

// The texts around the reason follow the language, while the reason is passed through as the port
// gives it.
TEST(FirmwareUpdate, inEnglishAPortPulledInTheMiddleSaysSo) {
  InLanguage english(Language::English);
  UpdateRig rig;
  int blocks = 0;
  rig.line.onWrite = [&](const QByteArray& b) {
    if (b.startsWith("B\x01\x00"
                     "F") &&
        ++blocks == 2)
      rig.board().knobs().loseAfterBytes = 0;
  };
  ASSERT_TRUE(rig.port.open());
  EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"),
                                                    HexText(Firmware(2000))),
                                      rig.options),
            FirmwareUpdateResult::WriteFailed);
  // The reason is the simulated board's own text.
  EXPECT_TRUE(Tagged(rig.terminal)
                  .endsWith(QStringLiteral(
                      "<G>\n\rWriting data..</G><R>ERROR\n\rPort lost: Das Gerät "
                      "wurde entfernt / the device was removed</R><G>\n\rReset...</G>")))
      << Tagged(rig.terminal).toStdString();
}

// The adapter is back at once after it went away during the write, so only the rule keeps the
// port closed: the update fails with its own text, and the port reopens only after the
// bootloader connection has given the buttons back.
TEST(FirmwareUpdate, aPortLostDuringTheWriteIsNotReopenedBeforeTheConnectionIsOver) {
  UpdateRig rig;
  PortReconnect reconnect(rig.port, rig.clock);
  int blocks = 0;
  rig.line.onWrite = [&](const QByteArray& b) {
    if (b.startsWith("B\x01\x00"
                     "F") &&
        ++blocks == 2)
      rig.board().knobs().loseAfterBytes = 0;
  };
  std::size_t writesAtLoss = 0;
  // Runs at the moment of the loss: the adapter is made available again and the number of writes
  // so far is noted, against which the end of the update is compared.
  QObject::connect(&rig.port, &BoardPort::lost, [&] {
    rig.board().knobs().loseAfterBytes = -1;
    writesAtLoss = rig.line.writes.size();
  });
  ASSERT_TRUE(rig.port.open());
  std::vector<std::size_t> buttonChangesAtReopen;
  // Connected after the first opening, so only a reopening is recorded. Each entry is the number
  // of button changes seen by then, which tells whether the bootloader connection was already
  // over.
  QObject::connect(&rig.port, &BoardPort::openChanged, [&](bool open) {
    if (open) buttonChangesAtReopen.push_back(rig.host.buttons.size());
  });

  EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"),
                                                    HexText(Firmware(2000))),
                                      rig.options),
            FirmwareUpdateResult::WriteFailed);
  EXPECT_TRUE(rig.terminal.text().contains(QStringLiteral("FEHLER\n\rSchnittstelle verloren")));
  EXPECT_TRUE(buttonChangesAtReopen.empty()) << "reopened during the bootloader connection";
  EXPECT_EQ(rig.line.writes.size(), writesAtLoss) << "nothing reached the board after the loss";
  ASSERT_EQ(rig.host.buttons.back(), true);

  // One poll period after the update is enough, since the adapter has been back all along.
  rig.clock.advanceMs(PortReconnect::kPollMs);
  ASSERT_EQ(buttonChangesAtReopen.size(), 1u);
  // Equal counts mean that giving the buttons back came before the reopening; a count of 1 would
  // mean the port opened while they were still taken away.
  EXPECT_EQ(buttonChangesAtReopen[0], rig.host.buttons.size());
  EXPECT_TRUE(rig.port.isOpen());
}

// The adapter pulled in each step is told at once, the chip erase too (its acknowledgement
// may take 8 s): the waits end when the port goes.
TEST(FirmwareUpdate, aPortLostInAnyStepIsToldAtOnce) {
  const struct {
    const char* name;
    // Compared with the whole write. For 600 bytes the block headers match first at block one, so
    // the loss falls at the start of the step.
    QByteArray write;  // the write after which the adapter is pulled
    FirmwareUpdateResult result;
    // The write step shows one dot here where the finished run shows two, because the loss comes
    // at its first block.
    const char* step;  // the step's text just before the failure
  } cases[] = {
      {"erase", "e", FirmwareUpdateResult::EraseFailed, "\n\rLösche Flash..."},
      {"write",
       QByteArray("B\x01\x00"
                  "F",
                  4),
       FirmwareUpdateResult::WriteFailed, "\n\rÜbertrage Daten."},
      {"verify",
       QByteArray("g\x01\x00"
                  "F",
                  4),
       FirmwareUpdateResult::VerifyFailed, "\n\rVergleiche Daten."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    rig.line.onWrite = [&rig, &c](const QByteArray& b) {
      if (b == c.write) rig.board().knobs().loseAfterBytes = 0;
    };
    std::int64_t lostAtUs = -1;
    // The time comes from the port's own signal and stays -1 if the loss was never noticed, which
    // is checked before it is used.
    QObject::connect(&rig.port, &BoardPort::lost, [&] { lostAtUs = rig.clock.nowUs(); });
    ASSERT_TRUE(rig.port.open());
    EXPECT_EQ(rig.update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"),
                                                      HexText(Firmware(600))),
                                        rig.options),
              c.result);
    EXPECT_TRUE(
        Tagged(rig.terminal)
            .endsWith(QString::fromUtf8(c.step) +
                      QStringLiteral(
                          "</G><R>FEHLER\n\rSchnittstelle verloren / port lost: Das Gerät wurde "
                          "entfernt / the device was removed</R><G>\n\rReset...</G>")))
        << Tagged(rig.terminal).toStdString();
    ASSERT_GE(lostAtUs, 0);
    // 500 ms is below both the 1 s acknowledgement limit of a block and the 8 s of the erase, so a
    // wait that ran to its end would be caught in every step.
    EXPECT_LT(rig.clock.nowUs() - lostAtUs, 500'000) << "leaving takes 300 ms, no more";
  }
}

}  // namespace
}  // namespace fk::test
