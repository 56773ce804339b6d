// Version check, debug records and the value panel.
#include <gtest/gtest.h>

#include "DebugRig.h"

using namespace fk;
using fk::test::DebugRig;

// Feeds board answers to the session and checks the version gate first, then how debug records
// reach the sixteen labels of the value panel. A record carries its channels from byte 2 on, two
// bytes each, low byte first. The panel shows channels 0 to 15 or 16 to 31, and a label takes its
// new value when a record arrives. The record tests go through showAndConnect first, so that the
// version is already accepted when the first record comes in.
TEST(DebugVersion, incompatibleBoardWarnsAndHaltsEveryRequest) {
  DebugRig r;
  r.session.windowShown();
  r.tick();
  r.reply('G');
  r.tick();
  // The third byte is the one compared with the tool's own 6; the first two form the version
  // shown, V1.05.
  r.reply('V', {1, 5, 5});
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("WARNUNG"));
  EXPECT_EQ(r.dialogs.asked[0].text,
            QStringLiteral(
                "Steuer-Kern V1.05 ist NICHT kompatibel zum Flugkreisel-Tool ! (PC:6 != uC:5)"));
  EXPECT_EQ(r.dialogs.asked[0].icon, DlgIcon::Warning);
  EXPECT_FALSE(r.session.settingsEnabled());
  r.take();
  r.clock.advanceMs(20000);  // no tick, so no watchdog either
  // Key events come from outside the tick, so the halt has to hold for them separately.
  r.session.pressKey(0);
  r.session.releaseKey(0);
  EXPECT_TRUE(r.take().empty());
  EXPECT_EQ(r.session.display().line(2), QStringLiteral(" keine Displaydaten "));

  // A new address starts over, with a version request again.
  r.session.setAddress(2);
  // The two calls may run in either order. Both empty the same buffer, so whichever runs first
  // after the writes returns them in the order sent, and the sum begins with "ig" either way.
  std::string cmds = r.commands() + r.tick();
  r.reply('G');
  for (int i = 0; i < 4; ++i) cmds += r.tick();
  EXPECT_EQ(cmds.substr(0, 2), "ig");
  EXPECT_NE(cmds.find('v'), std::string::npos);
}

TEST(DebugVersion, compatibleBoardIsAcceptedSilentlyWithOneConnectRequest) {
  DebugRig r;
  r.session.windowShown();
  r.tick();
  r.reply('G');
  r.tick();
  // Clears the requests of the first two ticks, so the frame found below can only be the reaction
  // to the version answer.
  r.take();
  r.reply('V', {0, 99, 6});
  const auto frames = r.take();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, 'g');
  EXPECT_TRUE(r.dialogs.asked.empty());
  EXPECT_TRUE(r.session.settingsEnabled());
  std::string later;
  // Forty ticks include twenty even ones, on which an unanswered version would be requested.
  for (int i = 0; i < 40; ++i) later += r.tick();
  EXPECT_EQ(later.find('v'), std::string::npos);
}

TEST(DebugVersion, versionIsAskedOnEveryEvenTickUntilItArrives) {
  DebugRig r;
  r.session.windowShown();
  r.tick();
  r.reply('G');
  EXPECT_EQ(r.tick(), "vc");
  EXPECT_EQ(r.tick(), "k");
  EXPECT_EQ(r.tick(), "vc");
  EXPECT_EQ(r.tick(), "k");
  // This is tick 6, the first multiple of the display interval, so the display request joins the
  // version and debug requests.
  EXPECT_EQ(r.tick(), "vch");
}

// The two bytes as they stand in a record, low byte first, and the label text expected: 0x39, 0x30
// is 0x3039 = 12345, and 0x9C, 0xFF is 0xFF9C = -100 as a signed 16-bit number.
struct ValueCase {
  std::uint8_t lo, hi;
  const char* shown;
};

TEST(DebugRecord, valuesAreShownSignedAndInDecimal) {
  const ValueCase cases[] = {{0xFF, 0xFF, "-1"}, {0x00, 0x80, "-32768"}, {0xFF, 0x7F, "32767"},
                             {0x00, 0x00, "0"},  {0x39, 0x30, "12345"},  {0x9C, 0xFF, "-100"}};
  DebugRig r;
  r.showAndConnect();
  for (const auto& c : cases) {
    std::vector<std::uint8_t> p(66, 0);
    p[2] = c.lo;
    p[3] = c.hi;
    // Channel n starts at byte 2 + 2n, so channel 15 is at 32 and 33. Channels 0 and 15 are the
    // first and last labels of the lower half.
    p[2 + 2 * 15] = c.lo;
    p[3 + 2 * 15] = c.hi;
    r.reply('D', p);
    EXPECT_EQ(r.session.valueText(0), QLatin1String(c.shown));
    EXPECT_EQ(r.session.valueText(15), QLatin1String(c.shown));
  }
}

TEST(DebugRecord, panelStartsWithPlaceholdersAndLegendNames) {
  DebugRig r;
  r.session.windowShown();
  EXPECT_EQ(r.session.valueText(0), QStringLiteral("??"));
  EXPECT_EQ(r.session.nameText(0), QStringLiteral("Analog0"));
  EXPECT_EQ(r.session.nameText(15), QStringLiteral("Analog15"));
  EXPECT_EQ(r.session.indicator(), QChar(u'?'));
}

TEST(DebugRecord, upperHalfToggleSwapsNamesAtOnceAndValuesWithTheNextRecord) {
  DebugRig r;
  r.showAndConnect();
  std::vector<std::int16_t> v(32);
  for (int i = 0; i < 32; ++i) v[std::size_t(i)] = std::int16_t(1000 + i);
  r.reply('D', r.debugRecord(v));
  EXPECT_EQ(r.session.valueText(3), QStringLiteral("1003"));

  r.session.toggleValueHalf();
  EXPECT_TRUE(r.session.ShowUpperHalf());
  EXPECT_EQ(r.session.nameText(0), QStringLiteral("Analog16"));
  EXPECT_EQ(r.session.nameText(15), QStringLiteral("Analog31"));
  EXPECT_EQ(r.session.valueText(3), QStringLiteral("1003"));  // until the next record
  r.reply('D', r.debugRecord(v));
  // Label 3 now stands for channel 3 + 16 = 19, whose value is 1000 + 19.
  EXPECT_EQ(r.session.valueText(3), QStringLiteral("1019"));
  EXPECT_EQ(r.session.valueText(15), QStringLiteral("1031"));

  r.session.toggleValueHalf();
  EXPECT_EQ(r.session.nameText(3), QStringLiteral("Analog3"));
  EXPECT_EQ(r.session.valueText(3), QStringLiteral("1019"));
  r.reply('D', r.debugRecord(v));
  EXPECT_EQ(r.session.valueText(3), QStringLiteral("1003"));
}

TEST(DebugRecord, indicatorTurnsOneStepPerRecord) {
  DebugRig r;
  r.showAndConnect();
  QString seen;
  for (int i = 0; i < 10; ++i) {
    // An empty list still gives a full record of 66 zero bytes, and the indicator turns although
    // no value changes.
    r.reply('D', r.debugRecord({}));
    seen += r.session.indicator();
  }
  // Four signs repeat, so the ninth and tenth records start the third round.
  EXPECT_EQ(seen, QStringLiteral("|/-\\|/-\\|/"));
}

TEST(DebugRecord, shortRecordUpdatesOnlyTheChannelsItCarries) {
  DebugRig r;
  r.showAndConnect();
  std::vector<std::int16_t> v(32, 77);
  r.reply('D', r.debugRecord(v));
  // A parameter set in between fills the shared payload buffer with other bytes.
  r.backend.deliver(fk::test::BoardFrame('L', std::vector<std::uint8_t>(65, 0xAA)));
  // 6 bytes: run state, status and channels 0 and 1.
  r.reply('D', {0, 0, 0x05, 0x00, 0xFE, 0xFF});
  EXPECT_EQ(r.session.valueText(0), QStringLiteral("5"));
  EXPECT_EQ(r.session.valueText(1), QStringLiteral("-2"));
  EXPECT_EQ(r.session.valueText(2), QStringLiteral("77"));
  EXPECT_EQ(r.session.valueText(15), QStringLiteral("77"));
  // Channel 31 has no label while the lower half is shown, so its kept value is read from the
  // session directly.
  EXPECT_EQ(r.session.channelValue(31), 77);
  EXPECT_EQ(r.session.indicator(), QChar(u'/'));  // still a record
}

TEST(DebugRecord, labelsOnlyChangeWhenTheirTextDoes) {
  DebugRig r;
  r.showAndConnect();
  QSignalSpy changed(&r.session, &DebugSession::valueChanged);
  std::vector<std::int16_t> v(32, 5);
  r.reply('D', r.debugRecord(v));
  EXPECT_EQ(changed.count(), 16);
  v[4] = 6;
  r.reply('D', r.debugRecord(v));
  ASSERT_EQ(changed.count(), 17);
  EXPECT_EQ(changed.last().at(0).toInt(), 4);
}
