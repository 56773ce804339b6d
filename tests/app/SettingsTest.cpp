// What the main window keeps between runs, and how the port is chosen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QLineEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "AppRig.h"
#include "app/PortComboBox.h"
#include "link/BoardPort.h"
#include "sim/SimPortBackend.h"

namespace fk::test {
namespace {

// Runs the main window with a settings store that the test fills and a serial line that the rig
// supplies. Store puts values under the Setup group before build(), so the windows meet them as if
// left by an earlier run; start() or startToTerminal() then takes the program past its debug
// window. After that a test looks at the opened port name, the port list and the options. What the
// program writes back is read after close().
void Store(QSettings& s, const char* key, const QVariant& value) {
  s.setValue(QStringLiteral("Setup/") + QLatin1String(key), value);
  // setValue() may only hold the value in memory; sync() writes it out before the windows are
  // built.
  s.sync();
}

TEST(MainSettings, emptyStore_givesDefaultsAndTheFirstEntry) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();

  const QString expected = QStringLiteral("ttyS0");  // the list's first port; no USB adapter in it
  EXPECT_EQ(rig.line.openedName, expected);
  EXPECT_EQ(child<fk::PortComboBox>(rig.main(), "ComComboBox1")->currentText(), expected);
  EXPECT_EQ(child<fk::PortComboBox>(rig.main(), "ComComboBox1")->currentIndex(), 0);
  EXPECT_TRUE(rig.main().verifyOption());
  EXPECT_FALSE(rig.main().closeComportOption());
  EXPECT_TRUE(rig.main().firmwareDir().isEmpty());
  EXPECT_TRUE(rig.main().bootloaderDir().isEmpty());

  rig.main().close();
  const auto stored = rig.stored();
  QSettings& s = *stored;
  EXPECT_EQ(s.value("Setup/ComPort1.Port").toString(), expected);
  EXPECT_EQ(s.value("Setup/ComComboBox1.Tag").toInt(), 0);
  // toString() gives "true" for a stored bool as well as for the text, so either form in the store
  // passes.
  EXPECT_EQ(s.value("Setup/CBVerify.Checked").toString(), QStringLiteral("true"));
  EXPECT_EQ(s.value("Setup/CBCloseComport.Checked").toString(), QStringLiteral("false"));
  EXPECT_TRUE(s.contains("Setup/OpenDialog1.InitialDir"));
  EXPECT_TRUE(s.contains("Setup/OpenDialog2.InitialDir"));
}

TEST(MainSettings, emptyStore_choosesTheFirstUsbAdapterNotABuiltInPort) {
  AppRig rig;
  PortEntry adapter;
  adapter.name = QStringLiteral("ttyACM0");
  adapter.description = QStringLiteral("CP2102 USB to UART Bridge Controller");
  adapter.vendorId = 0x10c4;
  // The adapter is given second, so its place at index 0 below cannot come from the order in which
  // the line reports its ports.
  rig.line.described =
      QList<PortEntry>{PortEntry::FromNames({QStringLiteral("ttyS0")}).first(), adapter};
  rig.build();
  rig.startToTerminal();

  EXPECT_EQ(rig.line.openedName, QStringLiteral("ttyACM0"));
  EXPECT_EQ(child<fk::PortComboBox>(rig.main(), "ComComboBox1")->currentIndex(),
            0);  // the adapter heads the list
  EXPECT_EQ(child<fk::PortComboBox>(rig.main(), "ComComboBox1")->currentText(),
            QStringLiteral("ttyACM0"));
  rig.main().close();
  EXPECT_EQ(rig.stored()->value("Setup/ComPort1.Port").toString(), QStringLiteral("ttyACM0"));
}

TEST(MainSettings, storedPort_isUsedAgainWhateverTheListOffers) {
  AppRig rig;
  // The two values disagree: entry 1 of the rig's list is ttyUSB0, while ttyACM7 is not in the
  // list at all. The name decides which port is opened, the index only which entry is selected,
  // and the edit field shows the name.
  Store(rig.store(), "ComPort1.Port", QStringLiteral("ttyACM7"));
  Store(rig.store(), "ComComboBox1.Tag", 1);
  rig.build();
  rig.startToTerminal();

  EXPECT_EQ(rig.line.openedName, QStringLiteral("ttyACM7"));
  EXPECT_EQ(child<fk::PortComboBox>(rig.main(), "ComComboBox1")->currentIndex(),
            1);  // the stored selection
  EXPECT_EQ(child<fk::PortComboBox>(rig.main(), "ComComboBox1")->currentText(),
            QStringLiteral("ttyACM7"));  // the port in use
}

struct IndexCase {
  int stored;
  int selected;
};

// Test names may hold only letters, digits and underscores, so the sign is spelled out: -1 becomes
// storedMinus1, 99 becomes stored99.
std::string Name(const IndexCase& c) {
  return (c.stored < 0 ? "storedMinus" : "stored") + std::to_string(std::abs(c.stored));
}
inline void PrintTo(const IndexCase& c, std::ostream* os) { *os << Name(c); }

class StoredListIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(StoredListIndex, selectsOnlyIndicesInsideTheList) {
  AppRig rig;  // the list offers two ports
  Store(rig.store(), "ComComboBox1.Tag", GetParam().stored);
  rig.build();
  rig.startToTerminal();
  EXPECT_EQ(child<fk::PortComboBox>(rig.main(), "ComComboBox1")->currentIndex(),
            GetParam().selected);
}

// With two entries the valid indices are 0 and 1. 1 is the last one that is kept; 2 is one past
// the end, 99 far past it and -1 is Qt's value for no selection, and these three fall back to 0.
INSTANTIATE_TEST_SUITE_P(Cases, StoredListIndex,
                         ::testing::Values(IndexCase{1, 1}, IndexCase{2, 0}, IndexCase{99, 0},
                                           IndexCase{-1, 0}),
                         [](const auto& info) { return Name(info.param); });

TEST(MainSettings, closeComportStored_firstShowLeavesPortClosedButDebugOpensItAndItsCloseClosesIt) {
  AppRig rig;
  Store(rig.store(), "CBCloseComport.Checked", true);
  rig.build();
  bool openInDebug = false;
  // The callback runs while the debug window is up. The port state must be noted before the click,
  // which leaves that window and closes the port again.
  rig.start([&] {
    openInDebug = rig.windows->port.isOpen();
    child<QPushButton>(rig.debug(), "BitBtn4")->click();
  });
  EXPECT_TRUE(openInDebug);
  EXPECT_FALSE(rig.windows->port.isOpen());
  EXPECT_TRUE(rig.main().closeComportOption());
}

TEST(MainSettings, chosenEntry_isStoredAndSelectedAgainNextRunWithWindowPosition) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  PortComboBox* list = child<fk::PortComboBox>(rig.main(), "ComComboBox1");
  ASSERT_EQ(list->itemText(1), QStringLiteral("ttyUSB0"));
  // setCurrentIndex() does not send activated(), which Qt keeps for choices by the user, so the
  // signal is sent by hand below.
  list->setCurrentIndex(1);
  emit list->activated(1);  // as the user's choice delivers it
  EXPECT_EQ(rig.line.openedName, QStringLiteral("ttyUSB0"));
  rig.main().move(123, 77);
  // The position is read back, because the window system may put the window elsewhere than at 123,
  // 77.
  const QPoint where = rig.main().pos();
  rig.main().close();

  rig.newRun();
  EXPECT_EQ(rig.store().value("Setup/ComComboBox1.Tag").toInt(), 1);
  rig.build();
  rig.startToTerminal();
  EXPECT_EQ(child<fk::PortComboBox>(rig.main(), "ComComboBox1")->currentIndex(), 1);
  EXPECT_EQ(rig.line.openedName, QStringLiteral("ttyUSB0"));
  EXPECT_EQ(rig.main().pos(), where);
}

TEST(MainSettings, positionOffEveryScreen_bringsTheWindowBackOntoTheScreen) {
  AppRig rig;
  // Both values lie far off the screen, one to the left and one below. The test asks only that the
  // centre of the frame ends up in the usable area, not for an exact place.
  Store(rig.store(), "Left", -20000);
  Store(rig.store(), "Top", 30000);
  rig.build();
  rig.startToTerminal();
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->availableGeometry().contains(rig.main().frameGeometry().center()));
}

TEST(MainSettings, portOverride_isUsedForThisRunAndTheStoredPortStays) {
  AppRig rig;
  Store(rig.store(), "ComPort1.Port", QStringLiteral("ttyS0"));
  rig.buildWithSim(QStringLiteral("SIM"));
  sim::SimPortBackend& sim = *rig.sim;
  bool simOpen = false;
  rig.start([&] {
    simOpen = sim.isOpen();
    child<QPushButton>(rig.debug(), "BitBtn4")->click();
  });
  EXPECT_TRUE(simOpen);
  EXPECT_EQ(rig.line.opens, 0);
  EXPECT_TRUE(
      child<fk::PortComboBox>(rig.main(), "ComComboBox1")->findText(QStringLiteral("SIM")) >= 0);
  EXPECT_EQ(child<fk::PortComboBox>(rig.main(), "ComComboBox1")->currentText(),
            QStringLiteral("SIM"));

  rig.main().close();
  EXPECT_EQ(rig.stored()->value("Setup/ComPort1.Port").toString(), QStringLiteral("ttyS0"));
}

TEST(PortControls, listSwitchesBetweenSystemPortAndSimulatedBoard) {
  AppRig rig;
  rig.buildWithSim();
  sim::SimPortBackend& sim = *rig.sim;
  rig.startToTerminal();
  PortComboBox* list = child<fk::PortComboBox>(rig.main(), "ComComboBox1");
  EXPECT_EQ(list->count(), 3);  // the two system ports, then the simulated board

  const int simEntry = list->findText(QStringLiteral("SIM"));
  // Only the signal is sent, without setCurrentIndex(), so the port that opens follows the index
  // in the signal.
  emit list->activated(simEntry);
  EXPECT_TRUE(sim.isOpen());
  EXPECT_FALSE(rig.line.isOpen());
  EXPECT_EQ(rig.main().settings().portListIndex, simEntry);

  emit list->activated(0);
  EXPECT_FALSE(sim.isOpen());
  EXPECT_TRUE(rig.line.isOpen());
}

TEST(PortControls, typedPortName_isAppliedByEnterWithoutStartingTheUpdate) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  // The spy is in place before the key, so an Enter that slips through to the update button is
  // counted.
  QSignalSpy update(child<QPushButton>(rig.main(), "Button2"), &QPushButton::clicked);
  PortComboBox* list = child<fk::PortComboBox>(rig.main(), "ComComboBox1");
  list->lineEdit()->setText(QStringLiteral("/dev/pts/9"));
  QTest::keyClick(list, Qt::Key_Return);  // the list holds the focus, its field edits

  EXPECT_EQ(rig.line.openedName, QStringLiteral("/dev/pts/9"));
  EXPECT_EQ(rig.main().settings().port, QStringLiteral("/dev/pts/9"));
  EXPECT_EQ(update.count(), 0);
  EXPECT_EQ(list->count(), 2);  // a typed name is not added to the list
}

}  // namespace
}  // namespace fk::test
