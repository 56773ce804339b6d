// The parameter sets are saved before the bootloader is entered, against the simulated board
// in virtual time.
#include <gtest/gtest.h>

#include <QDir>

#include "BootTestKit.h"
#include "bootloader/EepromInit.h"
#include "firmware/FirmwareUpdate.h"
#include "settings/ParameterBackup.h"
#include "settings/ParameterFile.h"
#include "SettingsRig.h"

namespace fk::test {
namespace {

// The firmware update with the backup in front, as the window and --flash wire it.
struct BackupRig : SimRig {
  explicit BackupRig(sim::SimOptions o = {}) : SimRig(o) {
    // The link calls this before it resets the board, while the normal firmware can still answer.
    // An empty folder name afterwards means that no backup was made.
    link.setBeforeReset([this] { folder = ParameterBackup(services, root.path()).run(); });
    // Watches the line for the first reset frame and counts the files at that very moment.
    // Counting after the update would also pass if they were saved too late. The size is tested
    // before bytes[2] is read, and resetAtUs < 0 keeps later resets from overwriting the values.
    line.onWrite = [this](const QByteArray& bytes) {
      if (resetAtUs < 0 && bytes.size() > 2 && bytes[0] == '#' && bytes[2] == cmd::Reset) {
        resetAtUs = clock.nowUs();
        filesAtReset = folder.isEmpty() ? 0 : int(QDir(folder).entryList(QDir::Files).size());
      }
    };
    for (int n = 1; n <= 5; ++n) {
      sets[n - 1] = Distinct(QStringLiteral("Satz %1").arg(n).toLatin1().constData());
      // Gives each set a value of its own, 61 for set 1 up to 65 for set 5, so sets saved under
      // the wrong number would be noticed.
      sets[n - 1][ParameterSet::Stick_P] = std::uint8_t(60 + n);
      board().setParameterSet(n, ToSim(sets[n - 1]));
    }
  }

  FirmwareUpdateResult flash() {
    return update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware)));
  }
  bool flashHolds() const {
    const auto& f = sim.board().flash();
    // Plain char may be signed, so a byte such as 0x80 would compare as -128 against 128 without
    // the cast.
    return std::equal(firmware.begin(), firmware.end(), f.begin(),
                      [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
  }

  QTemporaryDir root;
  const QByteArray firmware = Firmware(600);
  std::unique_ptr<FirmwareImage> image = std::make_unique<FirmwareImage>();
  BootloaderLink link{services, host};
  FirmwareUpdate update{services, link, *image};
  std::array<ParameterSet, 5> sets;
  QString folder;
  std::int64_t resetAtUs = -1;
  // Stays -1 if no reset was seen at all; 0 means a reset with nothing saved before it.
  int filesAtReset = -1;
};

TEST(ParameterBackup, fiveFilesExistBeforeTheResetAndLoadBackToTheBoardsBytes) {
  BackupRig rig;
  ASSERT_TRUE(rig.port.open());
  EXPECT_EQ(rig.flash(), FirmwareUpdateResult::Done);

  EXPECT_EQ(rig.filesAtReset, 5);
  ASSERT_FALSE(rig.folder.isEmpty());
  EXPECT_TRUE(rig.folder.startsWith(rig.root.path() + QStringLiteral("/20")));
  EXPECT_TRUE(Tagged(rig.terminal).contains(
      QStringLiteral("<G>\n\rLese Datei...</G><Y>OK</Y><G>\n\rProgrammgröße: 600 Bytes"
                     "\n\rParameter gesichert / parameters saved: ") +
      QDir::toNativeSeparators(rig.folder) + QStringLiteral("\r\nVerbinde")))
      << Tagged(rig.terminal).toStdString();
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    const ParameterSet& original = rig.sets[std::size_t(n - 1)];
    // The bytes a file does not carry are taken from the original.
    ParameterSet back{};
    back[ParameterSet::Ausrichtung] = original[ParameterSet::Ausrichtung];
    for (std::size_t i = 0; i < ParameterSet::kReservedCount; ++i)
      back[ParameterSet::Reserved + i] = original[ParameterSet::Reserved + i];
    // Apart from the bytes copied above, back is still all zero, so a value missing from the file
    // shows up as a difference from the original.
    ParameterFile::Load(QDir(rig.folder).filePath(QStringLiteral("set%1.fkp").arg(n)), back);
    EXPECT_EQ(back, original);
  }
  // The update itself went on as before.
  EXPECT_TRUE(Tagged(rig.terminal).contains(QStringLiteral("\n\rLösche Flash...</G><Y>OK</Y>")));
}

TEST(ParameterBackup, eepromResetSavesTheSetsItIsAboutToErase) {
  BackupRig rig;
  // The answer must be queued beforehand, because InitEeprom asks while it runs.
  rig.dialogs.answers.push_back(DlgAnswer::Yes);
  EXPECT_EQ(InitEeprom(rig.services, rig.link), EepromInitResult::Done);
  EXPECT_EQ(rig.filesAtReset, 5);
  ParameterSet back = rig.sets[1];
  // Only this byte is spoilt, so the comparison succeeds only if loading brings back the 62 that
  // the constructor gave set 2.
  back[ParameterSet::Stick_P] = 0;
  ParameterFile::Load(QDir(rig.folder).filePath(QStringLiteral("set2.fkp")), back);
  EXPECT_EQ(back, rig.sets[1]);
}

TEST(ParameterBackup, aBoardThatDoesNotAnswerGetsItsUpdateWithoutABackup) {
  // Two ways to end up without a backup: a board waiting in its bootloader does not answer the
  // request, the other one answers but with a version that does not fit. The update must go
  // through in both.
  struct Case {
    const char* name;
    sim::SimOptions options;
    const char* why;
  } cases[] = {
      {"inItsBootloader", [] { sim::SimOptions o; o.startInBootloader = true; return o; }(), "keine Antwort"},
      {"incompatible", [] { sim::SimOptions o; o.compatibility = 5; return o; }(), "nicht kompatibel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackupRig rig(c.options);
    ASSERT_TRUE(rig.port.open());
    EXPECT_EQ(rig.flash(), FirmwareUpdateResult::Done);
    EXPECT_TRUE(rig.folder.isEmpty());
    // Not even an empty folder may be left behind when the backup is given up.
    EXPECT_TRUE(QDir(rig.root.path()).isEmpty());
    EXPECT_TRUE(Tagged(rig.terminal).contains(
        QStringLiteral("<Y>\n\rKeine Sicherung der Parameter (%1) / no backup of the parameters</Y>")
            .arg(QLatin1String(c.why))))
        << Tagged(rig.terminal).toStdString();
    // One version request, one second at most, then the reset.
    ASSERT_FALSE(rig.line.writes.empty());
    // Measured from the first write to the reset in virtual time: the one second of waiting plus
    // half a second to spare, so a second request with its own wait would exceed it.
    EXPECT_LE(rig.resetAtUs - rig.line.writes.front().atUs, 1'500'000);
    EXPECT_TRUE(rig.flashHolds());
  }
}

}  // namespace
}  // namespace fk::test
