// "Settings..." of the debug window against the simulated board, with the whole window set.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include "AppRig.h"
#include "Recorders.h"
#include "app/WindowSet.h"
#include "core/VirtualClock.h"
#include "debug/DebugSession.h"
#include "debug/ui/Udebug.h"
#include "settings/ParameterTransfer.h"
#include "settings/SettingsTexts.h"
#include "settings/ui/ChannelBars.h"
#include "settings/ui/Ufk_config.h"
#include "sim/SimPortBackend.h"

using namespace fk;
using fk::test::child;

namespace {

// The window set on the simulated board, with its settings and legend in a scratch folder.
class SimWindows : public testing::Test {
 protected:
  SimWindows() {
    windows->FDebug->session().setLegendPath(dir.filePath("legend.txt"));
    settings.setFirstArgument({});
  }
  // Advances virtual time in 10 ms steps until done or limitMs have passed.
  bool runUntil(const std::function<bool()>& done, int limitMs) {
    for (int ms = 0; !done() && ms < limitMs; ms += 10) clock.advanceMs(10);
    return done();
  }

  QTemporaryDir dir;
  VirtualClock clock;
  sim::SimPortBackend board{clock};
  test::ScriptedDialogs dialogs;
  QSettings store{dir.filePath("fk.ini"), QSettings::IniFormat};
  std::unique_ptr<WindowSet> windows =
      std::make_unique<WindowSet>(board, clock, dialogs, store, QStringLiteral("SIM"));
  TFDebug& debug = *windows->FDebug;
  TFFK_Config& settings = *windows->FFK_Config;
};

using SettingsFromDebugWindow = SimWindows;

TEST_F(SettingsFromDebugWindow, opensModallyAsksForTheDisplayModeAndReadsTheCurrentSet) {

  bool inSettings = false;
  test::WhenShown(&debug, [&] {
    ASSERT_TRUE(
        runUntil([&] { return child<QPushButton>(debug, "FK_WriteParam")->isEnabled(); }, 3000));
    ASSERT_TRUE(runUntil([&] { return board.board().lastDisplayMode() == 5; }, 1000));
    test::WhenShown(&settings, [&] {
      inSettings = true;
      EXPECT_TRUE(settings.isModal());
      EXPECT_TRUE(
          runUntil([&] { return child<QTabWidget>(settings, "PageControl1")->isVisible(); }, 1000));
      EXPECT_EQ(child<QLineEdit>(settings, "EName")->text(), QStringLiteral("Sanft"));
      EXPECT_EQ(settings.windowTitle(), QStringLiteral("Parametersatz 3 : Sanft"));
      EXPECT_TRUE(runUntil([&] { return board.board().lastDisplayMode() == 255; }, 1000));
      EXPECT_TRUE(runUntil(
          [&] { return child<fk::ChannelBars>(settings, "RxChannels")->position(4) == -100; },
          1000));
      // Reading stops the tick around the request; it runs again afterwards.
      child<QPushButton>(settings, "FK_ReadParam")->click();
      EXPECT_TRUE(debug.session().ticking());
      clock.advanceMs(1500);
      EXPECT_TRUE(dialogs.asked.empty());
      child<QPushButton>(settings, "BOk")->click();
    });
    child<QPushButton>(debug, "FK_WriteParam")->click();
    EXPECT_FALSE(settings.isVisible());
    EXPECT_FALSE(settings.transfer().pageVisible());
    EXPECT_TRUE(runUntil([&] { return board.board().lastDisplayMode() == 5; }, 1000));
    child<QPushButton>(debug, "BitBtn4")->click();
  });
  windows->FMain->show();
  test::Pump();
  test::DropPendingWatchers();
  EXPECT_TRUE(inSettings);
  windows.reset();
}

// The adapter pulled while the settings window reads or writes a set: one box naming the
// loss, no set taken for read or written, the page usable, and once the adapter is back
// (the main window reopens the port) the next read works.
struct LossCase {
  const char* name;
  bool write;
  bool beforeTheClick;  // pulled while editing; else with the request frame itself
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class PortLostInSettings : public SimWindows, public testing::WithParamInterface<LossCase> {};

TEST_P(PortLostInSettings, isToldOnceWithTheReasonAndTheNextReadWorks) {
  const LossCase& c = GetParam();
  const sim::ParameterSet boardSet3 = board.board().parameterSet(3);

  bool ran = false;
  test::WhenShown(&debug, [&] {
    ASSERT_TRUE(
        runUntil([&] { return child<QPushButton>(debug, "FK_WriteParam")->isEnabled(); }, 3000));
    test::WhenShown(&settings, [&] {
      ran = true;
      ASSERT_TRUE(
          runUntil([&] { return child<QTabWidget>(settings, "PageControl1")->isVisible(); }, 1000));
      ASSERT_EQ(child<QLineEdit>(settings, "EName")->text(), QStringLiteral("Sanft"));
      child<QLineEdit>(settings, "EName")->setText(QStringLiteral("Neu"));
      if (c.write) child<QSpinBox>(settings, "SE_ParamSet")->setValue(3);
      else child<QSpinBox>(settings, "SE_ParamSet")->setValue(2);
      if (c.beforeTheClick) {
        board.board().knobs().loseAfterBytes = board.bytesWritten() + 1;  // the next poll
        ASSERT_TRUE(runUntil([&] { return !windows->port.isOpen(); }, 1000));
        clock.advanceMs(2000);  // the adapter stays away
        ASSERT_FALSE(windows->port.isOpen());
      } else {
        board.board().knobs().loseAfterBytes = board.bytesWritten() + 1;  // the request
      }
      board.board().clearLogs();
      // A read over the unwritten name asks first; "Verwerfen" lets it go out.
      if (!c.write) dialogs.picks.push_back(0);
      (c.write ? child<QPushButton>(settings, "FK_WriteParam")
               : child<QPushButton>(settings, "FK_ReadParam"))
          ->click();
      clock.advanceMs(1500);

      const std::size_t asks = c.write ? 1u : 2u;
      ASSERT_EQ(dialogs.asked.size(), asks);
      if (!c.write) {
        EXPECT_EQ(dialogs.asked[0].text, texts::settings::DiscardQuestion());
      }
      EXPECT_EQ(dialogs.asked.back().caption, QStringLiteral("FEHLER"));
      EXPECT_EQ(dialogs.asked.back().text,
                QStringLiteral("Schnittstelle verloren / port lost: Das Gerät wurde entfernt / "
                               "the device was removed"));
      EXPECT_TRUE(child<QTabWidget>(settings, "PageControl1")->isVisible());
      EXPECT_TRUE(child<QTabWidget>(settings, "PageControl1")->isEnabled());
      EXPECT_EQ(child<QLineEdit>(settings, "EName")->text(),
                QStringLiteral("Neu"));  // nothing was read over it
      EXPECT_EQ(child<QSpinBox>(settings, "SE_ParamSet")->value(), c.write ? 3 : 2);
      EXPECT_TRUE(settings.windowTitle().startsWith(QLatin1Char('*')));  // still unwritten
      if (c.write) {
        // The set the board holds is read first, for the history: no answer, nothing written.
        EXPECT_EQ(
            child<QLabel>(settings, "LStatus")->text(),
            QStringLiteral(
                "FEHLER: Parametersatz 3 nicht gelesen, nichts geschrieben / not read, nothing written"));
        EXPECT_EQ(board.board().parameterSet(3), boardSet3);
      }
      if (c.beforeTheClick) {
        EXPECT_EQ(board.board().inputLog(), std::string());  // nothing went out
        EXPECT_EQ(board.board().parameterSet(3), boardSet3);
      }

      // The adapter is back: the main window reopens the port, and a read shows set 2.
      board.board().knobs().loseAfterBytes = -1;
      ASSERT_TRUE(runUntil([&] { return windows->port.isOpen(); }, 2000));
      child<QSpinBox>(settings, "SE_ParamSet")->setValue(2);
      dialogs.picks.push_back(0);  // the name is still unwritten
      child<QPushButton>(settings, "FK_ReadParam")->click();
      EXPECT_TRUE(runUntil(
          [&] { return child<QLineEdit>(settings, "EName")->text() == QStringLiteral("Standard"); },
          1000));
      clock.advanceMs(1500);
      EXPECT_EQ(dialogs.asked.size(), asks + 1);
      EXPECT_TRUE(child<QTabWidget>(settings, "PageControl1")->isEnabled());
      child<QPushButton>(settings, "BOk")->click();
    });
    child<QPushButton>(debug, "FK_WriteParam")->click();
    child<QPushButton>(debug, "BitBtn4")->click();
  });
  windows->FMain->show();
  test::Pump();
  test::DropPendingWatchers();
  EXPECT_TRUE(ran);
  windows.reset();
}

INSTANTIATE_TEST_SUITE_P(Transfers, PortLostInSettings,
                         testing::Values(LossCase{"readRequestLost", false, false},
                                         LossCase{"readAfterTheLoss", false, true},
                                         LossCase{"writeFrameLost", true, false},
                                         LossCase{"writeAfterTheLoss", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
