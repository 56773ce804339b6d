// Display lines from the board, the keys towards it, and the motor sliders.
#include <gtest/gtest.h>

#include "DebugRig.h"

using namespace fk;
using fk::test::DebugRig;

namespace {
// Pads head with blanks to the 20 bytes of a display line, so Line({'x'}) is an x and 19 blanks. A
// head longer than 20 would be cut, which is why the overlong case appends its extra byte
// afterwards.
std::vector<std::uint8_t> Line(std::initializer_list<std::uint8_t> head) {
  std::vector<std::uint8_t> p(head);
  p.resize(20, ' ');
  return p;
}
}  // namespace

TEST(RemoteDisplay, boardCharactersAreTranslatedToTheCodePage) {
  struct Case {
    std::uint8_t board;
    char16_t shown;
  };
  const Case cases[] = {{0xDF, u'°'}, {0xE1, u'ä'}, {0xE2, u'ß'}, {0xEF, u'ö'},
                        {0xF5, u'ü'}, {0xE4, u'ä'},  // already the code page's a umlaut
                        {0x41, u'A'}, {0x80, u'€'}, {0x7E, u'~'}, {0x00, u'\0'}};
  for (const auto& c : cases) {
    // Only the first byte is set and the rest stay zero. The length check below therefore also
    // shows that zero bytes count as characters and do not end the line.
    RxPayload p{};
    p[0] = c.board;
    RemoteDisplay d;
    d.HandleDisplayLine(0, p);
    EXPECT_EQ(d.line(0).at(0), QChar(c.shown)) << int(c.board);
    EXPECT_EQ(d.line(0).size(), 20);
  }
}

TEST(RemoteDisplay, lineRepliesFillTheirLines) {
  DebugRig r;
  r.showAndConnect();
  r.reply('2', Line({0x54, 0x65, 0x6D, 0x70, 0x3A, 0x32, 0x33, 0xDF, 0x43}));
  EXPECT_EQ(r.session.display().line(2), QStringLiteral("Temp:23°C           "));
  r.reply('0', Line({0xE1, 0xEF, 0xF5, 0xE2}));
  EXPECT_EQ(r.session.display().line(0), QStringLiteral("äöüß                "));
  r.reply('3', Line({'x'}));
  EXPECT_EQ(r.session.display().line(3), QStringLiteral("x                   "));
  EXPECT_EQ(r.session.display().line(1), QString());
  // Frames carry 21 bytes (7 groups); only the first 20 are the line.
  std::vector<std::uint8_t> longer = Line({'L'});
  // This is byte 21, and the '!' must not show up in the stored line.
  longer.push_back('!');
  r.reply('1', longer);
  EXPECT_EQ(r.session.display().line(1), QStringLiteral("L                   "));
}

TEST(RemoteDisplay, showSetsTheNoDataScreen) {
  DebugRig r;
  r.session.windowShown();
  EXPECT_EQ(r.session.display().line(0), QStringLiteral("--= Flugkreisel  =--"));
  EXPECT_EQ(r.session.display().line(1), QString());
  EXPECT_EQ(r.session.display().line(2), QStringLiteral(" keine Displaydaten "));
  EXPECT_EQ(r.session.display().line(3), QString());
}

TEST(RemoteDisplayKeys, keysDoNothingBeforeTheBoardAnswers) {
  DebugRig r;
  r.session.windowShown();
  r.tick();
  r.session.pressKey(1);
  // Once the board has answered, pressKey runs a tick at once. Before that it must send nothing,
  // leave the tick count at 1 and not even mark the key as pressed.
  EXPECT_TRUE(r.take().empty());
  EXPECT_EQ(r.session.TickCount(), 1u);
  EXPECT_FALSE(r.session.display().keyPressed(1));
}

TEST(RemoteDisplayKeys, keyIsReportedWhileHeldUpToTheNextDisplayRequestAndAClickInThatRequest) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "clicked");
    DebugRig r;
    r.showAndConnect();
    while (r.session.TickCount() < 6) r.tick();  // tick 6 sent a display request
    // Key n is bit 1 << n in payload byte 2, so key 2 appears as 4. Press and release each run a
    // tick, so the loop below has one tick less to cover after a click.
    r.session.pressKey(2);                       // runs tick 7 at once
    if (!held) r.session.releaseKey(2);          // and tick 8
    std::vector<std::pair<char, std::uint8_t>> keyBytes;
    while (r.session.TickCount() < 15) r.clock.advanceMs(50);
    for (auto& f : r.take())
      if (f.command == 'c' || f.command == 'h' || f.command == 'k')
        keyBytes.push_back({f.command, f.payload[2]});
    // 7 bus poll, 8 c, 9 k, 10 c, 11 k, 12 c+h (the last to carry it), 13 k, 14 c, 15 k;
    // the click no debug request saw reaches the board in the display request.
    const std::uint8_t bit = held ? 4 : 0;
    // The click is already released when tick 8 builds its debug request, so every c carries 0 and
    // only the h at tick 12 carries 4. A held key is in each c up to tick 12, but no longer in the
    // one at tick 14, although nobody released it.
    const std::vector<std::pair<char, std::uint8_t>> expected = {{'k', 0},   {'c', bit}, {'k', 0},
                                                                 {'c', bit}, {'k', 0},   {'c', bit},
                                                                 {'h', 4},   {'k', 0},   {'c', 0},
                                                                 {'k', 0}};
    EXPECT_EQ(keyBytes, expected);
  }
}

TEST(RemoteDisplayKeys, releaseEndsTheReportAtOnceEvenWithALongDisplayInterval) {
  DebugRig r;
  r.session.setDisplayInterval(2000);  // a display request every 40 ticks
  r.showAndConnect();
  while (r.session.TickCount() < 5) r.tick();
  // One tick is 50 ms, so the key is down for ticks 6 to 10 and the release itself runs tick 11.
  r.session.pressKey(0);  // tick 6 sends a debug request
  r.clock.advanceMs(4 * 50);
  r.session.releaseKey(0);  // tick 11
  std::string bits;
  for (const auto& f : r.take())
    if (f.command == 'c') bits += char('0' + (f.payload[2] & 1));
  EXPECT_EQ(bits, "111");      // ticks 6, 8, 10
  r.clock.advanceMs(29 * 50);  // to tick 40, the display request
  bits.clear();
  for (const auto& f : r.take())
    if (f.command == 'c' || f.command == 'h')
      bits += std::string(1, f.command) + char('0' + (f.payload[2] & 1));
  // Debug requests have already reported this key, so the display request must not bring it up
  // again after the release. The command letters in the string contain no '1', so a hit can only
  // be a key bit.
  EXPECT_EQ(bits.find('1'), std::string::npos) << bits;
  EXPECT_NE(bits.find('h'), std::string::npos) << "the display request came";
}

TEST(RemoteDisplayKeys, oneClickIsOnePressForTheBoard) {
  // The board acts when a key bit appears: the bit must not vanish and come back.
  DebugRig r;
  r.showAndConnect();
  for (int phase = 0; phase < 6; ++phase) {
    r.clock.advanceMs(50 * (phase + 1));  // every phase of the schedule
    // Drops the frames sent before the click, so that bits starts with the click's own ticks.
    r.take();
    r.session.pressKey(1);
    r.session.releaseKey(1);
    r.clock.advanceMs(600);
    std::string bits;
    for (auto& f : r.take())
      if (f.command == 'c' || f.command == 'h') bits += (f.payload[2] & 2) ? '1' : '0';
    // One unbroken run of the bit.
    const std::size_t first = bits.find('1');
    ASSERT_NE(first, std::string::npos) << bits;
    // Looks for the first 0 after the run of ones and then for a later 1. With "0110" first is 1,
    // after is 3 and nothing follows, which passes; "01010" fails. A run that lasts to the end of
    // the string passes too.
    const std::size_t after = bits.find('0', first);
    EXPECT_TRUE(after == std::string::npos || bits.find('1', after) == std::string::npos) << bits;
  }
}

TEST(RemoteDisplayKeys, shortClickReachesTheBoardOnlyInTheNextDisplayRequest) {
  DebugRig r;
  // 1000 ms is 20 ticks, which keeps debug requests out of ticks 7 to 12, where they could report
  // the keys first.
  r.session.setDebugInterval(1000);  // no debug request in between
  r.showAndConnect();
  while (r.session.TickCount() < 6) r.tick();
  r.session.pressKey(3);          // tick 7
  r.session.releaseKey(3);        // tick 8
  r.session.pressKey(0);          // tick 9
  r.session.releaseKey(0);        // tick 10
  for (const auto& f : r.take())  // bus polls and motor values only
    for (std::uint8_t b : f.payload) EXPECT_EQ(b, 0) << f.command;
  EXPECT_EQ(r.tick(), "k");
  r.clock.advanceMs(50);  // tick 12
  auto frames = r.take();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, 'h');
  // Both clicks wait for the same request and are merged: key 3 gives 8, key 0 gives 1, together
  // 0x09.
  EXPECT_EQ(frames[0].payload[2], 0x09);
  while (r.session.TickCount() < 17) r.tick();
  r.clock.advanceMs(50);  // tick 18: consumed
  frames = r.take();
  ASSERT_EQ(frames.size(), 1u);
  // Sending the bits clears them, so the next display request six ticks later carries none.
  EXPECT_EQ(frames[0].payload[2], 0);
}

TEST(RemoteDisplayKeys, settingsWindowOpenSwitchesTheDisplayMode) {
  DebugRig r;
  bool settingsOpen = false;
  r.session.setSettingsVisibleQuery([&] { return settingsOpen; });
  r.showAndConnect();
  std::vector<std::uint8_t> modes;
  for (int i = 0; i < 12; ++i) {
    // The query captures the flag by reference, so the change takes effect without telling the
    // session. The twelve ticks hold two display requests, one on each side of the switch.
    if (i == 6) settingsOpen = true;
    r.clock.advanceMs(50);
    for (auto& f : r.take())
      if (f.command == 'h') modes.push_back(f.payload[1]);
  }
  EXPECT_EQ(modes, (std::vector<std::uint8_t>{5, 255}));
}

TEST(MotorTestSliders, alleMovesAllFourAndOneSliderOnlyItself) {
  DebugRig r;
  r.session.windowShown();
  ASSERT_TRUE(r.armMotorTest());
  r.session.setAllMotors(100);
  for (int m = 0; m < 4; ++m) EXPECT_EQ(r.session.motorTest().motor(m), 100);
  r.session.setMotor(MotorTest::Left, 30);
  EXPECT_EQ(r.session.motorTest().motor(MotorTest::Left), 30);
  EXPECT_EQ(r.session.motorTest().motor(MotorTest::Right), 100);
  r.session.setMotor(MotorTest::Front, 999);
  // Values above a byte are limited to 255 rather than wrapped; 999 cut to its low byte would be
  // 231.
  EXPECT_EQ(r.session.motorTest().motor(MotorTest::Front), 255);

  // Levels the sliders again, so that in the payload only the Back value differs and its position,
  // the second byte, can be told.
  r.session.setAllMotors(100);
  while (r.session.TickCount() < 10) r.tick();
  // The payload as decoded: four motor bytes, then the group's padding.
  r.session.setMotor(MotorTest::Back, 7);
  while (r.session.TickCount() < 19) r.tick();
  // Runs tick 20, whose only frame carries the motor values. Four bytes need two groups of three,
  // hence the two zeros at the end.
  r.clock.advanceMs(50);
  auto frames = r.take();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].payload, (std::vector<std::uint8_t>{100, 7, 100, 100, 0, 0}));
}

TEST(MotorTestStop, switchingOffSendsZerosOnceAlsoAfterTheWatchdogDroppedTheLink) {
  DebugRig r;
  r.session.windowShown();
  ASSERT_TRUE(r.armMotorTest());
  r.session.setAllMotors(80);
  // 140 ticks without a reply.
  r.clock.advanceMs(7000);  // no answers: the watchdog has given the link up
  ASSERT_EQ(r.session.display().line(2), QStringLiteral("  Keine Verbindung  "));
  r.take();

  // The zeros go out within this call, without waiting for a tick and although the link is down,
  // so motors still running at 80 get their stop.
  r.session.setMotorTestOn(false);
  auto frames = r.take();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, 't');
  EXPECT_EQ(frames[0].payload, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.tick(), "g");  // then the handshake, as before
  r.session.setMotorTestOn(false);
  EXPECT_TRUE(r.take().empty()) << "only when it goes off";
}

TEST(MotorTestStop, boardsTheLinkLeavesGetZerosFirst) {
  {
    SCOPED_TRACE("address change");
    DebugRig r;
    r.session.setAddress(3);
    r.session.windowShown();
    ASSERT_TRUE(r.armMotorTest());
    r.session.setAllMotors(80);
    r.clock.advanceMs(500);
    r.take();
    r.session.setAddress(5);
    const auto frames = r.take();
    ASSERT_EQ(frames.size(), 2u);
    // The second character is the address counted from 'a', so 'd' is address 3. The stop has to
    // precede the change, because later frames carry the new address.
    EXPECT_EQ(frames[0].raw.substr(0, 3), "#dt");  // to the old address
    EXPECT_EQ(frames[0].payload, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(frames[1].command, 'i');
  }
  {
    SCOPED_TRACE("incompatible board");
    DebugRig r;
    r.showAndConnect();
    ASSERT_TRUE(r.armMotorTest());
    r.session.setAllMotors(80);
    r.clock.advanceMs(500);
    r.take();
    // This version reply makes the session refuse the board. The zeros must be the only frame that
    // follows it.
    r.reply('V', {1, 5, 5});
    const auto frames = r.take();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, 't');
    EXPECT_EQ(frames[0].payload, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(r.dialogs.asked.size(), 2u);  // the motor question, then the warning
    EXPECT_EQ(r.dialogs.asked[1].caption, QStringLiteral("WARNUNG"));
    // Refusing the board also ends the motor test and resets the sliders, so the earlier 80 cannot
    // be sent again.
    EXPECT_FALSE(r.session.motorTest().on());
    EXPECT_EQ(r.session.motorTest().motor(MotorTest::Front), 0);
  }
}
