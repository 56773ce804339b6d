// The status line and the motor test's question, in virtual time.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DebugRig.h"
#include "debug/DebugTexts.h"

using namespace fk;
using fk::test::DebugRig;

namespace {
// Runs ms of ticks with a board that answers every debug request with a record; returns
// what was sent.
std::vector<fk::test::SentFrame> AnsweringBoard(DebugRig& r, int ms) {
  std::vector<fk::test::SentFrame> sent;
  // The clock moves one tick at a time so that a request is answered before the next tick runs.
  // One jump over the whole of ms would let the session see a silent board until the end.
  for (int t = 0; t < ms; t += DebugSession::kTickMs) {
    r.clock.advanceMs(DebugSession::kTickMs);
    for (auto& f : r.take()) {
      // 66 bytes make a full record: two leading bytes and 32 channels of two bytes. The command
      // is read before the frame is moved into the result on the next line.
      if (f.command == 'c') r.reply('D', std::vector<std::uint8_t>(66, 0));
      sent.push_back(std::move(f));
    }
  }
  return sent;
}
}  // namespace

TEST(DebugStatus, statesAsTheLinkGoesFromClosedToSilent) {
  DebugRig r;
  r.port.close();
  r.session.windowShown();  // opens the port
  EXPECT_EQ(r.session.statusText(), QStringLiteral("ttyUSB0: verbinde... · 0 Datensätze/s"));
  // Brackets the limit for a first answer: at 1950 ms the link is still connecting, and 100 ms
  // later, at 2050 ms, it counts as unanswered.
  r.clock.advanceMs(1950);
  EXPECT_EQ(r.session.linkState(), LinkStatus::State::Connecting);
  r.clock.advanceMs(100);  // no board behind the port
  EXPECT_EQ(r.session.statusText(), QStringLiteral("ttyUSB0: keine Antwort · 0 Datensätze/s"));

  r.reply('G');
  // The first two payload bytes are the version shown in the status text: 0 and 74 become V0.74.
  r.reply('V', {0, 74, 6});
  AnsweringBoard(r, 3000);
  EXPECT_EQ(r.session.statusText(),
            QStringLiteral("ttyUSB0: verbunden · 10 Datensätze/s · Steuer-Kern V0.74"));
  EXPECT_FALSE(r.session.valuesStale());
  // Brackets the limit for silence on a working link: 900 ms without a record is tolerated, 1100
  // ms is not.
  r.clock.advanceMs(900);
  EXPECT_EQ(r.session.linkState(), LinkStatus::State::Connected);
  r.clock.advanceMs(200);
  EXPECT_EQ(r.session.linkState(), LinkStatus::State::NoAnswer);
  EXPECT_TRUE(r.session.valuesStale());
  r.clock.advanceMs(6000);  // the watchdog has fired: still silent, the version kept
  EXPECT_EQ(r.session.statusText(),
            QStringLiteral("ttyUSB0: keine Antwort · 0 Datensätze/s · Steuer-Kern V0.74"));
  // A closed port drops the rate from the text but keeps the version last reported.
  r.port.close();
  EXPECT_EQ(r.session.statusText(), QStringLiteral("ttyUSB0: getrennt · Steuer-Kern V0.74"));
}

TEST(DebugStatus, recordsPerSecondFollowTheDebugInterval) {
  struct Case {
    int intervalMs;
    int perSecond;
  };
  // The expected rates are not simply 1000 / interval: 50 ms gives 10 and not 20, and 150 ms gives
  // 3, fewer than the 5 at 200 ms. Keep them as a table instead of computing them.
  for (const Case c : {Case{50, 10}, Case{100, 10}, Case{150, 3}, Case{200, 5}, Case{1000, 1}}) {
    SCOPED_TRACE(c.intervalMs);
    DebugRig r;
    r.session.setDebugInterval(c.intervalMs);
    r.showAndConnect();
    AnsweringBoard(r, 4000);
    EXPECT_EQ(
        r.session.statusText(),
        QStringLiteral("ttyUSB0: verbunden · %1 Datensätze/s · Steuer-Kern V0.99").arg(c.perSecond));
  }
}

TEST(DebugStatus, motorTestPausesTheValuesAndAnIncompatibleBoardHalts) {
  DebugRig r;
  r.showAndConnect();
  ASSERT_TRUE(r.armMotorTest());
  EXPECT_EQ(r.session.statusText(),
            QStringLiteral("ttyUSB0: Werte pausiert (Motortest) · Steuer-Kern V0.99"));
  r.session.setMotorTestOn(false);
  r.reply('G');
  AnsweringBoard(r, 2000);
  EXPECT_EQ(r.session.linkState(), LinkStatus::State::Connected);

  // The handshake is played by hand here because showAndConnect ends with the compatible V0.99.
  // Payload 1, 5 is shown as V1.05, the minor number padded to two digits.
  DebugRig halted;
  halted.session.windowShown();
  halted.tick();
  halted.reply('G');
  halted.tick();
  halted.reply('V', {1, 5, 5});
  EXPECT_EQ(halted.session.statusText(),
            QStringLiteral("ttyUSB0: angehalten · Steuer-Kern V1.05 nicht kompatibel"));
  EXPECT_FALSE(halted.armMotorTest()) << "a halted link drives no motors";
}

TEST(MotorTestQuestion, askedOnceAShowAndNothingSpinsBeforeYes) {
  QTemporaryDir dir;
  DebugRig r(dir.filePath("legend.txt"));
  EXPECT_FALSE(r.armMotorTest()) << "not while the window is closed";
  EXPECT_TRUE(r.dialogs.asked.empty());

  r.showAndConnect();
  // The answer is queued first because setMotorTestOn asks and comes back with the result;
  // whileOpen runs between the question and its answer.
  r.dialogs.answers = {DlgAnswer::Yes};
  std::vector<fk::test::SentFrame> whileAsked;
  r.dialogs.whileOpen = [&](const auto&) {
    r.session.setMotor(MotorTest::Front, 200);  // ignored: the test is not on yet
    whileAsked = AnsweringBoard(r, 1000);
  };
  ASSERT_TRUE(r.session.setMotorTestOn(true));
  r.dialogs.whileOpen = nullptr;
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].buttons, DlgButtons::YesNoDefaultNo);
  EXPECT_EQ(r.dialogs.asked[0].text, texts::debug::MotorQuestion());
  int motorFrames = 0;
  for (const auto& f : whileAsked)
    if (f.command == 't') {
      ++motorFrames;
      EXPECT_EQ(f.payload, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
    }
  // One motor frame per 500 ms: the 1000 ms under the open question give two, both all zeros.
  EXPECT_EQ(motorFrames, 2);
  EXPECT_EQ(r.session.motorTest().motor(MotorTest::Front), 0);

  r.session.setMotorTestOn(false);
  EXPECT_TRUE(r.armMotorTest());
  EXPECT_EQ(r.dialogs.asked.size(), 1u) << "once a show";
  // A close takes both calls in this order. It ends the show, and with it the validity of the
  // earlier Yes.
  r.session.windowClosing();
  r.session.windowClosed(false);
  r.session.windowShown();
  r.dialogs.answers = {DlgAnswer::No};
  EXPECT_FALSE(r.session.setMotorTestOn(true));
  EXPECT_EQ(r.dialogs.asked.size(), 2u) << "asked again after the window was shown again";
  EXPECT_EQ(r.dialogs.asked.back().text, texts::debug::MotorQuestion());
}

TEST(MotorTestQuestion, aYesAfterTheWindowClosedUnderTheQuestionSwitchesNothingOn) {
  QTemporaryDir dir;
  DebugRig r(dir.filePath("legend.txt"));
  r.showAndConnect();
  r.dialogs.answers = {DlgAnswer::Yes};
  r.dialogs.whileOpen = [&](const auto&) {
    r.session.windowClosing();
    r.session.windowClosed(false);
  };
  EXPECT_FALSE(r.session.setMotorTestOn(true));
  EXPECT_FALSE(r.session.motorTest().on());
  r.dialogs.whileOpen = nullptr;
  r.take();
  r.session.windowShown();
  r.dialogs.answers = {DlgAnswer::Yes};
  // The harder half: when the Yes arrives the window is visible again, so checking for a shown
  // window would accept it. The answer counts only for the show in which it was asked.
  r.dialogs.whileOpen = [&](const auto&) {
    r.session.windowClosing();
    r.session.windowClosed(false);
    r.session.windowShown();  // shown again while the old question is still open
  };
  EXPECT_FALSE(r.session.setMotorTestOn(true));
}
