// "Settings..." of the debug window against the simulated board, with the whole window set.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include "Recorders.h"
#include "app/WindowSet.h"
#include "debug/DebugSession.h"
#include "debug/Udebug.h"
#include "link/VirtualClock.h"
#include "settings/ChannelBars.h"
#include "settings/ParameterTransfer.h"
#include "settings/Ufk_config.h"
#include "sim/SimPortBackend.h"
#include "AppRig.h"

using namespace fk;

namespace {

TEST(SettingsFromDebugWindow, opensModallyAsksForTheDisplayModeAndReadsTheCurrentSet) {
  QTemporaryDir dir;
  VirtualClock clock;
  sim::SimPortBackend board{clock};
  test::ScriptedDialogs dialogs;
  QSettings store{dir.filePath("fk.ini"), QSettings::IniFormat};
  // The window set is given the board, clock, dialogs and store, which are therefore declared
  // before it and stay alive until it is reset at the end.
  auto windows = std::make_unique<WindowSet>(board, clock, dialogs, store, QStringLiteral("SIM"));
  windows->FDebug->session().setLegendPath(dir.filePath("legend.txt"));
  TFDebug& debug = *windows->FDebug;
  TFFK_Config& settings = *windows->FFK_Config;
  settings.setFirstArgument({});
  // Advances virtual time in steps of 10 ms until the condition holds or the limit is reached. The
  // final done() also counts a condition that came true in the last step.
  auto runUntil = [&](const std::function<bool()>& done, int limitMs) {
    for (int ms = 0; !done() && ms < limitMs; ms += 10) clock.advanceMs(10);
    return done();
  };

  // The checks below sit in callbacks. If the settings window never opened they would not run and
  // nothing would fail, so the flag is checked at the end.
  bool inSettings = false;
  test::WhenShown(&debug, [&] {
    ASSERT_TRUE(runUntil([&] { return debug.FK_WriteParam->isEnabled(); }, 3000));
    ASSERT_TRUE(runUntil([&] { return board.board().lastDisplayMode() == 5; }, 1000));
    // The callback must be in place before the button is clicked, because the click opens a modal
    // window and does not return until that window is closed.
    test::WhenShown(&settings, [&] {
      inSettings = true;
      EXPECT_TRUE(settings.isModal());
      EXPECT_TRUE(runUntil([&] { return settings.PageControl1->isVisible(); }, 1000));
      EXPECT_EQ(settings.EName->text(), QStringLiteral("Sanft"));
      EXPECT_EQ(settings.windowTitle(), QStringLiteral("Parametersatz 3 : Sanft"));
      // Mode 255 makes the board send the receiver channels along with the display lines, which
      // the bar check after it depends on. Mode 5 returns once the window is closed.
      EXPECT_TRUE(runUntil([&] { return board.board().lastDisplayMode() == 255; }, 1000));
      EXPECT_TRUE(runUntil([&] { return settings.RxChannels->position(4) == -100; }, 1000));
      // Reading stops the tick around the request; it runs again afterwards.
      settings.FK_ReadParam->click();
      EXPECT_TRUE(debug.session().timerActive());
      // Goes past the one-second timeout of the read, so a reply that failed to arrive would have
      // raised a box by now.
      clock.advanceMs(1500);
      EXPECT_TRUE(dialogs.asked.empty());
      settings.BOk->click();
    });
    debug.FK_WriteParam->click();
    EXPECT_FALSE(settings.isVisible());
    EXPECT_FALSE(settings.transfer().pageVisible());
    EXPECT_TRUE(runUntil([&] { return board.board().lastDisplayMode() == 5; }, 1000));
    debug.BitBtn4->click();
  });
  windows->FMain->show();
  test::Pump();
  test::DropPendingWatchers();
  EXPECT_TRUE(inSettings);
  windows.reset();
}

}  // namespace
