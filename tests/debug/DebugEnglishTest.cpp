// The debug session's texts with the English translation installed.
#include <gtest/gtest.h>

#include "DebugRig.h"
#include "InLanguage.h"

using namespace fk;
using fk::test::DebugRig;
using fk::test::InLanguage;

// Each scenario builds its own rig, drives the session to the state that produces a text, and
// compares the exact string in the display, the status line or a recorded dialog. The InLanguage
// object is declared before the rigs and lives to the end of the test, so the texts are made while
// the translation is installed. The second test lets that object go first and expects the German
// wording.
TEST(DebugEnglish, statusDisplayWarningAndMotorQuestionSpeakEnglish) {
  InLanguage english(Language::English);
  DebugRig r;
  r.port.close();
  r.session.windowShown();
  EXPECT_EQ(r.session.display().line(2), QStringLiteral(" no display data    "));
  EXPECT_EQ(r.session.statusText(), QStringLiteral("ttyUSB0: connecting... · 0 records/s"));
  r.clock.advanceMs(2050);
  EXPECT_EQ(r.session.statusText(), QStringLiteral("ttyUSB0: no answer · 0 records/s"));

  r.reply('G');
  r.reply('V', {0, 74, 6});
  r.session.windowClosing();
  r.session.windowClosed(false);
  EXPECT_EQ(r.session.display().line(2), QStringLiteral("   No connection    "));

  DebugRig halted;
  halted.session.windowShown();
  halted.tick();
  halted.reply('G');
  halted.tick();
  halted.reply('V', {1, 5, 5});
  EXPECT_EQ(halted.session.statusText(),
            QStringLiteral("ttyUSB0: halted · Steuer-Kern V1.05 not compatible"));
  ASSERT_FALSE(halted.dialogs.asked.empty());
  EXPECT_EQ(halted.dialogs.asked.back().caption, QStringLiteral("WARNING"));
  EXPECT_EQ(halted.dialogs.asked.back().text,
            QStringLiteral(
                "Steuer-Kern V1.05 is NOT compatible with Flugkreisel-Tool! (PC:6 != uC:5)"));

  DebugRig motors;
  motors.showAndConnect();
  // The answer is queued before the call because setMotorTestOn asks and returns within it; "No"
  // makes it return false.
  motors.dialogs.answers = {DlgAnswer::No};
  EXPECT_FALSE(motors.session.setMotorTestOn(true));
  ASSERT_EQ(motors.dialogs.asked.size(), 1u);
  EXPECT_EQ(motors.dialogs.asked[0].text,
            QStringLiteral("Propellers removed? The motors will start spinning."));
}

// The inner block has already destroyed the translation when the rig is built, so a translation
// left installed would show up here as an English question.
TEST(DebugEnglish, germanAgainOnceEnglishIsRemoved) {
  { InLanguage english(Language::English); }
  DebugRig r;
  r.showAndConnect();
  r.dialogs.answers = {DlgAnswer::No};
  r.session.setMotorTestOn(true);
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(
      r.dialogs.asked[0].text,
      QStringLiteral(
          "Propeller entfernt? Die Motoren laufen gleich an.\nPropellers removed? Motors will spin."));
}
