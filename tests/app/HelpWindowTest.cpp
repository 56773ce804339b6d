// The help window as a person meets it: F1 or "Hilfe" in each of the three windows, the
// folder buttons, Qt's German standard texts and the desktop's name for the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "AppRig.h"
#include "FkVersion.h"
#include "InLanguage.h"
#include "app/DesktopIdentity.h"
#include "app/HelpWindow.h"
#include "settings/ui/Ufk_config.h"

namespace fk::test {
namespace {

// F1 pressed on the focused control of window, as a person does once it is in front.
void PressF1(QWidget* window) {
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // With no focused control the key goes to the window itself.
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : window, Qt::Key_F1);
}

TEST(HelpWindow, f1InEachWindowOpensTheOneHelpOverIt) {
  AppRig rig;
  rig.build();
  HelpWindow* help = rig.windows->help;
  TFFK_Config* settings = rig.windows->FFK_Config;
  // Both start false, so a callback that never runs fails the test as well.
  bool inDebug = false, inSettings = false;
  rig.start([&] {
    PressF1(&rig.debug());
    inDebug = help->isVisible() && help->parentWidget() == &rig.debug();
    // Closed after each look, so a visible help further on can only come from the next F1.
    help->close();
    // Registered before exec(), which blocks until the dialog ends; the callback ends it with
    // reject().
    WhenShown(settings, [&] {
      PressF1(settings);
      inSettings = help->isVisible() && help->parentWidget() == settings;
      help->close();
      settings->reject();
    });
    settings->exec();
    child<QPushButton>(rig.debug(), "BitBtn4")->click();
  });
  EXPECT_TRUE(inDebug);
  EXPECT_TRUE(inSettings);

  // The count is taken before F1 and compared afterwards. The terminal has the focus, so a key it
  // took for typing would add bytes to the line.
  const int sent = rig.line.written.size();
  child<fk::TerminalPane>(rig.main(), "ComTerminal1")->setFocus();
  PressF1(&rig.main());
  EXPECT_TRUE(help->isVisible());
  // It is the same HelpWindow object as above; its parent has moved from the settings window to
  // the main window.
  EXPECT_EQ(help->parentWidget(), &rig.main());
  EXPECT_EQ(rig.line.written.size(), sent) << "F1 is not typed into the terminal";
  EXPECT_TRUE(child<QLabel>(help, "LVersion")->text().contains(QStringLiteral("V" FK_VERSION)));
  EXPECT_TRUE(child<QLabel>(help, "LVersion")->text().contains(QStringLiteral("GPL-3.0-or-later")));
  EXPECT_EQ(help->places().settingsFile, rig.store().fileName());
  EXPECT_EQ(help->places().journalDir, rig.journalFolder());
  help->close();

  // "Hilfe" does the same by mouse or its mnemonic.
  for (QPushButton* b :
       {child<QPushButton>(rig.main(), "BHelp"), child<QPushButton>(rig.debug(), "BHelp"),
        child<QPushButton>(*settings, "BHelp")})
    EXPECT_EQ(b->text(), QStringLiteral("&Hilfe"));
  child<QPushButton>(rig.main(), "BHelp")->click();
  EXPECT_TRUE(help->isVisible());
  help->close();
}

TEST(HelpWindow, eachFolderButtonOpensItsFolderThroughTheDesktopAndSaysWhenItCannot) {
  // The test makes none of the folders below it, so a folder found after a click was made by the
  // tool.
  QTemporaryDir dir;
  const QString root = dir.path();
  // The callback reads root by reference each time it is asked, so root has to outlive the help
  // window.
  HelpWindow help([&] {
    HelpPlaces p;
    p.settingsFile = root + QStringLiteral("/config/fk.conf");
    p.backupDir = root + QStringLiteral("/data/backups");
    p.logDir = root + QStringLiteral("/logs");
    p.legendFile = root + QStringLiteral("/prog/Legend.txt");
    p.journalDir = root + QStringLiteral("/data/journal");
    return p;
  });
  QList<QUrl> opened;
  bool desktopAnswers = true;
  // Takes the place of the desktop: the URL is recorded, and the return value says whether the
  // folder could be opened.
  help.setFolderOpener([&](const QUrl& url) {
    opened << url;
    return desktopAnswers;
  });
  help.showOver(nullptr);

  // Two of the places are files, and their buttons open the folder around them: /config/fk.conf
  // gives /config, /prog/Legend.txt gives /prog.
  const struct {
    QPushButton* button;
    const char* folder;
  } cases[] = {{child<QPushButton>(help, "BSettingsDir"), "/config"},
               {child<QPushButton>(help, "BBackupDir"), "/data/backups"},
               {child<QPushButton>(help, "BLogDir"), "/logs"},
               {child<QPushButton>(help, "BLegendDir"), "/prog"},
               {child<QPushButton>(help, "BJournalDir"), "/data/journal"}};
  for (const auto& c : cases) {
    // Emptied in each round, so a size of 1 means this one click opened exactly one folder.
    opened.clear();
    c.button->click();
    ASSERT_EQ(opened.size(), 1) << c.folder;
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(root + QLatin1String(c.folder))) << c.folder;
    EXPECT_TRUE(QFileInfo(root + QLatin1String(c.folder)).isDir()) << "made before it is shown";
    EXPECT_TRUE(child<QLabel>(help, "LStatus")->text().isEmpty());
  }
  // The opener holds this by reference, so the next click is answered with a failure.
  desktopAnswers = false;
  child<QPushButton>(help, "BBackupDir")->click();
  // The status line names the folder that failed, so the user can still find it by hand.
  EXPECT_EQ(child<QLabel>(help, "LStatus")->text(),
            QStringLiteral("FEHLER: Ordner konnte nicht geöffnet werden: ") +
                QDir::toNativeSeparators(root + QStringLiteral("/data/backups")));
  help.close();
}

TEST(HelpWindow, showsTheCommandsItIsGiven) {
  HelpWindow help([] { return HelpPlaces{}; });
  // The leading blanks and the double blank must come through unchanged, as they align the columns
  // of the command list.
  help.setCommandsText(QStringLiteral("  --flash <file>  Update the firmware"));
  EXPECT_EQ(child<QPlainTextEdit>(help, "MCommands")->toPlainText(),
            QStringLiteral("  --flash <file>  Update the firmware"));
  EXPECT_TRUE(child<QPlainTextEdit>(help, "MCommands")->isReadOnly());
}

TEST(HelpWindow, theLanguageChosenByKeysIsStoredForTheNextStart) {
  QTemporaryDir dir;
  // An INI file in the scratch folder keeps the test away from the user's own settings; it starts
  // without a language.
  QSettings store(dir.filePath(QStringLiteral("fk.ini")), QSettings::IniFormat);
  HelpWindow help([] { return HelpPlaces{}; });
  help.setLanguageStore(&store);
  help.showOver(nullptr);
  QApplication::setActiveWindow(&help);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
  auto* choice = child<QComboBox>(help, "CBLanguage");
  EXPECT_EQ(choice->currentText(), QStringLiteral("Deutsch")) << "German unless chosen otherwise";
  EXPECT_EQ(child<QLabel>(help, "LLanguageNote")->text(),
            QStringLiteral("(gilt ab dem nächsten Start)"));

  QTest::keyClick(&help, Qt::Key_R, Qt::AltModifier);  // "Sp&rache / Language:"
  // The label's mnemonic hands the focus to the box beside it, so the language can be chosen
  // without a mouse.
  ASSERT_EQ(QApplication::focusWidget(), choice);
  // Down on a closed combo box moves the choice by one entry without opening the list.
  QTest::keyClick(choice, Qt::Key_Down);
  EXPECT_EQ(choice->currentText(), QStringLiteral("English"));
  // Stored as soon as the choice changes, while the window is still open.
  EXPECT_EQ(store.value(QStringLiteral("Setup/Language")).toString(), QStringLiteral("en"));
  EXPECT_EQ(InstalledLanguage(), Language::German) << "this run keeps its language";
  help.close();

  // Shown again, it shows what the store holds.
  store.setValue(QStringLiteral("Setup/Language"), QStringLiteral("de"));
  help.showOver(nullptr);
  // The box stood on English when the window was closed, so Deutsch here shows that the store was
  // read again.
  EXPECT_EQ(choice->currentText(), QStringLiteral("Deutsch"));
  help.close();
}

TEST(HelpWindow, inEnglishOnceEnglishIsInstalled) {
  // Installed before the help window is built, whose label texts are checked right after
  // construction.
  InLanguage english(Language::English);
  HelpWindow help([] { return HelpPlaces{}; });
  EXPECT_EQ(child<QLabel>(help, "LLanguageNote")->text(),
            QStringLiteral("(takes effect at the next start)"));
  // setLanguageStore was not called here, and a choice that cannot be kept is not offered.
  EXPECT_FALSE(child<QComboBox>(help, "CBLanguage")->isEnabled()) << "no store to keep it in";
}

TEST(QtGerman, standardButtonsSpeakGermanOnceTheTranslationIsInstalled) {
  QTranslator translator;
  ASSERT_TRUE(InstallQtGerman(*qApp, translator)) << "qt6-translations-l10n is missing";
  // Made after the translator is installed, so its buttons are created with the German texts.
  QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
  EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Ja"));
  // The application keeps only a pointer to the translator, which is a local of this test, so it
  // is taken out before the test ends.
  QCoreApplication::removeTranslator(&translator);
}

TEST(DesktopIdentity, windowsCarryTheIconAndTheDesktopEntryWithoutATitleSuffix) {
  ApplyDesktopIdentity();
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("flugkreisel-tool"));
  EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
  // Qt returns the application name when no display name is set, so equality means that none was
  // set.
  EXPECT_TRUE(QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName())
      << "no display name of its own, which would be appended to every title";
}

}  // namespace
}  // namespace fk::test
