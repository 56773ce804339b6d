// A port that cannot be opened, and the port LED.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "AppRig.h"
#include "app/ComLed.h"
#include "link/BoardPort.h"
#include "link/PortReconnect.h"
#include "link/SerialPortBackend.h"

namespace fk::test {
namespace {

const QColor kLightRed(255, 80, 80);
const QColor kGreen(0, 255, 0);

TEST(PortFailure, firstShow_reportsInRedWithReasonThenBannerAndDebugBoxInsteadOfWindow) {
  AppRig rig;
  rig.line.failOpen = true;
  rig.build();
  bool shown = false;
  rig.start([&] {
    shown = true;
    child<QPushButton>(rig.debug(), "BitBtn4")->click();
  });
  DropPendingWatchers();

  EXPECT_FALSE(shown);
  TerminalPane& t = rig.term();
  EXPECT_TRUE(t.rowText(0).isEmpty());
  EXPECT_EQ(t.rowText(1), QStringLiteral("FEHLER: Konnte COM-Port nicht öffnen !"));
  EXPECT_EQ(t.foregroundAt(1, 0), kLightRed);
  EXPECT_EQ(t.rowText(2), QStringLiteral("no such port"));
  EXPECT_EQ(t.foregroundAt(2, 0), kLightRed);
  EXPECT_EQ(t.rowText(3), QStringLiteral("---== www.flugkreisel-tool.example ==---"));
  EXPECT_EQ(t.foregroundAt(3, 0), kGreen);

  // "Debug..." tried again and its error went to the error box.
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].icon, DlgIcon::Error);
  EXPECT_EQ(rig.dialogs.asked[0].text, QStringLiteral("no such port"));
  EXPECT_EQ(rig.line.opens, 2);
  EXPECT_TRUE(rig.main().isVisible());
  EXPECT_FALSE(child<fk::ComLed>(rig.main(), "ComLed1")->isLit());
}

struct OpenAttempt {
  const char* name;
  std::function<void(TFMain&)> press;
};
// Test output names the case, not its bytes.
inline void PrintTo(const OpenAttempt& c, std::ostream* os) { *os << c.name; }

class LaterOpenFailure : public ::testing::TestWithParam<OpenAttempt> {};

TEST_P(LaterOpenFailure, showsTheReasonInTheErrorBoxAndOpensNoWindow) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  rig.windows->port.close();
  rig.line.failOpen = true;
  bool shown = false;
  WhenShown(&rig.debug(), [&] {
    shown = true;
    child<QPushButton>(rig.debug(), "BitBtn4")->click();
  });
  GetParam().press(rig.main());
  Pump();
  DropPendingWatchers();

  EXPECT_FALSE(shown);
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].text, QStringLiteral("no such port"));
  EXPECT_EQ(rig.dialogs.asked[0].icon, DlgIcon::Error);
  EXPECT_EQ(rig.term().rowText(0), QStringLiteral("Debug-Mode aus."));  // nothing else happened
}

INSTANTIATE_TEST_SUITE_P(Controls, LaterOpenFailure,
                         ::testing::Values(OpenAttempt{"Debug",
                                                       [](TFMain& m) {
                                                         child<QPushButton>(m, "BDebug")->click();
                                                       }},
                                           OpenAttempt{"Led", [](TFMain& m) { m.ComLed1Click(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PortFailure, missingSystemPort_namesTheSystemsReason) {
  AppRig rig;
  SerialPortBackend serial;
  FakePort simulated;
  simulated.names = {QStringLiteral("SIM")};
  rig.build(serial, QStringLiteral("ttyFK_missing"),
            [&](BoardConnection& c) { c.addLine(simulated); });
  rig.start([&] { child<QPushButton>(rig.debug(), "BitBtn4")->click(); });
  DropPendingWatchers();

  EXPECT_EQ(rig.term().rowText(1), QStringLiteral("FEHLER: Konnte COM-Port nicht öffnen !"));
  EXPECT_TRUE(rig.term().rowText(2).startsWith(QStringLiteral("ttyFK_missing nicht gefunden")))
      << rig.term().rowText(2).toStdString();
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_TRUE(rig.dialogs.asked[0].text.contains(QStringLiteral("ttyFK_missing")));
  rig.windows.reset();  // before the port it runs on
}

TEST(PortLed, showsOpenStateTogglesOnClickAndIgnoresClicksInRawMode) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  ComLed* led = child<fk::ComLed>(rig.main(), "ComLed1");
  ASSERT_TRUE(led->isLit());

  QTest::mouseClick(led, Qt::LeftButton);
  EXPECT_FALSE(rig.line.isOpen());
  EXPECT_FALSE(led->isLit());
  QTest::mouseClick(led, Qt::LeftButton);
  EXPECT_TRUE(rig.line.isOpen());
  EXPECT_TRUE(led->isLit());

  // A bootloader connection has detached both links.
  rig.windows->port.attachReceiver(false);
  rig.windows->port.attachTerminal(false);
  QTest::mouseClick(led, Qt::LeftButton);
  EXPECT_TRUE(rig.line.isOpen());
  EXPECT_TRUE(rig.dialogs.asked.empty());

  rig.line.failWritesAfter = 0;  // the port closes itself on a failed write
  const std::uint8_t byte = 'x';
  rig.windows->port.WriteToBoard(&byte, 1);
  EXPECT_FALSE(led->isLit());
}

}  // namespace
}  // namespace fk::test

namespace fk::test {
namespace {

// The adapter is pulled while the terminal has the port: the terminal says so in light red,
// with the system's reason, and the LED goes out.
TEST(PortFailure, portGoneAwayIsToldInTheTerminalAndTheLedGoesOut) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  ASSERT_TRUE(child<fk::ComLed>(rig.main(), "ComLed1")->isLit());

  rig.line.close();
  emit rig.line.closedByError(QStringLiteral("Input/output error"));
  QCoreApplication::processEvents();

  TerminalPane& t = rig.term();
  int row = -1;
  for (int r = 0; r < 25 && row < 0; ++r)
    if (t.rowText(r).startsWith(QStringLiteral("Schnittstelle verloren"))) row = r;
  ASSERT_GE(row, 0);
  EXPECT_EQ(t.rowText(row),
            QStringLiteral("Schnittstelle verloren / port lost: Input/output error"));
  EXPECT_EQ(t.foregroundAt(row, 0), kLightRed);
  EXPECT_FALSE(child<fk::ComLed>(rig.main(), "ComLed1")->isLit());
  EXPECT_TRUE(rig.dialogs.asked.empty());
}

int FindRow(TerminalPane& t, const QString& start) {
  for (int r = 0; r < 25; ++r)
    if (t.rowText(r).startsWith(start)) return r;
  return -1;
}

// The adapter comes back under its name: the port reopens by itself, the LED lights and the
// terminal says so in green. Closed by the user, it stays closed.
TEST(PortFailure, aPulledAdapterThatComesBackIsReopenedButAClosedPortStaysClosed) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  ComLed* led = child<fk::ComLed>(rig.main(), "ComLed1");
  const QString name = rig.windows->port.portName();

  rig.line.unplug();
  QCoreApplication::processEvents();
  rig.clock.advanceMs(5000);
  EXPECT_FALSE(led->isLit());
  EXPECT_EQ(FindRow(rig.term(), QStringLiteral("Schnittstelle wieder")), -1);

  rig.line.plug();
  rig.clock.advanceMs(PortReconnect::kPollMs);
  QCoreApplication::processEvents();
  EXPECT_TRUE(rig.line.isOpen());
  EXPECT_EQ(rig.line.openedName, name);
  EXPECT_TRUE(led->isLit());
  const int row = FindRow(rig.term(), QStringLiteral("Schnittstelle wieder"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(rig.term().rowText(row),
            QStringLiteral("Schnittstelle wieder geöffnet / port reopened: ") + name);
  EXPECT_EQ(rig.term().foregroundAt(row, 0), kGreen);
  EXPECT_TRUE(rig.dialogs.asked.empty());

  // Lost again, then closed on purpose before it came back (the LED opens it once, the user
  // closes it): no later look opens it.
  rig.line.unplug();
  rig.line.plug();
  QTest::mouseClick(led, Qt::LeftButton);
  ASSERT_TRUE(rig.line.isOpen());
  QTest::mouseClick(led, Qt::LeftButton);
  ASSERT_FALSE(rig.line.isOpen());
  const int opens = rig.line.opens;
  rig.clock.advanceMs(5000);
  EXPECT_FALSE(rig.line.isOpen());
  EXPECT_EQ(rig.line.opens, opens);
  EXPECT_FALSE(led->isLit());
}

}  // namespace
}  // namespace fk::test
