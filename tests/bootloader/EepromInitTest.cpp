// The EEPROM reset over the bootloader, against the simulated board in virtual time.
#include <gtest/gtest.h>

#include "BootTestKit.h"
#include "InLanguage.h"
#include "bootloader/EepromInit.h"

namespace fk::test {
namespace {

// The link and the array are initialised before the constructor's body runs, though they are
// declared below it. Set 2 gets values that differ from the defaults, so a reset can be told from
// a board that was never touched.
struct EepromRig : SimRig {
  EepromRig() {
    custom.fill(0x42);
    board().setParameterSet(2, custom);
  }
  BootloaderLink link{services, host};
  sim::ParameterSet custom{};
};

TEST(InitEeprom, yesWritesFourErasedBytesThroughTheBootloader) {
  // A new rig for each round, so the second starts with a closed port, an unchanged board and
  // empty logs.
  for (const bool openBefore : {true, false}) {
    SCOPED_TRACE(openBefore ? "port open" : "port closed");
    EepromRig rig;
    // Put in before the call, because the question is asked and answered inside InitEeprom.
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
    EXPECT_EQ(rig.dialogs.asked[0].buttons, DlgButtons::YesNoDefaultNo) << "Enter answers No";

    // After the block-size query: address 0, header, data, the read-back from address 0,
    // and 100 ms later the exit.
    const auto& w = rig.line.writes;
    ASSERT_GE(w.size(), 7u);  // "b" and the six below
    // Counted from the end, because the number of writes before the block-size query isn't what
    // this test is about. The six are address, header, data, address, read request and exit; the
    // query sits just before them, hence at least seven.
    const std::size_t at = w.size() - 6;
    EXPECT_EQ(w[at - 1].bytes, QByteArray("b"));
    EXPECT_EQ(w[at].bytes, QByteArray("A\x00\x00", 3));
    // Four bytes (0x0004, high byte first) for the memory 'E'. The literal is split because 'E'
    // would continue the hex escape. The same letter sent alone, as in the last write, is the exit
    // command.
    EXPECT_EQ(w[at + 1].bytes, QByteArray("B\x00\x04"
                                          "E",
                                          4));
    EXPECT_EQ(w[at + 2].bytes, QByteArray(4, '\xFF'));
    EXPECT_EQ(w[at + 3].bytes, QByteArray("A\x00\x00", 3));
    EXPECT_EQ(w[at + 4].bytes, QByteArray("g\x00\x04"
                                          "E",
                                          4));
    EXPECT_EQ(w[at + 5].bytes, QByteArray("E"));
    EXPECT_EQ(w[at + 5].atUs - w[at + 4].atUs >= 100'000, true);

    // The firmware found its EEPROM erased and went back to its defaults.
    EXPECT_FALSE(rig.board().inBootloader());
    // A new board supplies the default values to compare with, so the test doesn't repeat them.
    sim::SimBoard fresh(rig.clock);
    EXPECT_EQ(rig.board().parameterSet(2), fresh.parameterSet(2));
    EXPECT_NE(rig.board().parameterSet(2), rig.custom);

    const QString tagged = Tagged(rig.terminal);
    // The red heading opens the terminal text only if the port was open before; with a closed port
    // the text must begin differently.
    EXPECT_EQ(tagged.startsWith(QStringLiteral("<R>EEPROM neu initalisieren:</R>")), openBefore);
    EXPECT_TRUE(tagged.endsWith(
        QStringLiteral("Bytes\n\rEEPROM init. vorbereiten...</G><Y>OK</Y><G>\n\rReset...</G>")));
    // One clear and one off-on pair of the buttons, whichever way the port started.
    EXPECT_EQ(rig.terminal.clears, 1);
    EXPECT_TRUE(rig.host.buttons == (std::vector<bool>{false, true}));
  }
}

TEST(InitEeprom, inEnglishTheQuestionAndTheStepsReadInEnglish) {
  // Set before the rig is built, so that the rig, the link and the question all live under the
  // English setting.
  InLanguage english(Language::English);
  EepromRig rig;
  rig.dialogs.answers.push_back(DlgAnswer::Yes);
  ASSERT_TRUE(rig.port.open());
  EXPECT_EQ(InitEeprom(rig.services, rig.link), EepromInitResult::Done);
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].caption, QStringLiteral("Reset EEPROM..."));
  EXPECT_EQ(rig.dialogs.asked[0].text,
            QStringLiteral("Do you really want to reset the EEPROM?\n\n"
                           "All parameters will be set back to their defaults!"));
  // The whole transcript is compared, not just its end, so a step still in German would be
  // noticed. The two dots are the text's own and that of probe cycle 0: the board was found before
  // the next dot was due.
  EXPECT_EQ(Tagged(rig.terminal),
            QStringLiteral(
                "<R>Resetting the EEPROM:</R><G>\r\nConnecting (reset the board if needed)..</G>"
                "<Y>OK</Y><G>\n\rController: MEGA644\n\rBootloader V1.0\n\rBlock size: 256 bytes"
                "\n\rPreparing the EEPROM reset...</G><Y>OK</Y><G>\n\rReset...</G>"));
}

TEST(InitEeprom, noTouchesNothing) {
  EepromRig rig;
  rig.dialogs.answers.push_back(DlgAnswer::No);
  // Text that must survive: it would be gone if the terminal were cleared before the answer is
  // known.
  rig.terminal.writeText(QStringLiteral("before"));
  const auto eeprom = rig.board().eeprom();
  // Makes sure that the custom set is really stored; otherwise an unchanged EEPROM would prove
  // little.
  ASSERT_EQ(rig.board().parameterSet(2), rig.custom);

  EXPECT_EQ(InitEeprom(rig.services, rig.link), EepromInitResult::Declined);

  EXPECT_FALSE(rig.port.isOpen());
  EXPECT_TRUE(rig.line.writes.empty());
  EXPECT_EQ(rig.terminal.text(), QStringLiteral("before"));
  EXPECT_EQ(rig.terminal.clears, 0);
  EXPECT_EQ(rig.board().eeprom(), eeprom);
  // Empty, not merely restored: declining comes before anything disables the buttons.
  EXPECT_TRUE(rig.host.buttons.empty());
}

// The user agrees, but the connection fails on the foreign identification. No block header may go
// out then, while the exit is still sent and the buttons still come back.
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

TEST(InitEeprom, boardAlreadyInItsBootloaderIsResetFromAddressZero) {
  // The reset frame reaches the bootloader as commands; its 'R' moves the address.
  EepromRig rig;
  // Starts the board inside its bootloader instead of the application, so there is no application
  // to take the reset frame.
  rig.board().powerOn(true);
  rig.dialogs.answers.push_back(DlgAnswer::Yes);
  ASSERT_TRUE(rig.port.open());

  EXPECT_EQ(InitEeprom(rig.services, rig.link), EepromInitResult::Done);

  // The firmware found its EEPROM erased and went back to its defaults.
  sim::SimBoard fresh(rig.clock);
  // Also covers the address: had the erased bytes gone to wherever that 'R' left it, the custom
  // set would not have given way to the defaults.
  EXPECT_EQ(rig.board().parameterSet(2), fresh.parameterSet(2));
  EXPECT_TRUE(rig.terminal.text().endsWith(QStringLiteral("vorbereiten...OK\n\rReset...")));
}

struct EepromFault {
  const char* name;
  char answeredCommand;  // the board's answer to the write that starts with this byte
  int byte;              // this byte of the answer (counted from 1) ...
  int becomes;           // ... becomes this; -1: the answer stops before it
};

// The three faults hit both halves of the step: the acknowledgement of the data block, which
// starts with 0xFF, and the read-back, where the third byte is either changed from 0xFF to 0 or
// never arrives.
TEST(InitEeprom, blockNotAcknowledgedOrNotErasedIsAnError) {
  const EepromFault cases[] = {
      {"blockNotAcknowledged", '\xFF', 1, '?'},
      {"readBackNotErased", 'g', 3, 0x00},
      {"readBackShort", 'g', 3, -1},
  };
  for (const EepromFault& c : cases) {
    SCOPED_TRACE(c.name);
    EepromRig rig;
    rig.dialogs.answers.push_back(DlgAnswer::Yes);
    ASSERT_TRUE(rig.port.open());
    // The count n is kept between calls, so a byte is found by its place in the whole answer even
    // if that comes in pieces. Answers to other commands pass unchanged and aren't counted.
    rig.line.filter = [&rig, &c, n = 0](const QByteArray& b) mutable {
      if (rig.line.lastCommand() != c.answeredCommand) return b;
      QByteArray out;
      for (char ch : b) {
        if (++n == c.byte) {
          // Cuts the answer before this byte: with byte 3, bytes 1 and 2 are delivered and the
          // third is dropped.
          if (c.becomes < 0) break;
          ch = char(c.becomes);
        }
        // Reached when a further piece arrives after the cut: n is then already past the byte, so
        // that piece is dropped as well.
        if (c.becomes < 0 && n > c.byte) break;
        out.append(ch);
      }
      return out;
    };
    EXPECT_EQ(InitEeprom(rig.services, rig.link), EepromInitResult::Failed);
    EXPECT_TRUE(Tagged(rig.terminal)
                    .endsWith(QStringLiteral("vorbereiten...</G><R>FEHLER</R><G>\n\rReset...</G>")))
        << Tagged(rig.terminal).toStdString();
    // The exit is sent after a failed step too, so the board isn't left in its bootloader.
    EXPECT_EQ(rig.line.lastCommand(), 'E');
  }
}

TEST(InitEeprom, portPulledDuringTheResetIsReportedWithItsReason) {
  EepromRig rig;
  rig.dialogs.answers.push_back(DlgAnswer::Yes);
  ASSERT_TRUE(rig.port.open());
  // The port goes away only once the block write has begun. The connection has succeeded by then,
  // which is why the result is PortLost and not NotConnected.
  rig.line.onWrite = [&rig](const QByteArray& bytes) {
    if (bytes.startsWith("B\x00\x04")) rig.board().knobs().loseAfterBytes = 0;
  };
  EXPECT_EQ(InitEeprom(rig.services, rig.link), EepromInitResult::PortLost);
  EXPECT_TRUE(Tagged(rig.terminal)
                  .endsWith(QStringLiteral(
                      "<R>FEHLER\n\rSchnittstelle verloren / port lost: Das Gerät wurde entfernt "
                      "/ the device was removed</R><G>\n\rReset...</G>")))
      << Tagged(rig.terminal).toStdString();
  // The loss must be reported by one place alone; a second message from the failed step would
  // raise this count.
  EXPECT_EQ(rig.terminal.text().count(QStringLiteral("FEHLER")), 1);
  EXPECT_TRUE(rig.dialogs.asked.size() == 1u);  // only the question, no write-error box
  EXPECT_FALSE(rig.port.isOpen());
}

// Pulled while the connection is made: the loss is the one reason given, at once, as the
// connection's failure (headless exit 4), not a wrong answer ("Controller: 00 unbekannt",
// "TIMEOUT!") and not the writing step.
TEST(InitEeprom, portPulledWhileConnectingIsToldOnceAsTheConnectionsFailure) {
  const struct {
    const char* name;
    QByteArray write;  // the write after which the adapter is pulled
  } cases[] = {{"probe", "\x1B"}, {"deviceCodes", "t"}, {"version", "V"}, {"blockMode", "b"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EepromRig rig;
    rig.dialogs.answers.push_back(DlgAnswer::Yes);
    ASSERT_TRUE(rig.port.open());
    // The whole write is compared, so each case pulls the adapter at one stage of the connection:
    // the probe, the device codes, the version or the block mode.
    rig.line.onWrite = [&rig, &c](const QByteArray& bytes) {
      if (bytes == c.write) rig.board().knobs().loseAfterBytes = 0;
    };
    // Holds the virtual time of the signal; -1 means that it never came.
    std::int64_t lostAtUs = -1;
    QObject::connect(&rig.port, &BoardPort::lost, [&] { lostAtUs = rig.clock.nowUs(); });

    EXPECT_EQ(InitEeprom(rig.services, rig.link), EepromInitResult::NotConnected);
    const QString text = Tagged(rig.terminal);
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("<R>FEHLER\n\rSchnittstelle verloren / port lost: Das Gerät wurde entfernt "
                       "/ the device was removed</R><G>\n\rReset...</G>")))
        << text.toStdString();
    // What an empty answer would lead to if it were judged as an answer of the board instead of as
    // a lost port.
    for (const char* wrong : {"unbekannt", "TIMEOUT", "Transmit-Buffer", "Sende-Buffer"})
      EXPECT_FALSE(text.contains(QLatin1String(wrong))) << wrong << ": " << text.toStdString();
    EXPECT_EQ(rig.terminal.text().count(QStringLiteral("FEHLER")), 1);
    // Must hold before the difference below is taken, which would otherwise be measured from -1.
    ASSERT_GE(lostAtUs, 0);
    // Told at once: the rest is leaving the bootloader (300 ms of pauses).
    EXPECT_LT(rig.clock.nowUs() - lostAtUs, 500'000);
    EXPECT_EQ(rig.dialogs.asked.size(), 1u);  // the question only
  }
}

}  // namespace
}  // namespace fk::test
