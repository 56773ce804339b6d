// The settings window's history offscreen, against the simulated board in virtual time: what
// a write keeps, what "Verlauf..." lists, compares and writes back, driven by keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "SettingsRig.h"
#include "settings/ExactBytesSection.h"
#include "settings/IniFile.h"
#include "settings/ParameterDiff.h"
#include "settings/ParameterFile.h"
#include "settings/ParameterHistory.h"
#include "settings/ParameterTransfer.h"
#include "settings/SettingsTexts.h"
#include "settings/ui/HistoryDialog.h"
#include "settings/ui/Ufk_config.h"
#include "settings/ui/ValueField.h"

using namespace fk;

namespace {

// Joins the window to the simulated board and gives it a history folder under dir. A test fills
// the board, opens the window, types and writes through focus and key events, then checks three
// sides: what the board holds, what lies in the folder and which boxes were asked for. The
// exchange with the board moves on as clock is advanced, while window activation and mnemonics
// need real waiting.
struct Rig : test::SimLink {
  TFFK_Config window{services};
  const QString root = dir.filePath(QStringLiteral("history"));

  // count is how many entries a good write leaves standing. 200 is far above what these tests
  // write, so pruning shows only where a test passes a small number.
  explicit Rig(int count = 200) { window.setHistory(root, count); }
  // Hidden while the members and the link under the window still exist.
  ~Rig() { window.hide(); }
  template <typename T>
  T* find(const char* name) const {
    return window.findChild<T*>(QLatin1String(name));
  }
  // The board's set 3 holds s; opening the window fetches it.
  void openWith(const ParameterSet& s) {
    board().setParameterSet(3, test::ToSim(s));
    window.show();
    clock.advanceMs(100);
  }
  ParameterSet boardSet(int n) { return test::FromSim(board().parameterSet(n)); }
  std::vector<ParameterHistory::Entry> entries() const {
    // A new reader over the folder at each call, so tests see what is on disk and not what the
    // window remembers. The newest entry comes first.
    return ParameterHistory(root, 0).entries();
  }

  // A value typed into a field as a person does, then "Write" with its key.
  void typeAndWrite(const char* control, const char* value) {
    ValueField* f = window.field(control);
    // The field's page has to be in front, because a widget on a hidden tab page cannot take the
    // focus.
    window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentWidget(f->parentWidget());
    // A failed ASSERT leaves only this helper; the calling test runs on and fails again at its own
    // checks.
    ASSERT_TRUE(activate(&window));
    f->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f, QString::fromLatin1(value));
    // Leaving the field ends the edit before the button is pressed.
    QTest::keyClick(f, Qt::Key_Tab);
    find<QPushButton>("FK_WriteParam")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    clock.advanceMs(100);
  }
  static bool activate(QWidget* w) {
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
  }
  // "Verlauf..." by its mnemonic, from the focused control of the window. A mnemonic clicks
  // as Qt animates it, a moment later.
  HistoryDialog* openHistory() {
    // Null stands for each way this can fail: the window not active, the dialog not visible in
    // time, or the focus not on the list. Callers assert on it, since key() relies on that focus.
    if (!activate(&window)) return nullptr;
    find<QPushButton>("FK_ReadParam")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    HistoryDialog* d = nullptr;
    // Being found by name is not enough: a dialog closed earlier in the test may still be a child
    // of the window, so it must be visible too.
    if (!QTest::qWaitFor(
            [&] { return (d = find<HistoryDialog>("HistoryDialog")) && d->isVisible(); }))
      return nullptr;
    return activate(d) && QApplication::focusWidget() == list(d) ? d : nullptr;
  }
  // A button of the dialog focused, as Tab reaches it, and pressed with Space.
  static void press(HistoryDialog* d, const char* name) {
    QPushButton* b = button(d, name);
    ASSERT_TRUE(b->isEnabled()) << name;
    b->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), b);
    QTest::keyClick(b, Qt::Key_Space);
  }
  // A key to whatever has the focus in the dialog.
  static void key(HistoryDialog* d, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    // Without this a stray focus would send the key to the main window, and the test would fail
    // somewhere less telling.
    ASSERT_TRUE(focused && (focused == d || d->isAncestorOf(focused)));
    QTest::keyClick(focused, Qt::Key(key), mods);
  }
  static QTreeWidget* list(HistoryDialog* d) {
    return d->findChild<QTreeWidget*>(QStringLiteral("LVHistory"));
  }
  static QString text(HistoryDialog* d, const char* label) {
    return d->findChild<QLabel*>(QLatin1String(label))->text();
  }
  static QPushButton* button(HistoryDialog* d, const char* name) {
    return d->findChild<QPushButton*>(QLatin1String(name));
  }
};

// A section that is not usable fails the test but still returns, so the path in the message names
// the entry at fault.
ParameterSet Exact(const QString& path) {
  const ExactBytesSection::Found found = ExactBytesSection::Read(IniFile::Load(path));
  EXPECT_EQ(found.state, ExactBytesSection::State::Usable) << path.toStdString();
  return found.bytes;
}

// Stick_P of the distinct set.
constexpr int kBoardStickP = 20 + int(ParameterSet::Stick_P);
// The label that starts a difference line, both in the list ("old → new") and in the compare box
// ("Fenster 9, Datei ...").
const QString kStickP = QStringLiteral("Stick / Nick/Roll P-Anteil");

TEST(HistoryWindow, writeKeepsAllBytesTheBoardHeldAndTheListShowsWhatChangedNewestFirst) {
  Rig r;
  const ParameterSet onBoard = test::AsABoardMayHoldIt(3);
  r.openWith(onBoard);
  // boardCommands() hands out what came in since its last call, so this drops the opening fetch
  // and the next call shows the write alone.
  r.boardCommands();
  // The backspaces clear the old value before the new one is typed; three are enough for any byte,
  // and spare ones do nothing in an empty field.
  r.typeAndWrite("CBStick_P", "\b\b\b14");
  EXPECT_EQ(r.boardCommands(), "qnq");  // kept, written, read back
  EXPECT_EQ(r.boardSet(3)[ParameterSet::Stick_P], 14);
  auto kept = r.entries();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].set, 3);
  EXPECT_EQ(Exact(kept[0].path), onBoard);  // all 65 bytes, as the board held them
  EXPECT_EQ(r.find<QLabel>("LStatus")->text(),
            QStringLiteral("Parametersatz 3 geschrieben und verglichen: OK"));
  EXPECT_TRUE(r.dialogs.asked.empty());

  // The second write keeps the set with 14 in it. The list then holds the board's first set and
  // the set with 14; the 7 is on the board and in no entry yet.
  r.typeAndWrite("CBStick_P", "\b\b7");
  HistoryDialog* d = r.openHistory();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Verlauf / history"));
  EXPECT_EQ(r.find<QPushButton>("BHistory")->text(), QStringLiteral("Verl&auf..."));
  EXPECT_EQ(Rig::button(d, "BHistoryCompare")->text(), QStringLiteral("&Vergleichen..."));
  EXPECT_EQ(Rig::button(d, "BHistoryWrite")->text(), QStringLiteral("In Satz 3 &zurückschreiben"));
  EXPECT_EQ(Rig::button(d, "BHistoryClose")->text(), QStringLiteral("&Schließen"));
  QTreeWidget* rows = Rig::list(d);
  ASSERT_EQ(rows->topLevelItemCount(), 2);
  kept = r.entries();
  const QTreeWidgetItem* newest = rows->topLevelItem(0);
  EXPECT_EQ(newest->text(0), kept[0].time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  EXPECT_EQ(newest->text(1), QStringLiteral("3"));
  EXPECT_EQ(newest->text(2), QStringLiteral("Satz 3"));
  // A row tells what changed from the entry before it to this one, so the newest reads
  // kBoardStickP → 14 and not 14 → 7.
  EXPECT_EQ(newest->text(3), kStickP + QStringLiteral(": %1 \u2192 14").arg(kBoardStickP));
  // The oldest row has no entry before it to compare with and gets a fixed text instead.
  EXPECT_EQ(rows->topLevelItem(1)->text(3), HistoryDialog::FirstEntryText(3));
  EXPECT_EQ(Rig::text(d, "LChanges"), newest->text(3));
  Rig::key(d, Qt::Key_Down);
  EXPECT_EQ(Rig::text(d, "LChanges"), HistoryDialog::FirstEntryText(3));
  Rig::key(d, Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(r.window.isVisible());
}

TEST(HistoryWindow, compareListsTheEntryAgainstTheShownSetAsVergleichenDoes) {
  Rig r;
  r.openWith(test::Distinct("Alt"));
  r.typeAndWrite("CBStick_P", "\b\b\b14");
  ValueField* f = r.window.field("CBStick_P");
  f->setFocus();
  // Three values of Stick_P are now in play: 9 in the window, 14 on the board and kBoardStickP in
  // the entry. The box must set the first against the last.
  QTest::keyClicks(f, QStringLiteral("\b\b9"));  // unwritten: the window's side
  HistoryDialog* d = r.openHistory();
  ASSERT_NE(d, nullptr);
  Rig::press(d, "BHistoryCompare");
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  const auto& box = r.dialogs.asked[0];
  EXPECT_EQ(box.caption, texts::settings::HistoryCompareCaption());
  EXPECT_EQ(box.icon, DlgIcon::Information);
  const ParameterHistory::Entry entry = r.entries()[0];
  EXPECT_EQ(box.text, TFFK_Config::EntryTitle(entry) + QStringLiteral("\n\n") + kStickP +
                          QStringLiteral(": Fenster 9, Datei %1\n").arg(kBoardStickP));
  EXPECT_EQ(Rig::text(d, "LHistoryStatus"),
            TFFK_Config::EntryTitle(entry) + QStringLiteral(": 1 Unterschiede / differences"));
  EXPECT_TRUE(d->isVisible());
}

TEST(HistoryWindow, writeBackGoesIntoTheSetItCameFromAndIsReadBack) {
  Rig r;
  const ParameterSet flewWell = test::AsABoardMayHoldIt(3);
  r.openWith(flewWell);
  r.typeAndWrite("CBStick_P", "\b\b\b14");  // set 3 now holds 14; the entry holds what flew well
  // The window moves on to set 2.
  r.board().setParameterSet(2, test::ToSim(test::Distinct("Zwei")));
  QSpinBox* number = r.find<QSpinBox>("SE_ParamSet");
  number->setValue(2);
  r.find<QPushButton>("FK_ReadParam")->click();
  r.clock.advanceMs(300);
  ASSERT_EQ(r.window.store().working().name(), QStringLiteral("Zwei"));
  // Taken before the write-back, to show later that the set on display was left alone.
  const ParameterSet set2 = r.boardSet(2);

  HistoryDialog* d = r.openHistory();
  ASSERT_NE(d, nullptr);
  // The target comes from the entry, not from the number box, which stands at 2 here.
  EXPECT_EQ(Rig::button(d, "BHistoryWrite")->text(), QStringLiteral("In Satz 3 &zurückschreiben"));
  // "No" writes nothing.
  r.boardCommands();
  Rig::press(d, "BHistoryWrite");
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("Hinweis"));
  EXPECT_EQ(r.dialogs.asked[0].buttons, DlgButtons::YesNo);
  // The window has no unwritten edits, so the question says nothing of losing them and has no
  // default of No.
  EXPECT_EQ(r.dialogs.asked[0].text, TFFK_Config::WriteBackQuestion(r.entries()[0], false));
  EXPECT_EQ(r.boardCommands(), "");

  r.dialogs.answers = {DlgAnswer::Yes};
  Rig::press(d, "BHistoryWrite");
  // A write-back takes the same path as a normal write: the first read fetches what is about to be
  // replaced, so that it can be kept.
  EXPECT_EQ(r.boardCommands(), "qnq");
  EXPECT_EQ(r.boardSet(3), flewWell);  // all 65 bytes, Poti and odd values as they were
  EXPECT_EQ(r.boardSet(2), set2);
  // The window follows the write to set 3 and shows the bytes read back, so it no longer displays
  // set 2.
  EXPECT_EQ(number->value(), 3);
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("Parametersatz 3 : Satz 3"));
  EXPECT_EQ(r.window.field("CBGyro_P")->currentText(), QStringLiteral("Poti 3"));
  EXPECT_EQ(Rig::text(d, "LHistoryStatus"),
            QStringLiteral("Parametersatz 3 geschrieben und verglichen: OK"));
  // What it replaced is kept too, and the open list shows it.
  const auto kept = r.entries();
  ASSERT_EQ(kept.size(), 2u);
  // The newest entry is the set the write-back replaced, the one with 14; the older one still
  // holds flewWell.
  EXPECT_EQ(Exact(kept[0].path)[ParameterSet::Stick_P], 14);
  EXPECT_EQ(Rig::list(d)->topLevelItemCount(), 2);
  // One question answered with No and one with Yes. A warning or an error would have added a third
  // box.
  EXPECT_EQ(r.dialogs.asked.size(), 2u);
}

TEST(HistoryWindow, unwrittenEditsAreNamedInTheQuestionAndEnterKeepsThem) {
  Rig r;
  r.openWith(test::Distinct("Satz"));
  r.typeAndWrite("CBStick_P", "\b\b\b14");
  ValueField* f = r.window.field("CBStick_P");
  f->setFocus();
  QTest::keyClicks(f, QStringLiteral("\b\b9"));
  HistoryDialog* d = r.openHistory();
  ASSERT_NE(d, nullptr);
  r.boardCommands();
  Rig::press(d, "BHistoryWrite");
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  // With a 9 typed but not written, No becomes the default button, so a hasty Enter cannot discard
  // it.
  EXPECT_EQ(r.dialogs.asked[0].buttons, DlgButtons::YesNoDefaultNo);
  EXPECT_TRUE(r.dialogs.asked[0].text.contains(QStringLiteral("gehen verloren")));
  EXPECT_EQ(r.boardCommands(), "");
  EXPECT_EQ(f->currentText(), QStringLiteral("9"));
}

TEST(HistoryWindow, anEmptyHistoryAndAnUnreadableEntryOfferNothingToWrite) {
  Rig r;
  r.openWith(test::Distinct());
  HistoryDialog* d = r.openHistory();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Rig::list(d)->topLevelItemCount(), 0);
  EXPECT_EQ(Rig::text(d, "LChanges"), ParameterHistory::EmptyText(r.root));
  EXPECT_FALSE(Rig::button(d, "BHistoryCompare")->isEnabled());
  EXPECT_FALSE(Rig::button(d, "BHistoryWrite")->isEnabled());
  Rig::key(d, Qt::Key_Escape);

  r.typeAndWrite("CBStick_P", "\b\b\b14");
  r.typeAndWrite("CBStick_P", "\b\b7");
  // An entry between them that is no parameter file, and a file that is no entry.
  const auto kept = r.entries();
  // kept[1] is read next, so the test has to stop here if an entry is lacking.
  ASSERT_EQ(kept.size(), 2u);
  // One millisecond after the older entry puts the file between the two, provided the writes lie
  // further apart than that. It becomes row 1 of the list.
  QDateTime between = kept[1].time.addMSecs(1);
  QFile broken(QDir(r.root).filePath(ParameterHistory::FileName(between, 3)));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("\x01\x02 kein INI\n");
  broken.close();
  // Its name does not have the form FileName() gives, so the list shows three rows and not four.
  QFile other(QDir(r.root).filePath(QStringLiteral("notiz.txt")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();

  d = r.openHistory();
  ASSERT_NE(d, nullptr);
  QTreeWidget* rows = Rig::list(d);
  ASSERT_EQ(rows->topLevelItemCount(), 3);
  // The newest compares with the readable entry before it, past the broken one.
  EXPECT_EQ(rows->topLevelItem(0)->text(3),
            kStickP + QStringLiteral(": %1 \u2192 14").arg(kBoardStickP));
  EXPECT_EQ(rows->topLevelItem(1)->text(2), QStringLiteral("?"));
  EXPECT_TRUE(rows->topLevelItem(1)->text(3).startsWith(QStringLiteral("unlesbar / unreadable: ")));
  // Moving from a readable row to the broken one must also turn both buttons off again.
  Rig::key(d, Qt::Key_Down);
  EXPECT_TRUE(Rig::text(d, "LChanges").startsWith(QStringLiteral("unlesbar / unreadable: ")));
  EXPECT_FALSE(Rig::button(d, "BHistoryCompare")->isEnabled());
  EXPECT_FALSE(Rig::button(d, "BHistoryWrite")->isEnabled());
  EXPECT_TRUE(r.dialogs.asked.empty());
}

TEST(HistoryWindow, aSetArrivingWhileTheListIsOpenIsShownAndComparedWith) {
  Rig r;
  r.openWith(test::Distinct("Vorher"));
  r.typeAndWrite("CBStick_P", "\b\b\b14");
  HistoryDialog* d = r.openHistory();
  ASSERT_NE(d, nullptr);
  // The board's set changes and arrives (as the opening request's answer does) under the list.
  ParameterSet changed = r.boardSet(3);
  changed[ParameterSet::Stick_P] = 88;
  r.board().setParameterSet(3, test::ToSim(changed));
  // Stands in for a late answer: the set is fetched again while the dialog is open, and the field
  // changes from 14 to 88.
  r.window.transfer().requestOnOpening();
  r.clock.advanceMs(300);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(r.window.field("CBStick_P")->currentText(), QStringLiteral("88"));
  // The comparison uses the set the window holds when the button is pressed, not the one it held
  // when the list opened. With nothing unwritten in the window, its side is called "Board" and not
  // "Fenster".
  Rig::press(d, "BHistoryCompare");
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_TRUE(r.dialogs.asked[0].text.endsWith(
      kStickP + QStringLiteral(": Board 88, Datei %1\n").arg(kBoardStickP)))
      << r.dialogs.asked[0].text.toStdString();
}

TEST(HistoryWindow, aPortLostUnderTheOpenListWritesNothingAndLosesNoEntry) {
  Rig r;
  r.openWith(test::Distinct("Satz"));
  r.typeAndWrite("CBStick_P", "\b\b\b14");
  HistoryDialog* d = r.openHistory();
  ASSERT_NE(d, nullptr);
  const ParameterSet before = r.boardSet(3);
  r.board().knobs().loseAfterBytes = 0;  // the adapter is pulled as the next byte goes out
  // The second round shows that the failure leaves the dialog usable: the button still works and
  // gives the same question and error.
  for (int attempt = 0; attempt < 2; ++attempt) {
    r.dialogs.answers = {DlgAnswer::Yes};
    Rig::press(d, "BHistoryWrite");
    r.clock.advanceMs(100);
    // Each attempt asks two things, the write-back question and then the error, so the count is 2
    // and then 4, and back() is the error.
    ASSERT_EQ(r.dialogs.asked.size(), 2u * unsigned(attempt + 1));
    const auto& box = r.dialogs.asked.back();
    EXPECT_EQ(box.caption, QStringLiteral("FEHLER"));
    EXPECT_TRUE(box.text.contains(QStringLiteral("Das Gerät wurde entfernt")))
        << box.text.toStdString();
    EXPECT_EQ(
        Rig::text(d, "LHistoryStatus"),
        QStringLiteral(
            "FEHLER: Parametersatz 3 nicht gelesen, nichts geschrieben / not read, nothing written"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(Rig::button(d, "BHistoryWrite")->isEnabled());
  }
  // Read from the simulated board directly, so the lost port does not matter here.
  EXPECT_EQ(r.boardSet(3), before);
  // The read that comes first failed, so there was no replaced set to keep, and the entry on disk
  // stayed.
  EXPECT_EQ(r.entries().size(), 1u);
  EXPECT_EQ(r.window.field("CBStick_P")->currentText(), QStringLiteral("14"));
}

TEST(HistoryWindow, aRefusedHistoryWarnsAndTheWriteGoesOn) {
  Rig r;
  // A plain file where the history folder should be, so the folder cannot be made. It has to be
  // there before the first write.
  QFile inTheWay(r.root);
  ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
  inTheWay.close();
  r.openWith(test::Distinct("Satz"));
  r.typeAndWrite("CBStick_P", "\b\b\b14");
  EXPECT_EQ(r.boardSet(3)[ParameterSet::Stick_P], 14);
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("WARNUNG"));
  EXPECT_EQ(r.dialogs.asked[0].icon, DlgIcon::Warning);
  EXPECT_TRUE(
      r.dialogs.asked[0].text.startsWith(QStringLiteral("WARNUNG: Verlauf nicht geschrieben (")));
  // The good result stays in the first line and the warning follows, so a failed history is not
  // taken for a failed write.
  EXPECT_EQ(r.find<QLabel>("LStatus")->text(),
            QStringLiteral("Parametersatz 3 geschrieben und verglichen: OK\n") +
                r.dialogs.asked[0].text);
}

TEST(HistoryWindow, aFailedWritePrunesNothingAndAGoodOneDoes) {
  Rig r(2);
  r.openWith(test::Distinct("Satz"));
  r.typeAndWrite("CBStick_P", "\b\b\b14");
  r.typeAndWrite("CBStick_P", "\b\b15");
  ASSERT_EQ(r.entries().size(), 2u);
  // The folder is now at its limit of 2: the first set and the set with 14. This is the one that
  // must go next.
  const QString oldest = r.entries()[1].path;
  // From here the board does not store this byte properly, so the set is kept and sent but the
  // read-back does not match.
  r.board().knobs().setStoreWornByte = int(ParameterSet::Stick_P);
  r.typeAndWrite("CBStick_P", "\b\b16");
  ASSERT_EQ(r.dialogs.asked.size(), 1u);  // the read-back differs
  // The replaced set with 15 was kept before the write failed, making 3. Going over the limit is
  // accepted until a write succeeds, so a failure costs no older entry.
  EXPECT_EQ(r.entries().size(), 3u);
  EXPECT_TRUE(QFile::exists(oldest));
  // Turns the fault off again.
  r.board().knobs().setStoreWornByte = -1;
  r.typeAndWrite("CBStick_P", "\b\b\b17");
  EXPECT_EQ(r.boardSet(3)[ParameterSet::Stick_P], 17);
  // The good write adds a fourth entry and then prunes to the newest 2, which removes the first
  // set.
  EXPECT_EQ(r.entries().size(), 2u);
  EXPECT_FALSE(QFile::exists(oldest));
}

}  // namespace
