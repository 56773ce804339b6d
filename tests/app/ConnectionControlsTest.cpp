// The connection as the main window shows it: the "Verbinden"/"Trennen" button beside the
// LED, Enter on a typed port name, the described port list and an adapter plugged in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "AppRig.h"
#include "app/ComLed.h"
#include "app/PortComboBox.h"
#include "link/AdapterWatch.h"
#include "link/BoardPort.h"

namespace fk::test {
namespace {

const QColor kGreen(0, 255, 0);

// A button's text as it is shown: the mnemonic's marker is no letter.
QString Shown(const QAbstractButton* b) { return QString(b->text()).remove(QLatin1Char('&')); }

// The widget that has the keyboard once w is focused as a person focuses it.
QWidget* Focus(TFMain& main, QWidget* w) {
  // The offscreen platform leaves the hidden debug window active; a desktop would not.
  if (QApplication::activeWindow() != &main) QApplication::setActiveWindow(&main);
  // A window that does not become active gives a null pointer, so callers check the result before
  // sending keys to it.
  if (!QTest::qWaitForWindowActive(&main)) return nullptr;
  w->setFocus(Qt::TabFocusReason);
  // A widget may hand the focus on to another one, so keys go to the widget returned here and not
  // to w.
  return QApplication::focusWidget();
}

// Two adapters made here differ only in name and serial number, so these are what tells them apart
// in the list.
PortEntry Adapter(const char* name, const char* serial) {
  PortEntry e;
  e.name = QString::fromLatin1(name);
  e.description = QStringLiteral("FT232R USB UART");
  e.manufacturer = QStringLiteral("FTDI");
  e.serialNumber = QString::fromLatin1(serial);
  e.vendorId = 0x0403;
  e.productId = 0x6001;
  return e;
}

// Searches the live screen from the top and gives the first match, or -1. Text that has moved to
// the scroll-back is not found.
int RowWith(TerminalPane& t, const QString& text) {
  for (int row = 0; row < TerminalPane::kRows; ++row)
    if (t.rowText(row).contains(text)) return row;
  return -1;
}

// Goes through one connection in order: open from the start, closed with Space, opened with Enter,
// closed by a click, then an attempt that fails. Each step begins in the state the one before
// left, so they cannot be reordered.
TEST(ConnectButton, saysThePortsStateInWordsAndTogglesItFromTheKeyboardAsTheLedDoes) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  TFMain& m = rig.main();
  ASSERT_TRUE(rig.line.isOpen());
  EXPECT_EQ(Shown(child<QPushButton>(m, "BConnect")), QStringLiteral("Trennen"));
  EXPECT_EQ(child<fk::ComLed>(m, "ComLed1")->toolTip(),
            QStringLiteral("Schnittstelle öffnen/trennen\nttyS0 geöffnet"));
  EXPECT_EQ(child<fk::ComLed>(m, "ComLed1")->accessibleDescription(),
            QStringLiteral("ttyS0 geöffnet"));
  EXPECT_EQ(child<QPushButton>(m, "BConnect")->x(),
            child<fk::ComLed>(m, "ComLed1")->x() + child<fk::ComLed>(m, "ComLed1")->width() + 5)
      << "beside the LED";

  QWidget* button = Focus(m, child<QPushButton>(m, "BConnect"));
  ASSERT_EQ(button, child<QPushButton>(m, "BConnect"));
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_FALSE(rig.line.isOpen());
  EXPECT_FALSE(child<fk::ComLed>(m, "ComLed1")->isLit());
  EXPECT_EQ(Shown(child<QPushButton>(m, "BConnect")), QStringLiteral("Verbinden"));
  EXPECT_EQ(child<fk::ComLed>(m, "ComLed1")->toolTip(),
            QStringLiteral("Schnittstelle öffnen/trennen\nttyS0 geschlossen"));
  EXPECT_EQ(child<QPushButton>(m, "BConnect")->accessibleDescription(),
            QStringLiteral("ttyS0 geschlossen"));

  // The spy starts before Enter is pressed, to show that the key does not reach Button2 as well.
  QSignalSpy update(child<QPushButton>(m, "Button2"), &QPushButton::clicked);
  QTest::keyClick(button, Qt::Key_Return);  // a focused button takes Enter itself
  EXPECT_TRUE(rig.line.isOpen());
  // The opening at the start is the first, the one by Enter the second.
  EXPECT_EQ(rig.line.opens, 2);
  EXPECT_EQ(Shown(child<QPushButton>(m, "BConnect")), QStringLiteral("Trennen"));
  EXPECT_EQ(update.count(), 0);

  // Closed on purpose, it stays closed: no reconnect, even when the port is there.
  child<QPushButton>(m, "BConnect")->click();
  // The rig's clock is moved on, so the five seconds pass without waiting.
  rig.clock.advanceMs(5000);
  EXPECT_FALSE(rig.line.isOpen());

  // A port that will not open: the error box, and the button still offers to connect.
  rig.line.failOpen = true;
  child<QPushButton>(m, "BConnect")->click();
  // Exactly one box also means that none of the earlier steps asked anything.
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].text, QStringLiteral("no such port"));
  EXPECT_EQ(Shown(child<QPushButton>(m, "BConnect")), QStringLiteral("Verbinden"));

  // A bootloader connection keeps its port: the button is off meanwhile.
  m.setMaintenanceButtonsEnabled(false);
  EXPECT_FALSE(child<QPushButton>(m, "BConnect")->isEnabled());
  m.setMaintenanceButtonsEnabled(true);
  EXPECT_TRUE(child<QPushButton>(m, "BConnect")->isEnabled());
}

// Covers Enter in the port field both ways: with the port closed it opens the typed name, with the
// port open it changes over to the new one.
TEST(PortField, aNameTypedAndEnterOpensTheClosedPortWithoutStartingTheUpdate) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  TFMain& m = rig.main();
  child<QPushButton>(m, "BConnect")->click();
  ASSERT_FALSE(rig.line.isOpen());
  QSignalSpy update(child<QPushButton>(m, "Button2"), &QPushButton::clicked);

  QWidget* field = Focus(m, child<fk::PortComboBox>(m, "ComComboBox1"));
  ASSERT_NE(field, nullptr);
  // Ctrl+A selects the name already in the field, so the typed one replaces it instead of being
  // added to it.
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, QStringLiteral("/dev/pts/7"));
  EXPECT_FALSE(rig.line.isOpen()) << "typing alone opens nothing";
  QTest::keyClick(field, Qt::Key_Return);

  EXPECT_TRUE(rig.line.isOpen());
  EXPECT_EQ(rig.line.openedName, QStringLiteral("/dev/pts/7"));
  // The typed name is also taken into the settings, not just used for this connection.
  EXPECT_EQ(m.settings().port, QStringLiteral("/dev/pts/7"));
  EXPECT_EQ(Shown(child<QPushButton>(m, "BConnect")), QStringLiteral("Trennen"));
  EXPECT_TRUE(child<fk::ComLed>(m, "ComLed1")->isLit());
  EXPECT_EQ(update.count(), 0);
  EXPECT_TRUE(rig.dialogs.asked.empty());

  // Another name while open reopens under it, as a choice in the list does.
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, QStringLiteral("ttyS0"));
  // This is the Enter of the number pad, a key code of its own; the first half used Return, so
  // both are covered.
  QTest::keyClick(field, Qt::Key_Enter);
  EXPECT_TRUE(rig.line.isOpen());
  EXPECT_EQ(rig.line.openedName, QStringLiteral("ttyS0"));
  EXPECT_EQ(update.count(), 0);
}

TEST(PortList, showsUsbAdaptersFirstWithWhatTheyAreThenThePortsThenSimAndUsesThePortName) {
  AppRig rig;
  // The plain port is given first and the adapter second, so finding them the other way round in
  // the list shows that the list sorts them.
  rig.line.described = QList<PortEntry>{PortEntry::FromNames({QStringLiteral("ttyS0")}).first(),
                                        Adapter("ttyUSB0", "A50285BI")};
  rig.buildWithSim();
  rig.startToTerminal();
  TFMain& m = rig.main();
  PortComboBox* list = child<fk::PortComboBox>(m, "ComComboBox1");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(0), QStringLiteral("ttyUSB0 - FT232R USB UART, FTDI, SN A50285BI"));
  EXPECT_EQ(list->itemText(1), QStringLiteral("ttyS0"));
  EXPECT_EQ(list->itemText(2), QStringLiteral("SIM"));
  // An entry's text carries the description, while portAt gives the bare name that the port is
  // opened with.
  EXPECT_EQ(list->portAt(0), QStringLiteral("ttyUSB0"));
  EXPECT_EQ(rig.line.openedName, QStringLiteral("ttyUSB0")) << "the adapter, with nothing stored";
  EXPECT_EQ(list->currentText(), QStringLiteral("ttyUSB0")) << "the field shows the name alone";

  // Emitting activated stands for choosing an entry in the list. Going to ttyS0 and back makes the
  // second choice a real change of port.
  emit list->activated(1);
  EXPECT_EQ(rig.line.openedName, QStringLiteral("ttyS0"));
  emit list->activated(0);
  EXPECT_EQ(rig.line.openedName, QStringLiteral("ttyUSB0"));
  // The entry chosen has the long text, yet the field must go back to the bare name.
  EXPECT_EQ(list->currentText(), QStringLiteral("ttyUSB0"));
  EXPECT_EQ(m.settings().port, QStringLiteral("ttyUSB0"));

  // Typing the start of a name may complete it to the entry's whole text; the port is the name.
  child<QPushButton>(m, "BConnect")->click();
  QWidget* field = Focus(m, list);
  ASSERT_NE(field, nullptr);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  // Only the start of the name is typed. Neither these four letters nor the entry's long text may
  // end up as the name that is opened.
  QTest::keyClicks(field, QStringLiteral("ttyU"));
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(rig.line.isOpen());
  EXPECT_EQ(rig.line.openedName, QStringLiteral("ttyUSB0"));
}

TEST(PluggedAdapter, whileThePortIsClosedIsSelectedAndToldAndOpensOnlyOnVerbinden) {
  AppRig rig;
  rig.line.described = QList<PortEntry>{PortEntry::FromNames({QStringLiteral("ttyS0")}).first()};
  rig.build();
  rig.startToTerminal();
  TFMain& m = rig.main();
  child<QPushButton>(m, "BConnect")->click();
  ASSERT_FALSE(rig.line.isOpen());
  // Taken after the port was closed, so any opening caused by the adapter would show as a higher
  // count.
  const int opens = rig.line.opens;

  rig.line.described->append(Adapter("ttyUSB1", "B7"));
  // One polling period is enough for the new entry to be noticed.
  rig.clock.advanceMs(AdapterWatch::kPollMs);
  EXPECT_EQ(child<fk::PortComboBox>(m, "ComComboBox1")->currentIndex(),
            child<fk::PortComboBox>(m, "ComComboBox1")->indexOfPort(QStringLiteral("ttyUSB1")));
  // The fixed index adds to the check above: the adapter was really found, and it stands before
  // ttyS0 although it was appended after it.
  EXPECT_EQ(child<fk::PortComboBox>(m, "ComComboBox1")->currentIndex(), 0);
  EXPECT_EQ(child<fk::PortComboBox>(m, "ComComboBox1")->currentText(), QStringLiteral("ttyUSB1"));
  const QString told = QStringLiteral(
      "USB-Adapter angesteckt / adapter plugged in: ttyUSB1 - FT232R USB UART, FTDI, SN B7 "
      "(\"Verbinden\" öffnet ihn / opens it)");
  // The message is longer than a row of 80 columns and runs on into the next, so only its first 60
  // characters are looked for in one row.
  const int row = RowWith(rig.term(), told.left(60));
  ASSERT_GE(row, 0);
  EXPECT_EQ(rig.term().foregroundAt(row, 0), kGreen);
  EXPECT_EQ(rig.line.opens, opens) << "not opened without the user";
  EXPECT_EQ(Shown(child<QPushButton>(m, "BConnect")), QStringLiteral("Verbinden"));
  EXPECT_EQ(child<fk::ComLed>(m, "ComLed1")->accessibleDescription(),
            QStringLiteral("ttyUSB1 geschlossen"));
  rig.clock.advanceMs(5 * AdapterWatch::kPollMs);
  EXPECT_EQ(RowWith(rig.term(), told.left(60)), row) << "told once";

  child<QPushButton>(m, "BConnect")->click();
  // Only now is the port opened, under the name that plugging in had selected.
  EXPECT_TRUE(rig.line.isOpen());
  EXPECT_EQ(rig.line.openedName, QStringLiteral("ttyUSB1"));

  // While a port is open another adapter changes nothing.
  rig.line.described->append(Adapter("ttyUSB2", "C8"));
  // Three periods give the second adapter time to be noticed, so the missing message is not a
  // matter of looking too early.
  rig.clock.advanceMs(3 * AdapterWatch::kPollMs);
  EXPECT_EQ(rig.line.openedName, QStringLiteral("ttyUSB1"));
  EXPECT_EQ(RowWith(rig.term(), QStringLiteral("ttyUSB2")), -1);

  m.close();
  // The stored value is read after the window has closed. It holds the adapter's name, though that
  // was neither typed nor picked from the list.
  EXPECT_EQ(rig.stored()->value("Setup/ComPort1.Port").toString(), QStringLiteral("ttyUSB1"));
}

}  // namespace
}  // namespace fk::test
