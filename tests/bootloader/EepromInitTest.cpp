// The EEPROM reset over the bootloader, against the simulated board in virtual time.
#include <gtest/gtest.h>

#include "BootTestKit.h"
#include "bootloader/EepromInit.h"

namespace fk::test {
namespace {

struct EepromRig : SimRig {
  EepromRig() {
    custom.fill(0x42);
    board().setParameterSet(2, custom);
  }
  BootloaderLink link{services, host};
  sim::ParameterSet custom{};
};

TEST(InitEeprom, yesWritesFourErasedBytesThroughTheBootloader) {
  for (const bool openBefore : {true, false}) {
    SCOPED_TRACE(openBefore ? "port open" : "port closed");
    EepromRig rig;
    rig.dialogs.answers.push_back(DlgAnswer::Yes);
    if (openBefore) {
      ASSERT_TRUE(rig.port.open());
    }

    EXPECT_EQ(InitEeprom(rig.services, rig.link), EepromInitResult::Done);

    ASSERT_EQ(rig.dialogs.asked.size(), 1u);
    EXPECT_EQ(rig.dialogs.asked[0].caption, QStringLiteral("EEPROM initalisieren..."));
    EXPECT_EQ(rig.dialogs.asked[0].text,
              QStringLiteral("Wollen Sie wirklich das EEPROM neu initalisieren ?\n\n"
                             "Alle Parameter werden auf Defaultwerte zurückgesetzt !"));
    EXPECT_EQ(rig.dialogs.asked[0].icon, DlgIcon::Question);
    EXPECT_EQ(rig.dialogs.asked[0].buttons, DlgButtons::YesNo);

    // After the block-size query: header, data, and 100 ms later the exit.
    const auto& w = rig.line.writes;
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(w[w.size() - 4].bytes, QByteArray("b"));
    EXPECT_EQ(w[w.size() - 3].bytes, QByteArray("B\x00\x04" "E", 4));
    EXPECT_EQ(w[w.size() - 2].bytes, QByteArray(4, '\xFF'));
    EXPECT_EQ(w[w.size() - 1].bytes, QByteArray("E"));
    EXPECT_EQ(w[w.size() - 1].atUs - w[w.size() - 2].atUs, 100'000);

    // The firmware found its EEPROM erased and went back to its defaults.
    EXPECT_FALSE(rig.board().inBootloader());
    sim::SimBoard fresh(rig.clock);
    EXPECT_EQ(rig.board().parameterSet(2), fresh.parameterSet(2));
    EXPECT_NE(rig.board().parameterSet(2), rig.custom);

    const QString tagged = Tagged(rig.terminal);
    EXPECT_EQ(tagged.startsWith(QStringLiteral("<R>EEPROM neu initalisieren:</R>")), openBefore);
    EXPECT_TRUE(tagged.endsWith(
        QStringLiteral("Bytes\n\rEEPROM init. vorbereiten...\n\rReset...</G>")));
    EXPECT_EQ(rig.terminal.clears, 1);
    EXPECT_TRUE(rig.host.buttons == (std::vector<bool>{false, true}));
  }
}

TEST(InitEeprom, noTouchesNothing) {
  EepromRig rig;
  rig.dialogs.answers.push_back(DlgAnswer::No);
  rig.terminal.writeText(QStringLiteral("before"));
  const auto eeprom = rig.board().eeprom();
  ASSERT_EQ(rig.board().parameterSet(2), rig.custom);

  EXPECT_EQ(InitEeprom(rig.services, rig.link), EepromInitResult::Declined);

  EXPECT_FALSE(rig.port.isOpen());
  EXPECT_TRUE(rig.line.writes.empty());
  EXPECT_EQ(rig.terminal.text(), QStringLiteral("before"));
  EXPECT_EQ(rig.terminal.clears, 0);
  EXPECT_EQ(rig.board().eeprom(), eeprom);
  EXPECT_TRUE(rig.host.buttons.empty());
}

TEST(InitEeprom, withoutABootloaderNoEepromByteIsSent) {
  EepromRig rig;
  rig.board().knobs().foreignBootloader = true;
  rig.dialogs.answers.push_back(DlgAnswer::Yes);
  ASSERT_TRUE(rig.port.open());
  EXPECT_EQ(InitEeprom(rig.services, rig.link), EepromInitResult::NotConnected);
  for (const auto& w : rig.line.writes) EXPECT_FALSE(w.bytes.startsWith('B'));
  EXPECT_TRUE(rig.terminal.text().endsWith(QStringLiteral("\n\rTIMEOUT!\n\rReset...")));
  EXPECT_EQ(rig.line.lastCommand(), 'E');
  EXPECT_EQ(rig.host.buttons.back(), true);
}

}  // namespace
}  // namespace fk::test
