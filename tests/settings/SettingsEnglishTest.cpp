// The settings window and the parameter files' messages in English, on the simulated board
// in virtual time: what a person who reads no German sees. The German texts are pinned by the
// other tests of this folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Controls.h"
#include "InLanguage.h"
#include "Mnemonic.h"
#include "SettingsRig.h"
#include "settings/ParameterFile.h"
#include "settings/ui/Ufk_config.h"
#include "settings/ui/ValueField.h"

using namespace fk;
using fk::test::child;
using fk::test::ShownText;

namespace {

struct EnglishWindow : test::SimLink {
  test::InLanguage english{Language::English};  // before the window makes its texts
  // Built last, after the link and the language it relies on, and therefore destroyed first.
  TFFK_Config window{services};

  // Hides the window while all members are still whole, so whatever hiding sets off still finds
  // the link.
  ~EnglishWindow() { window.hide(); }
  // Showing the window makes it ask for the current set, which is 3 on this board. The set must be
  // stored before that, and the 100 ms let the answer arrive.
  void openWith(const ParameterSet& s) {
    board().setParameterSet(3, test::ToSim(s));
    window.show();
    clock.advanceMs(100);
  }
  void press(const char* button) {
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
    // Gives frames that are still on the line after the click time to arrive before the test looks
    // at the result.
    clock.advanceMs(100);
  }
  ParameterSet boardSet(int n) { return test::FromSim(board().parameterSet(n)); }
};

// A value field's page, then keys to the focused field.
void Type(EnglishWindow& r, const char* control, const QString& keys) {
  ValueField* f = r.window.field(control);
  // A widget on a hidden page cannot take the focus, so its page is brought to the front first.
  child<QTabWidget>(r.window, "PageControl1")->setCurrentWidget(f->parentWidget());
  r.window.activateWindow();
  // Qt reports a focus widget only for the active window. A failed ASSERT leaves just this helper:
  // the calling test carries on and fails at its own checks.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&r.window));
  f->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), f);
  // With the old text selected, the keys replace it; otherwise "77" would be added to the digits
  // already there.
  f->lineEdit()->selectAll();
  QTest::keyClicks(f, keys);
  // Tab moves the focus on, which ends the editing of the field.
  QTest::keyClick(f, Qt::Key_Tab);
}

TEST(SettingsInEnglish, pagesButtonsAndCaptionAreEnglishAndAWriteIsReadBack) {
  EnglishWindow r;
  r.openWith(test::Distinct("Smooth"));
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("Parameter set 3 : Smooth"));
  auto* tabs = child<QTabWidget>(r.window, "PageControl1");
  QStringList pages;
  for (int i = 0; i < tabs->count(); ++i) pages << tabs->tabText(i);
  EXPECT_EQ(pages, (QStringList{"Configuration", "Channels", "Stick", "Orientation", "Altitude",
                                "Gyro", "Looping", "Camera", "Other", "User", "Coupling"}));
  QStringList buttons;
  for (const char* b : {"FK_ReadParam", "FK_WriteParam", "BParamLoad", "BParamSave", "BCompare",
                        "BHistory", "BHelp", "BOk"})
    buttons << ShownText(child<QPushButton>(r.window, b)->text());
  EXPECT_EQ(buttons, (QStringList{"Read", "Write", "Load...", "Save...", "Compare...", "History...",
                                  "Help", "OK"}));

  Type(r, "CBStick_P", QStringLiteral("77"));
  // The asterisk marks a set that was changed and not yet written.
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("*Parameter set 3 : Smooth"));
  r.press("FK_WriteParam");
  EXPECT_EQ(r.boardSet(3)[ParameterSet::Stick_P], 77);
  // The status names a comparison because the written set is read back from the board before
  // success is reported.
  EXPECT_EQ(child<QLabel>(r.window, "LStatus")->text(),
            QStringLiteral("Parameter set 3 written and compared: OK"));
  EXPECT_TRUE(r.dialogs.asked.empty());
}

TEST(SettingsInEnglish, aValueOutOfRangeIsRefusedInEnglish) {
  EnglishWindow r;
  r.openWith(test::Distinct("Smooth"));
  // One above the allowed maximum of 250, so the limit itself is tested and not merely some far
  // too large number.
  Type(r, "CBNotSchub", QStringLiteral("251"));
  r.press("FK_WriteParam");
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].icon, DlgIcon::Error);
  // Just the beginning is compared, since the value the field goes back to follows it. The message
  // carries the page, the label, the refused text and the range.
  EXPECT_TRUE(r.dialogs.asked[0].text.startsWith(QStringLiteral(
      "Invalid value\nOther / Emergency throttle: \"251\"\nAllowed: 0..250\nReset to: ")))
      << r.dialogs.asked[0].text.toStdString();
}

TEST(SettingsInEnglish, comparisonWithAFileListsTheDifferencesByEnglishPageAndLabel) {
  EnglishWindow r;
  r.openWith(test::Distinct("Compare"));  // pitch/roll P 35, yaw P 37
  // File names are queued here, and the next file dialog answers with the first of them. Each
  // press that opens such a dialog needs its name in place beforehand.
  r.dialogs.files << r.path("v.fkp");
  r.press("BParamSave");
  EXPECT_EQ(child<QLabel>(r.window, "LStatus")->text(), QStringLiteral("v.fkp saved"));
  QFile file(r.path("v.fkp"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray text = file.readAll();
  file.close();
  // replace() does nothing when it finds no match. Checking the two lines first keeps a changed
  // file format from turning the comparison below into one of equal sets.
  ASSERT_TRUE(text.contains("Nick_Roll-P=35\r\n") && text.contains("Gier-P=37\r\n"));
  // Makes two kinds of difference: one value changed from 35 to 20, and one key taken out. The
  // missing key is compared with the value 16 and marked as not in the file. The keys in the file
  // stay German in the English window.
  text.replace("Nick_Roll-P=35\r\n", "Nick_Roll-P=20\r\n").replace("Gier-P=37\r\n", "");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  // Closing writes out the buffered text, which has to be on disk before the window reads the
  // file.
  file.close();

  r.dialogs.files << r.path("v.fkp");
  r.press("BCompare");
  // A file that does not exist: this adds the second box, an error, and leaves the status line of
  // the first comparison standing.
  r.dialogs.files << r.path("nothing-here.fkp");
  r.press("BCompare");
  EXPECT_EQ(r.dialogs.fileCaptions, (QStringList{"Save parameters", "Compare with a parameter file",
                                                 "Compare with a parameter file"}));
  ASSERT_EQ(r.dialogs.asked.size(), 2u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("Compare with a parameter file"));
  EXPECT_EQ(r.dialogs.asked[0].text,
            QStringLiteral("v.fkp\n\nStick / Pitch/roll P: Board 35, file 20\n"
                           "Stick / Yaw P: Board 37, file 16 (not in the file)\n"));
  EXPECT_EQ(r.dialogs.asked[1].icon, DlgIcon::Error);
  EXPECT_EQ(child<QLabel>(r.window, "LStatus")->text(), QStringLiteral("v.fkp: 2 differences"));
}

TEST(SettingsInEnglish, aFileOfAnotherKindIsNamedInEnglish) {
  test::InLanguage english(Language::English);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("notes.fkp"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A readable text in the right syntax, but with neither a section nor a key of a parameter file.
  // Load() has to refuse it by its content, since the file name ends like a valid one.
  f.write("[Notes]\r\nText=hello\r\n");
  f.close();
  QString error;
  ParameterSet set;
  EXPECT_FALSE(ParameterFile::Load(path, set, &error));
  EXPECT_EQ(error, path + QStringLiteral(" is not a parameter file: no known section or key"));
}

// The English mnemonics were chosen anew: no two controls seen together may share one.
TEST(SettingsInEnglish, noTwoControlsShownTogetherShareAMnemonic) {
  EnglishWindow r;
  r.openWith(test::Distinct("Keys"));
  auto* tabs = child<QTabWidget>(r.window, "PageControl1");
  for (int page = 0; page < tabs->count(); ++page) {
    // Hidden pages are left out, as their controls cannot be seen together with any others.
    if (!tabs->isTabVisible(page)) continue;
    // Starts afresh for each page: two controls on different pages may share a letter, because
    // they are not shown at the same time.
    QStringList seen;
    // Takes the controls of this page. The buttons outside the tabs and the label of the set
    // number are added below, since they are visible next to every page.
    QList<QWidget*> shown = tabs->widget(page)->findChildren<QWidget*>();
    for (const char* b : {"FK_ReadParam", "FK_WriteParam", "BParamLoad", "BParamSave", "BCompare",
                          "BHistory", "BHelp", "BOk"})
      shown << child<QPushButton>(r.window, b);
    for (QLabel* l : r.window.findChildren<QLabel*>())
      if (l->buddy() == child<QSpinBox>(r.window, "SE_ParamSet")) shown << l;
    for (QWidget* w : shown) {
      // Stays empty for a widget that is neither a button nor a label with a buddy, and is then
      // skipped with the texts that have no mnemonic. A label without a buddy has nothing to pass
      // the focus to.
      QString text;
      if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
      else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) text = l->text();
      // Qt turns the letter after '&' into its Alt shortcut, for example "&Read" into Alt+R, so
      // upper and lower case compare as equal.
      const QKeySequence key = QKeySequence::mnemonic(text);
      if (key.isEmpty()) continue;
      EXPECT_FALSE(seen.contains(key.toString()))
          << tabs->tabText(page).toStdString() << ": " << ShownText(text).toStdString()
          << " shares " << key.toString().toStdString();
      seen << key.toString();
    }
  }
}

}  // namespace
