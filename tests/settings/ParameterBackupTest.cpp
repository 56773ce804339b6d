// The parameter sets are saved before the bootloader is entered, against the simulated board
// in virtual time.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

#include "BootTestKit.h"
#include "bootloader/EepromInit.h"
#include "firmware/FirmwareUpdate.h"
#include "settings/ExactBytesSection.h"
#include "settings/IniFile.h"
#include "settings/ParameterBackup.h"
#include "settings/ParameterFile.h"
#include "SettingsRig.h"

namespace fk::test {
namespace {

// The firmware update with the backup in front, as the window and --flash wire it.
struct BackupRig : SimRig {
  // Wires a rig for both flows that reset the board. The hook given to the link saves the sets,
  // and its return value decides whether the reset goes ahead; the write probe notes what was on
  // disk when the reset frame left. The five sets differ in name and in Stick_P (61 to 65), so a
  // file saved under the wrong number cannot pass.
  explicit BackupRig(sim::SimOptions o = {}) : SimRig(o) {
    link.setBeforeReset([this] {
      ParameterBackup::Result result;
      // Root and policy are read when the hook runs, not when it is installed, so a test may set
      // backupRoot or policy after building the rig.
      const bool goOn = ParameterBackup(services, backupRoot.isEmpty() ? root.path() : backupRoot)
                            .runBeforeRisk(policy, &result);
      // Kept before returning, because the write probe below needs the folder when the reset frame
      // follows.
      folder = result.folder;
      return goOn;
    });
    line.onWrite = [this](const QByteArray& bytes) {
      // The size test guards bytes[2], where a '#' frame carries its command. The test on
      // resetAtUs keeps the first reset, so a later one cannot overwrite the time or the file
      // count.
      if (resetAtUs < 0 && bytes.size() > 2 && bytes[0] == '#' && bytes[2] == cmd::Reset) {
        resetAtUs = clock.nowUs();
        // Counting here rather than after the run is what proves the order: files written after
        // the reset would also be present at the end. An empty folder name must give 0 by itself,
        // as QDir would take it for the working directory.
        filesAtReset = folder.isEmpty() ? 0 : int(QDir(folder).entryList(QDir::Files).size());
      }
    };
    for (int n = 1; n <= 5; ++n) {
      sets[n - 1] = Distinct(QStringLiteral("Satz %1").arg(n).toLatin1().constData());
      sets[n - 1][ParameterSet::Stick_P] = std::uint8_t(60 + n);
      // The board numbers its sets from 1, the array from 0.
      board().setParameterSet(n, ToSim(sets[n - 1]));
    }
  }

  FirmwareUpdateResult flash() {
    return update.updateFromFile(WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware)));
  }
  // Compares the length of the firmware, 600 bytes, and ignores the flash behind it. The cast
  // matters where char is signed: 0xFF would otherwise compare as -1 against 255.
  bool flashHolds() const {
    const auto& f = sim.board().flash();
    return std::equal(firmware.begin(), firmware.end(), f.begin(),
                      [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
  }

  QTemporaryDir root;
  QString backupRoot;  // another root than the scratch folder
  ParameterBackup::WhenDiskRefuses policy = ParameterBackup::WhenDiskRefuses::Stop;
  const QByteArray firmware = Firmware(600);
  // Has to stand before update, whose initializer dereferences it; members are built in the order
  // of declaration.
  std::unique_ptr<FirmwareImage> image = std::make_unique<FirmwareImage>();
  BootloaderLink link{services, host};
  FirmwareUpdate update{services, link, *image};
  std::array<ParameterSet, 5> sets;
  QString folder;
  // -1 stands for no reset frame so far; the write probe relies on it.
  std::int64_t resetAtUs = -1;
  int filesAtReset = -1;
};

TEST(ParameterBackup, fiveFilesExistBeforeTheResetAndLoadBackToTheBoardsBytes) {
  BackupRig rig;
  ASSERT_TRUE(rig.port.open());
  EXPECT_EQ(rig.flash(), FirmwareUpdateResult::Done);

  EXPECT_EQ(rig.filesAtReset, 5);
  ASSERT_FALSE(rig.folder.isEmpty());
  EXPECT_TRUE(rig.folder.startsWith(rig.root.path() + QStringLiteral("/20")));
  EXPECT_TRUE(Tagged(rig.terminal)
                  .contains(QStringLiteral(
                                "<G>\n\rLese Datei...</G><Y>OK</Y><G>\n\rProgrammgröße: 600 Bytes"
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
    const QString file = QDir(rig.folder).filePath(QStringLiteral("set%1.fkp").arg(n));
    // Apart from the bytes copied above, back is still all zero, so the load has to deliver the
    // rest of the set.
    ParameterFile::Load(file, back);
    EXPECT_EQ(back, original);
    // And every byte as it was read.
    const ExactBytesSection::Found exact = ExactBytesSection::Read(IniFile::Load(file));
    // This section is compared without help from the original: it must hold the uncarried bytes
    // too.
    EXPECT_EQ(exact.state, ExactBytesSection::State::Usable);
    EXPECT_EQ(exact.bytes, original);
  }
  // The update itself went on as before.
  EXPECT_TRUE(Tagged(rig.terminal).contains(QStringLiteral("\n\rLösche Flash...</G><Y>OK</Y>")));
}

// InitEeprom shares the hook through rig.link, so the backup runs although no firmware update is
// involved. The queued Yes answers its own question before the erase.
TEST(ParameterBackup, eepromResetSavesTheSetsItIsAboutToErase) {
  BackupRig rig;
  rig.dialogs.answers.push_back(DlgAnswer::Yes);
  EXPECT_EQ(InitEeprom(rig.services, rig.link), EepromInitResult::Done);
  EXPECT_EQ(rig.filesAtReset, 5);
  ParameterSet back = rig.sets[1];
  // Starting from the set itself supplies the bytes the file lacks. Clearing Stick_P shows that
  // the load took effect: 62 has to come back from set2.fkp.
  back[ParameterSet::Stick_P] = 0;
  ParameterFile::Load(QDir(rig.folder).filePath(QStringLiteral("set2.fkp")), back);
  EXPECT_EQ(back, rig.sets[1]);
}

// The rig keeps its Stop policy here, and the update still runs to the end: the policy covers a
// disk that refuses, not a board whose sets cannot be read. The two cases differ in the reason
// shown.
TEST(ParameterBackup, aBoardThatDoesNotAnswerGetsItsUpdateWithoutABackup) {
  struct Case {
    const char* name;
    sim::SimOptions options;
    const char* why;
  } cases[] = {
      {"inItsBootloader",
       [] {
         sim::SimOptions o;
         o.startInBootloader = true;
         return o;
       }(),
       "keine Antwort"},
      {"incompatible",
       [] {
         sim::SimOptions o;
         o.compatibility = 5;
         return o;
       }(),
       "nicht kompatibel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackupRig rig(c.options);
    ASSERT_TRUE(rig.port.open());
    EXPECT_EQ(rig.flash(), FirmwareUpdateResult::Done);
    EXPECT_TRUE(rig.folder.isEmpty());
    // Not even an empty backup folder may be left behind.
    EXPECT_TRUE(QDir(rig.root.path()).isEmpty());
    EXPECT_TRUE(
        Tagged(rig.terminal)
            .contains(
                QStringLiteral(
                    "<Y>\n\rKeine Sicherung der Parameter (%1) / no backup of the parameters</Y>")
                    .arg(QLatin1String(c.why))))
        << Tagged(rig.terminal).toStdString();
    // One version request, one second at most, then the reset.
    ASSERT_FALSE(rig.line.writes.empty());
    // Virtual microseconds, counted from the first write of the run; the bound leaves half a
    // second on top of the one-second wait.
    EXPECT_LE(rig.resetAtUs - rig.line.writes.front().atUs, 1'500'000);
    EXPECT_TRUE(rig.flashHolds());
  }
}

// Searches all recorded writes, so it can show that no reset was sent at any point of a run.
bool ResetFrameSent(const BackupRig& rig) {
  for (const auto& w : rig.line.writes)
    if (w.bytes.size() > 2 && w.bytes[0] == '#' && w.bytes[2] == cmd::Reset) return true;
  return false;
}

// A small file system of our own that can be filled up (needs root); empty when not here.
class SmallDisk {
 public:
  // Mounts a 64 KB tmpfs over the scratch folder. Without the right to mount, or on another
  // platform, mounted_ stays false and path() is empty.
  SmallDisk() {
#ifdef Q_OS_LINUX
    if (dir_.isValid() &&
        mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, "size=64k") == 0)
      mounted_ = true;
#endif
  }
  // The unmount has to come before dir_ is destroyed, since a folder that is still a mount point
  // cannot be removed. The destructor body runs ahead of the members' destructors, which gives
  // that order.
  ~SmallDisk() {
#ifdef Q_OS_LINUX
    if (mounted_) umount(QFile::encodeName(dir_.path()).constData());
#endif
  }
  QString path() const { return mounted_ ? dir_.path() : QString(); }
  // Filler until the disk refuses one more byte.
  void fill() {
    QFile f(dir_.filePath(QStringLiteral("filler")));
    // Unbuffered, so that write() reports what the disk took and not what went into Qt's buffer.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, 'x');
    // Whole blocks first for speed; a short or failed write ends the loop, and single bytes then
    // use up what is left.
    while (f.write(block) == block.size()) {
    }
    while (f.write("x", 1) == 1) {
    }
  }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
};

// A backup the disk refuses stops the update and the reset before the reset frame: the board
// keeps its sets and its flash. The window asks, with No as the default.
TEST(ParameterBackup, aBackupTheDiskRefusesStopsBeforeTheResetFrame) {
  SmallDisk disk;
  disk.fill();
  // A plain file where a folder is expected: no folder can be made below it, whatever rights the
  // test runs with.
  const QString aFile = WriteTempFile(QStringLiteral("in-the-way"), "x");
  // The cases fail at different steps: one at making the folder, the other at writing the first
  // file, whose name the message must contain.
  struct Case {
    const char* name;
    QString root;
    const char* reason;
  } cases[] = {
      {"folderCannotBeMade", aFile + QStringLiteral("/backups"),
       "Ordner nicht anlegbar / cannot create "},
      {"diskFull", disk.path(), "set1.fkp"},
  };
  for (const Case& c : cases) {
    if (c.root.isEmpty()) continue;  // no small disk to fill here
    for (const bool eeprom : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (eeprom ? " init-eeprom" : " flash"));
      BackupRig rig;
      rig.backupRoot = c.root;
      ASSERT_TRUE(rig.port.open());
      const std::vector<std::uint8_t> flashBefore = rig.board().flash();
      // InitEeprom asks its own question first, so it needs a Yes to get as far as the backup.
      // That is the one dialog counted at the end; the refusal under Stop adds none.
      if (eeprom) {
        rig.dialogs.answers.push_back(DlgAnswer::Yes);
        EXPECT_EQ(InitEeprom(rig.services, rig.link), EepromInitResult::BackupRefused);
      } else {
        EXPECT_EQ(rig.flash(), FirmwareUpdateResult::BackupRefused);
      }
      EXPECT_FALSE(ResetFrameSent(rig));
      EXPECT_NE(rig.line.lastCommand(), 'E') << "no bootloader command either";
      for (int n = 1; n <= 5; ++n) EXPECT_EQ(FromSim(rig.board().parameterSet(n)), rig.sets[n - 1]);
      EXPECT_EQ(rig.board().flash(), flashBefore);
      const QString shown = Tagged(rig.terminal);
      // Finds the piece itself, because its colour is checked as well as its words.
      const auto red = std::find_if(rig.terminal.pieces.begin(), rig.terminal.pieces.end(),
                                    [](const RecordingTerminal::Piece& p) {
                                      return p.text.contains(QStringLiteral(
                                          "\n\rFEHLER: Parameter nicht gesichert ("));
                                    });
      // Fatal on purpose: the next line dereferences the iterator.
      ASSERT_NE(red, rig.terminal.pieces.end()) << shown.toStdString();
      EXPECT_EQ(red->color, TermColor::LightRed);
      EXPECT_TRUE(shown.contains(QLatin1String(c.reason))) << shown.toStdString();
      EXPECT_TRUE(shown.endsWith(QStringLiteral("\n\rABBRUCH.</R>"))) << shown.toStdString();
      EXPECT_FALSE(shown.contains(QStringLiteral("Reset...")));
      // Switched off once and on again once, so an early stop does not leave the buttons disabled.
      EXPECT_TRUE(rig.host.buttons == (std::vector<bool>{false, true}));
      EXPECT_EQ(rig.dialogs.asked.size(), eeprom ? 1u : 0u) << "headless: nothing asked";
    }
  }
}

TEST(ParameterBackup, theWindowAsksWhetherToGoOnWithoutABackupNoBeingTheDefault) {
  const QString aFile = WriteTempFile(QStringLiteral("in-the-way"), "x");
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No (the default)");
    BackupRig rig;
    rig.backupRoot = aFile;
    rig.policy = ParameterBackup::WhenDiskRefuses::Ask;
    // With nothing queued the scripted dialog gives the default answer, which must count as No.
    if (yes) rig.dialogs.answers.push_back(DlgAnswer::Yes);
    ASSERT_TRUE(rig.port.open());
    const FirmwareUpdateResult result = rig.flash();
    // Fatal, because asked[0] is read next.
    ASSERT_EQ(rig.dialogs.asked.size(), 1u);
    const ScriptedDialogs::Asked& q = rig.dialogs.asked[0];
    EXPECT_EQ(q.caption, QStringLiteral("Hinweis"));
    EXPECT_EQ(q.icon, DlgIcon::Question);
    EXPECT_EQ(q.buttons, DlgButtons::YesNoDefaultNo);
    EXPECT_TRUE(
        q.text.startsWith(QStringLiteral("Die Parameter konnten nicht gesichert werden:\n"
                                         "Ordner nicht anlegbar / cannot create ")))
        << q.text.toStdString();
    EXPECT_TRUE(
        q.text.endsWith(QStringLiteral("\n\nOhne Sicherung fortfahren ?\n\n"
                                       "The parameters could not be saved. Go on without "
                                       "a backup ?")));
    // The answer drives everything below: Yes gives a reset, new flash and the yellow note; No
    // gives none of the three.
    EXPECT_EQ(result, yes ? FirmwareUpdateResult::Done : FirmwareUpdateResult::BackupRefused);
    EXPECT_EQ(ResetFrameSent(rig), yes);
    EXPECT_EQ(rig.flashHolds(), yes);
    EXPECT_EQ(Tagged(rig.terminal)
                  .contains(QStringLiteral(
                      "<Y>\n\rOhne Sicherung weiter / going on without a backup</Y>")),
              yes);
  }
}

}  // namespace
}  // namespace fk::test
