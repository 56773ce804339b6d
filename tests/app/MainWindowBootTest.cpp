// The main window's firmware update and EEPROM reset buttons, offscreen, on the simulated
// board in virtual time.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>

#include "BootTestKit.h"
#include "app/PortComboBox.h"
#include "AppRig.h"

namespace fk::test {
namespace {

// Presses the main window's real buttons and checks the simulated board's memory, the terminal
// rows and the widgets afterwards. The whole operation runs inside click() in virtual time, so the
// lines after a click see only its end. Whatever is to happen during it, such as a file choice, a
// dialog answer or a look at the half-done state, must be queued before the click.
const QColor kYellow(255, 255, 0);

// Blank rows are kept, so an index into the list is also the row number on the screen.
QStringList Rows(TerminalPane& t) {
  QStringList rows;
  for (int r = 0; r < TerminalPane::kRows; ++r) rows << t.rowText(r);
  return rows;
}

// The defaults are the values the test rejects, so a look that never happened cannot pass for a
// good one.
struct Snapshot {
  bool taken = false;
  bool anyButtonEnabled = true;
  bool progressVisible = false;
  bool portListEnabled = true;
  int progressValue = 0;
};

// What the window shows atMs into the operation.
void SnapshotAt(AppRig& rig, int atMs, Snapshot& s) {
  // The callback holds references: the rig and the snapshot must both live until the clock reaches
  // atMs.
  rig.clock.callAfterMs(atMs, [&rig, &s] {
    TFMain& m = rig.main();
    s.taken = true;
    // Joined with "or", so a single button left enabled spoils the snapshot.
    s.anyButtonEnabled = child<QPushButton>(m, "Button1")->isEnabled() ||
                         child<QPushButton>(m, "Button2")->isEnabled() ||
                         child<QPushButton>(m, "BDebug")->isEnabled() ||
                         child<QPushButton>(m, "BReset")->isEnabled();
    s.portListEnabled = child<fk::PortComboBox>(m, "ComComboBox1")->isEnabled();
    s.progressVisible = child<QProgressBar>(m, "ProgressBar1")->isVisible();
    s.progressValue = child<QProgressBar>(m, "ProgressBar1")->value();
  });
}

TEST(MainWindow, updateButtonFlashesTheBoardWithButtonsOffAndAProgressBar) {
  AppRig rig;
  rig.buildWithSim(QStringLiteral("SIM"));
  rig.startToTerminal();
  const QByteArray firmware = Firmware(6000);
  const QString file = WriteTempFile(QStringLiteral("fw.hex"), HexText(firmware));
  rig.dialogs.files << file;
  Snapshot during;
  SnapshotAt(rig, 2500, during);  // erase is over, the blocks are being written

  child<QPushButton>(rig.main(), "Button2")->click();

  ASSERT_TRUE(during.taken);
  EXPECT_FALSE(during.anyButtonEnabled);
  EXPECT_FALSE(during.portListEnabled);
  EXPECT_TRUE(during.progressVisible);
  EXPECT_GT(during.progressValue, 0);
  TFMain& m = rig.main();
  for (QPushButton* b : {child<QPushButton>(m, "Button1"), child<QPushButton>(m, "Button2"),
                         child<QPushButton>(m, "BDebug"), child<QPushButton>(m, "BReset")})
    EXPECT_TRUE(b->isEnabled());
  EXPECT_TRUE(child<fk::PortComboBox>(m, "ComComboBox1")->isEnabled());
  EXPECT_FALSE(child<QProgressBar>(m, "ProgressBar1")->isVisible());
  const auto& flash = rig.sim->board().flash();
  // A char may be signed: 0xFF would read as -1 and differ from 255 without the cast. Only the
  // firmware's own length is compared, from the start of the flash.
  EXPECT_TRUE(std::equal(firmware.begin(), firmware.end(), flash.begin(),
                         [](char a, std::uint8_t b) { return std::uint8_t(a) == b; }));
  EXPECT_EQ(m.firmwareDir(), QFileInfo(file).absolutePath());

  const QStringList rows = Rows(rig.term());
  EXPECT_EQ(rows.first(), QStringLiteral("Flashprogramm - Update"));
  // 24 blocks: dots at blocks 0, 10 and 20.
  const qsizetype verified = rows.indexOf(QStringLiteral("Vergleiche Daten...OK"));
  // Stops here when the row is missing, because the row number is used as an index below.
  ASSERT_GE(verified, 0) << rows.join(QLatin1Char('|')).toStdString();
  // "Vergleiche Daten..." fills columns 0 to 18, so column 19 is the O of "OK".
  EXPECT_EQ(rig.term().foregroundAt(int(verified), 19), kYellow);
  EXPECT_EQ(rows[verified + 1], QStringLiteral("Reset..."));
}

TEST(MainWindow, eepromButtonAsksThenResetsTheParameterSets) {
  AppRig rig;
  rig.buildWithSim(QStringLiteral("SIM"));
  rig.startToTerminal();
  sim::ParameterSet custom;
  // A recognisable pattern in set 1 shows whether the reset touched it.
  custom.fill(0x42);
  rig.sim->board().setParameterSet(1, custom);

  // After No the set is unchanged and the terminal still begins with its old first row.
  rig.dialogs.answers.push_back(DlgAnswer::No);
  child<QPushButton>(rig.main(), "BReset")->click();
  EXPECT_EQ(rig.sim->board().parameterSet(1), custom);
  EXPECT_EQ(rig.term().rowText(0), QStringLiteral("Debug-Mode aus."));

  rig.dialogs.answers.push_back(DlgAnswer::Yes);
  child<QPushButton>(rig.main(), "BReset")->click();
  // Checks only that the pattern is gone, not which values replaced it.
  EXPECT_NE(rig.sim->board().parameterSet(1), custom);
  ASSERT_EQ(rig.dialogs.asked.size(), 2u);
  EXPECT_EQ(rig.dialogs.asked[1].caption, QStringLiteral("EEPROM initalisieren..."));
  const QStringList rows = Rows(rig.term());
  // The heading stands in the first row, where "Debug-Mode aus." was, so the reset starts on an
  // emptied screen.
  EXPECT_EQ(rows.first(), QStringLiteral("EEPROM neu initalisieren:"));
  EXPECT_TRUE(rows.contains(QStringLiteral("Reset...")))
      << rows.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(child<QPushButton>(rig.main(), "BReset")->isEnabled());
}

}  // namespace
}  // namespace fk::test
