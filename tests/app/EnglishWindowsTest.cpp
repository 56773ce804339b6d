// The main window and the help window for a user who chose English: English texts, each
// button with a mnemonic of its own that the keyboard reaches.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "AppRig.h"
#include "FkVersion.h"
#include "InLanguage.h"
#include "app/ComLed.h"
#include "app/HelpWindow.h"

namespace fk::test {
namespace {

// Builds the main window in English and works it by Alt+letter key events, down to opening and
// closing the help window. The steps form one session: Alt+C closes the port that was open after
// the start, a second Alt+C opens it again, Alt+H brings the help window, and Alt+C there closes
// that. Each step starts from the state the one before it left, so their order matters.
// TerminalShows looks at the visible rows only; a text that has scrolled off or wraps over two
// rows is not found.
bool TerminalShows(TerminalPane& t, const QString& text) {
  for (int row = 0; row < TerminalPane::kRows; ++row)
    if (t.rowText(row).contains(text)) return true;
  return false;
}

// Alt+letter as a person presses it, on the focused control of window.
void PressAlt(QWidget& window, QWidget* focus, Qt::Key key) {
  if (QApplication::activeWindow() != &window) QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  focus->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
}

TEST(MainWindowInEnglish, showsEnglishButtonsWhoseMnemonicsWork) {
  // Declared before the rig, so English is in place when the windows are built and goes only after
  // they are destroyed.
  InLanguage english(Language::English);
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  TFMain& m = rig.main();
  EXPECT_EQ(m.windowTitle(),
            QStringLiteral("Flugkreisel-Tool V" FK_VERSION " - Service for Steuer-Kern"));
  const std::pair<const char*, const char*> buttons[] = {
      {"BConnect", "Dis&connect"},
      {"BDebug", "&Debug..."},
      {"BHelp", "&Help"},
      {"Button2", "&Update Software (serial)..."},
      {"Button1", "&FLASH Bootloader (ISP)..."},
  };
  // The & is part of the comparison, so a mnemonic moved to another letter fails here as a wrong
  // word does.
  for (const auto& [name, text] : buttons)
    EXPECT_EQ(child<QPushButton>(m, name)->text(), QString::fromUtf8(text)) << name;
  EXPECT_EQ(child<QPushButton>(m, "BReset")->toolTip(),
            QStringLiteral("Re-initialise the EEPROM..."));
  EXPECT_EQ(child<fk::ComLed>(m, "ComLed1")->toolTip(),
            QStringLiteral("Open/close the port\nttyS0 open"));
  EXPECT_TRUE(TerminalShows(rig.term(), QStringLiteral("Debug mode off.")));

  // Qt shows the button pressed for a moment before it clicks.
  PressAlt(m, child<QPushButton>(m, "Button2"), Qt::Key_C);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.line.isOpen(); }, 2000)) << "Alt+C disconnects";
  EXPECT_EQ(child<QPushButton>(m, "BConnect")->text(), QStringLiteral("&Connect"));
  EXPECT_EQ(child<QPushButton>(m, "BConnect")->accessibleDescription(),
            QStringLiteral("ttyS0 closed"));
  PressAlt(m, child<QPushButton>(m, "Button2"), Qt::Key_C);
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.line.isOpen(); }, 2000)) << "Alt+C connects";

  PressAlt(m, child<QPushButton>(m, "Button2"), Qt::Key_H);
  HelpWindow* help = rig.windows->help;
  ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }, 2000)) << "Alt+H opens the help";
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Help - Flugkreisel-Tool"));
  EXPECT_TRUE(child<QLabel>(help, "LVersion")
                  ->text()
                  .contains(QStringLiteral("Free software without any warranty.")));
  // Every button of the help window has a letter of its own.
  QString letters;
  for (const char* name :
       {"BSettingsDir", "BBackupDir", "BLogDir", "BLegendDir", "BJournalDir", "BClose"}) {
    const QString text = child<QPushButton>(help, name)->text();
    const qsizetype at = text.indexOf(u'&');
    // Without this stop a missing & would give at = -1, and at(0) would pass the first letter off
    // as a mnemonic.
    ASSERT_GE(at, 0) << name;
    EXPECT_FALSE(letters.contains(text.at(at + 1).toLower())) << name;
    letters += text.at(at + 1).toLower();
  }
  // In the order of the names above: s for BSettingsDir, b for BBackupDir, o, l, j, and c for
  // BClose.
  EXPECT_EQ(letters, QStringLiteral("sboljc"));
  // PressAlt brings the help window to the front first, so C means its BClose here and not the
  // main window's connect button.
  PressAlt(*help, child<QPushButton>(help, "BSettingsDir"), Qt::Key_C);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !help->isVisible(); }, 2000)) << "Alt+C closes it";
}

}  // namespace
}  // namespace fk::test
