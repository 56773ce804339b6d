// The settings window offscreen, against the simulated board in virtual time: what the user
// sees in the controls and what the board keeps.
#include <gtest/gtest.h>

#include <QApplication>

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>

#include "Controls.h"
#include "SettingsRig.h"
#include "settings/EditorRules.h"
#include "settings/IniFile.h"
#include "settings/ParameterFile.h"
#include "settings/ParameterTransfer.h"
#include "settings/SettingsTexts.h"
#include "settings/ui/ChannelBars.h"
#include "settings/ui/CheckGroup.h"
#include "settings/ui/LoopArrow.h"
#include "settings/ui/Ufk_config.h"
#include "settings/ui/ValueField.h"
#include "sim/SimApplication.h"
#include "Mnemonic.h"

using namespace fk;
using fk::test::child;
using fk::test::ShownText;

namespace {

// SimLink is the base, so it is built before the window and outlives it: the window's reference to
// services stays valid in both directions. Board and window exchange frames in virtual time, which
// moves when a test calls clock.advanceMs or the window itself waits on that clock.
struct Rig : test::SimLink {
  TFFK_Config window{services};

  // The argument is handed over before the first open(), because it decides whether the page area
  // shows without a set from the board, as with "/no_fk".
  explicit Rig(const QString& firstArgument = {}) { window.setFirstArgument(firstArgument); }
  // Hiding happens in the destructor body, while the window and the SimLink base are both still
  // whole. The window member is destroyed after this and the base last.
  ~Rig() { window.hide(); }
  // The board's current set (3) holds s; opening the window fetches it.
  void openWith(const ParameterSet& s) {
    // The set goes directly into the simulated board, not over the link, and has to be there
    // before open(): the request sent on opening fetches whatever set 3 holds at that moment.
    board().setParameterSet(3, test::ToSim(s));
    open();
  }
  void open() {
    window.show();
    // The 100 ms of virtual time let the board's answer to the opening request arrive, so that a
    // test looks at filled controls and not at the start values.
    clock.advanceMs(100);
  }
  void click(QPushButton* b) {
    // click() emits the button's signal without a mouse event, so the keyboard focus does not
    // move. A text typed into a field is then still unfinished when the button's handler runs. Use
    // press() where leaving the field is part of the scene.
    b->click();
    clock.advanceMs(100);
  }
  // As the mouse does.
  void press(QPushButton* b) {
    // Press and release pass through Qt's event handling, so a button that takes focus on a click
    // pulls it from the field being edited, and that field handles its text before the button's
    // action runs.
    QTest::mouseClick(b, Qt::LeftButton);
    clock.advanceMs(100);
  }
  // Reads the simulator's memory without sending a frame. A check made with it neither depends on
  // the window's own read-back nor adds letters to boardCommands().
  ParameterSet boardSet(int n) { return test::FromSim(board().parameterSet(n)); }
  ValueField* field(const char* name) { return window.field(name); }
};

// One byte followed through the window: received from the board, shown in the control, written
// back. Poti entries count from 0 and sit at 251 + entry, so byte 253 is entry 2, "Poti 3".
struct ValueCase {
  const char* name;
  const char* control;
  std::uint8_t received;
  const char* shown;
  int poti;  // selected entry, -1 for none
  // Differs from received where the control cannot hold the byte: 253 in a field without potis
  // comes back as 127, and 255 as 250 in both kinds of field.
  std::uint8_t written;
};

class ValueFields : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueFields, showTheReceivedByteAndWriteItBack) {
  const ValueCase& c = GetParam();
  Rig r;
  ParameterSet s = test::Distinct();
  // The offset is looked up by control name in the editor's own table, so a case names a control
  // and needs no byte position that would go stale when the layout changes.
  const std::size_t byte = [&] {
    for (const auto& f : EditorRules::ValueFields())
      if (std::strcmp(f.control, c.control) == 0) return f.byte;
    return std::size_t(0);
  }();
  s[byte] = c.received;
  r.openWith(s);
  ValueField* f = r.field(c.control);
  EXPECT_EQ(f->currentText(), QString::fromLatin1(c.shown));
  EXPECT_EQ(f->selectedPoti(), c.poti);
  // The replacement of 255 is visible in the working record as soon as the set is in, before a
  // write collects the controls. The other cases are judged by what the board holds after the
  // write.
  if (c.received == 255) {
    EXPECT_EQ(r.window.store().working()[byte], 250);  // at once
  }
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  const ParameterSet written = r.boardSet(3);
  EXPECT_EQ(written[byte], c.written);
  // s turns from the set sent into the set expected: one byte is replaced, then whole sets are
  // compared. A write that disturbed a neighbouring byte would fail here even though the field
  // under test is right.
  s[byte] = c.written;
  EXPECT_EQ(written, s);  // every other byte goes back as it came
  EXPECT_TRUE(r.dialogs.asked.empty());
}

// The first two cases send the same byte, 253, to a field with potis and to one without: one shows
// "Poti 3" and keeps 253, the other shows and writes 127. The last case covers a field on a page
// the user cannot see, whose value must survive the round trip.
INSTANTIATE_TEST_SUITE_P(
    Received, ValueFields,
    testing::Values(ValueCase{"potiFieldShowsPoti3", "CBGyro_P", 253, "Poti 3", 2, 253},
                    ValueCase{"plainFieldShows127", "CBStick_P", 253, "127", -1, 127},
                    ValueCase{"potiField255Is250", "CBGyro_P", 255, "250", -1, 250},
                    ValueCase{"plainField255Is250", "CBSchubMax", 255, "250", -1, 250},
                    ValueCase{"potiFieldPlainNumber", "CBLoopGasLimit", 17, "17", -1, 17},
                    ValueCase{"zero", "CBHoeheMinSchub", 0, "0", -1, 0},
                    ValueCase{"hiddenAusrichtungKeeps45", "CBAusrichtung", 45, "45", -1, 45}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// The focused value field, reached as a person does: Tab selects its text, a click does not.
QWidget* FocusField(Rig& r, const char* control, Qt::FocusReason reason = Qt::TabFocusReason) {
  ValueField* f = r.field(control);
  // A widget on a page that is not current is hidden and cannot take the focus, so the field's
  // page is brought to the front first.
  child<QTabWidget>(r.window, "PageControl1")->setCurrentWidget(f->parentWidget());
  r.window.activateWindow();
  // Qt reports a focus widget only for an active window. When activation fails, the null result
  // stops the test at its ASSERT_NE instead of letting the keys go nowhere.
  if (!QTest::qWaitForWindowActive(&r.window)) return nullptr;
  f->setFocus(reason);
  // The field itself has to hold the focus, since the keys are sent to the returned widget. A
  // focus that went elsewhere gives null too.
  return QApplication::focusWidget() == f ? f : nullptr;
}

// Keys typed into one field and their three results: the text left behind, the byte written and
// whether a box complained. Characters filtered out while typing are not a refusal; that means a
// finished text which is no allowed value.
struct TypedCase {
  const char* name;
  const char* control;
  int received;           // the board's byte before, -1 for the distinct set's
  Qt::FocusReason focus;  // Tab selects the text, a click does not
  const char* keys;
  const char* left;      // the text once the field is left
  std::uint8_t written;  // the byte the board then receives
  bool refused;          // with a box naming the field
};

class TypedInput : public testing::TestWithParam<TypedCase> {};

// Typed into the focused widget, as a person types, and left with Tab.
TEST_P(TypedInput, takesDigitsOnlyAndRefusesWhatIsNoValueWhenTheFieldIsLeft) {
  const TypedCase& c = GetParam();
  Rig r;
  ParameterSet s = test::Distinct();
  // The iterator is dereferenced without a test for the end, so a case's control must be one of
  // the names in EditorRules::ValueFields().
  const std::size_t byte =
      std::size_t(std::find_if(EditorRules::ValueFields().begin(), EditorRules::ValueFields().end(),
                               [&](const auto& f) { return std::strcmp(f.control, c.control) == 0; })
                      ->byte);
  // With -1 the byte from Distinct() stays, which is where unexplained results such as 38, 39, 44
  // and 45 in the table come from: they are the fields' values before typing.
  if (c.received >= 0) s[byte] = std::uint8_t(c.received);
  r.openWith(s);
  QWidget* focused = FocusField(r, c.control, c.focus);
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, QString::fromLatin1(c.keys));
  // Tab is what finishes the input: the range check and the return to the last value happen when
  // the field loses the focus, so the text is compared after this key.
  QTest::keyClick(focused, Qt::Key_Tab);
  ASSERT_NE(QApplication::focusWidget(), focused);
  EXPECT_EQ(r.field(c.control)->currentText(), QString::fromLatin1(c.left));

  // Reading the list also empties it. The requests from opening the window are dropped here, and
  // the next call reports what the write button caused.
  r.boardCommands();
  // After a refusal this first press sends nothing. For "300" in a field that held 39, the field
  // is back at "39", one box names it, and the board sees no command; the second press below then
  // writes 39.
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  if (c.refused) {
    ASSERT_EQ(r.dialogs.asked.size(), 1u);
    EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
    EXPECT_EQ(r.dialogs.asked[0].icon, DlgIcon::Error);
    // FieldName() takes a position in the table, not a byte offset, so the entry is searched by
    // its byte and turned into an index by subtracting begin().
    const int index =
        int(std::find_if(EditorRules::ValueFields().begin(), EditorRules::ValueFields().end(),
                         [&](const auto& f) { return f.byte == byte; }) -
            EditorRules::ValueFields().begin());
    EXPECT_TRUE(r.dialogs.asked[0].text.contains(EditorRules::FieldName(index)));
    EXPECT_EQ(r.boardCommands(), "");                        // nothing written
    r.click(child<QPushButton>(r.window, "FK_WriteParam"));  // now the field's last value
  }
  // Counted after the second press, so it also shows that the restored value is written without
  // another box.
  EXPECT_EQ(r.dialogs.asked.size(), c.refused ? 1u : 0u);
  const ParameterSet written = r.boardSet(3);
  EXPECT_EQ(written[byte], c.written);
  s[byte] = c.written;
  EXPECT_EQ(written, s);
}

constexpr auto kTab = Qt::TabFocusReason;
constexpr auto kClick = Qt::MouseFocusReason;
// Keys replace the old text after Tab and extend it after a click: "5" clicked into "12" gives
// "125". A poti entry is not extended, so "7" replaces "Poti 3" whole. In "dotsAndSignsRefused"
// each key is filtered, the text stays "44" and no box appears, hence false in the last column.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedInput,
    testing::Values(
        TypedCase{"minusFiveGivesFive", "CBHoeheMinSchub", -1, kTab, "-5", "5", 5, false},
        TypedCase{"letterAfterDigit", "CBNotSchub", -1, kTab, "1a", "1", 1, false},
        TypedCase{"lettersAround", "CBNotSchub", -1, kTab, "x1y", "1", 1, false},
        TypedCase{"blankKeepsTheValue", "CBSchubMin", -1, kTab, " ", "38", 38, false},
        TypedCase{"above250Refused", "CBSchubMax", -1, kTab, "300", "39", 39, true},
        TypedCase{"clearedRefused", "CBNotSchub", -1, kTab, "\b", "45", 45, true},
        TypedCase{"dotsAndSignsRefused", "CBUnterSpannung", -1, kClick, "+.,e", "44", 44, false},
        TypedCase{"validAppended", "CBStick_D", 12, kClick, "5", "125", 125, false},
        TypedCase{"valid", "CBGyro_P", -1, kTab, "250", "250", 250, false},
        TypedCase{"digitReplacesAPoti", "CBGyro_P", 253, kClick, "7", "7", 7, false},
        TypedCase{"emptiedPotiGoesBack", "CBGyro_P", 253, kClick, "\b", "Poti 3", 253, true}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

TEST(ConfigWindow, pasteAndInputMethodsTakeNoMoreThanTyping) {
  Rig r;
  r.openWith(test::Distinct());
  QWidget* focused = FocusField(r, "CBNotSchub");
  ASSERT_NE(focused, nullptr);
  // Pasted text is taken whole or not at all, unlike typed keys: "1a" typed leaves "1", but pasted
  // it changes nothing. "Poti 1" is turned down as well, since this field has no poti list.
  for (const char* refused : {"-5", " 12", "1a", "Poti 1"}) {
    QApplication::clipboard()->setText(QString::fromLatin1(refused));
    QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(r.field("CBNotSchub")->currentText(), QStringLiteral("45")) << refused;
  }
  QInputMethodEvent composed;
  // A commit from an input method brings several characters in one event and passes no key
  // handler. It follows the rule for pasting: "x9" is dropped whole and does not leave a "9".
  composed.setCommitString(QStringLiteral("x9"));
  QCoreApplication::sendEvent(focused, &composed);
  EXPECT_EQ(r.field("CBNotSchub")->currentText(), QStringLiteral("45"));
  // The text selected by Tab is still selected after the refused attempts, so a valid paste
  // replaces "45" and does not end up as "4512".
  QApplication::clipboard()->setText(QStringLiteral("12"));
  QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(r.field("CBNotSchub")->currentText(), QStringLiteral("12"));
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  EXPECT_EQ(r.boardSet(3)[ParameterSet::NotSchub], 12);
  EXPECT_TRUE(r.dialogs.asked.empty());
}

TEST(ConfigWindow, aPotiFieldStillTakesItsEntriesFromTheList) {
  Rig r;
  r.openWith(test::Distinct());
  QWidget* focused = FocusField(r, "CBGyro_P");
  ASSERT_NE(focused, nullptr);
  // The field starts with a plain number and no entry selected, so two steps down reach the second
  // entry, "Poti 2", which is written as 251 + 1 = 252.
  QTest::keyClick(focused, Qt::Key_Down);
  QTest::keyClick(focused, Qt::Key_Down);
  QTest::keyClick(focused, Qt::Key_Tab);
  EXPECT_EQ(r.field("CBGyro_P")->currentText(), QStringLiteral("Poti 2"));
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  EXPECT_EQ(r.boardSet(3)[ParameterSet::Gyro_P], 252);
  EXPECT_TRUE(r.dialogs.asked.empty());
}

TEST(ConfigWindow, aTextStillInItsFieldIsCheckedBeforeWriteAndSave) {
  Rig r;
  r.openWith(test::Distinct());
  QWidget* focused = FocusField(r, "CBSchubMax");
  ASSERT_NE(focused, nullptr);
  const std::vector<QPushButton*> buttons = {child<QPushButton>(r.window, "FK_WriteParam"),
                                             child<QPushButton>(r.window, "BParamSave")};
  // Both buttons must look at the unfinished text themselves, since click() does not take the
  // focus away. Each round types "300" again because the round before reset the field to 39.
  for (QPushButton* b : buttons) {
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused, QStringLiteral("300"));
    r.boardCommands();
    // A file name is queued although no dialog is expected. If the save went on in spite of the
    // bad value, it would find an answer, leave a caption and create s.fkp, and the checks below
    // would catch it.
    r.dialogs.files << r.path("s.fkp");
    r.click(b);  // as Enter or a shortcut would, the focus stays in the field
    EXPECT_EQ(r.boardCommands(), "");
    EXPECT_TRUE(r.dialogs.fileCaptions.isEmpty());
    // The unused name is removed so that it cannot answer a file dialog in the next round.
    r.dialogs.files.clear();
    EXPECT_EQ(r.field("CBSchubMax")->currentText(), QStringLiteral("39"));
  }
  EXPECT_FALSE(QFile::exists(r.path("s.fkp")));
  // Enter takes the text as leaving the field does.
  QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
  // keyClicks sends "\r" as the Enter key. 251 is the first number above the allowed 0..250, so
  // this also pins the upper limit.
  QTest::keyClicks(focused, QStringLiteral("251\r"));
  EXPECT_EQ(r.field("CBSchubMax")->currentText(), QStringLiteral("39"));
  // Events still queued are handled before the boxes are counted: one box from each of the two
  // buttons and one from Enter make three.
  QCoreApplication::processEvents();
  ASSERT_EQ(r.dialogs.asked.size(), 3u);
  for (const auto& box : r.dialogs.asked) {
    EXPECT_EQ(box.caption, QStringLiteral("FEHLER"));
    EXPECT_EQ(box.icon, DlgIcon::Error);
  }
  // The box gives page and label of the field, the text as typed, the allowed range and the value
  // restored, so the user can see what was lost.
  EXPECT_EQ(r.dialogs.asked[0].text,
            QStringLiteral("Fehler in Wert / invalid value\nSonstiges / Max. Gas: \"300\"\n"
                           "Erlaubt / allowed: 0..250\nZurück auf / reset to: 39"));
  EXPECT_TRUE(r.dialogs.asked[2].text.contains(QStringLiteral("\"251\"")));
  EXPECT_EQ(r.boardSet(3), test::Distinct());
}

// The option bits set in the window, the scripted answers in the order of the questions, and the
// byte the board should receive. The number of answers is also the number of questions expected.
struct QuestionCase {
  const char* name;
  std::uint8_t checked;
  std::vector<DlgAnswer> answers;
  std::uint8_t written;
};

class DependentOptions : public testing::TestWithParam<QuestionCase> {};

TEST_P(DependentOptions, areAskedBeforeTheWrite) {
  const QuestionCase& c = GetParam();
  Rig r;
  r.openWith(test::Distinct());
  // Item i of the group stands for bit i of the byte, and setting all eight overrides what
  // Distinct() brought along. For 0x12 items 1 and 4 are checked.
  for (int i = 0; i < 8; ++i)
    child<fk::CheckGroup>(r.window, "CBGlobalConfig")->setItemChecked(i, (c.checked >> i) & 1);
  r.dialogs.answers.assign(c.answers.begin(), c.answers.end());
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  ASSERT_EQ(r.dialogs.asked.size(), c.answers.size());
  for (const auto& a : r.dialogs.asked) {
    EXPECT_EQ(a.caption, QStringLiteral("Hinweis"));
    EXPECT_EQ(a.icon, DlgIcon::Question);
    EXPECT_EQ(a.buttons, DlgButtons::YesNo);
  }
  // "Yes" adds the option the question is about, "No" writes the byte as it stands. Bit 1 asks for
  // bit 0, so 0x02 becomes 0x03; bit 4 asks for bit 3, so 0x10 becomes 0x18. With 0x12 and the
  // answers No, Yes, only bit 3 is added: 0x1A.
  EXPECT_EQ(r.boardSet(3)[ParameterSet::GlobalConfig], c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DependentOptions,
    testing::Values(QuestionCase{"switchAloneNo", 0x02, {DlgAnswer::No}, 0x02},
                    QuestionCase{"switchAloneYes", 0x02, {DlgAnswer::Yes}, 0x03},
                    QuestionCase{"fixedCompassAloneYes", 0x10, {DlgAnswer::Yes}, 0x18},
                    QuestionCase{"bothNoThenYes", 0x12, {DlgAnswer::No, DlgAnswer::Yes}, 0x1A},
                    QuestionCase{"nothingToAsk", 0x1B, {}, 0x1B}),
    [](const testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

TEST(ConfigWindow, theFirstQuestionNamesTheAltitudeControl) {
  Rig r;
  r.openWith(test::Distinct());
  // Item 1 alone is the 0x02 case of the table above, so exactly one question is due.
  for (int i = 0; i < 8; ++i)
    child<fk::CheckGroup>(r.window, "CBGlobalConfig")->setItemChecked(i, i == 1);
  r.click(child<QPushButton>(r.window, "BParamSave"));  // asked before the save dialog too; cancelled
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_TRUE(r.dialogs.asked[0].text.startsWith(
      QStringLiteral("'Höhenfunktion als Schalter' macht nur Sinn")));
  EXPECT_EQ(r.dialogs.fileCaptions, QStringList{QStringLiteral("Parameter sichern")});
}

TEST(ConfigWindow, loopArrowsTakeTheLowBitsAndWriteOnlyThem) {
  Rig r;
  ParameterSet s = test::Distinct();
  // The low half of 0xF5 is 0101: Up and Left are on, Down and Right off. The high half is filled
  // on purpose, to show that it does not survive a write.
  s[ParameterSet::LoopConfig] = 0xF5;
  r.openWith(s);
  EXPECT_TRUE(child<fk::LoopArrow>(r.window, "LoopUp")->active());
  EXPECT_FALSE(child<fk::LoopArrow>(r.window, "LoopDown")->active());
  EXPECT_TRUE(child<fk::LoopArrow>(r.window, "LoopLeft")->active());
  EXPECT_FALSE(child<fk::LoopArrow>(r.window, "LoopRight")->active());
  EXPECT_EQ(child<fk::LoopArrow>(r.window, "LoopUp")->color(), QColor(Qt::red));
  EXPECT_EQ(child<fk::LoopArrow>(r.window, "LoopDown")->color(), QColor(192, 192, 192));
  // Not by colour alone: filled while active, an outline while not.
  const auto ink = [](QWidget* w) {
    // Counts the pixels that stand out from the corner pixel, taken as background. Lightness
    // catches grey on a light or dark ground; saturation catches red even where its lightness is
    // close to the background's. RGB32 gives both arrows the same pixel format.
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor background = image.pixelColor(0, 0);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += std::abs(c.lightness() - background.lightness()) > 30 || c.saturation() > 60;
      }
    return n;
  };
  // The factor of two separates a filled shape from an outline with room for differences in font,
  // style or antialiasing between platforms.
  EXPECT_GT(ink(child<fk::LoopArrow>(r.window, "LoopUp")),
            2 * ink(child<fk::LoopArrow>(r.window, "LoopDown")));
  // The arrows are the sole source of this byte on a write: 0xF5 goes back as 0x05.
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  EXPECT_EQ(r.boardSet(3)[ParameterSet::LoopConfig], 0x05);
  // A click toggles the arrow in the window and nothing else; the board learns of it with the next
  // write. Right adds 0x08, so 0x05 becomes 0x0D.
  QTest::mouseClick(child<fk::LoopArrow>(r.window, "LoopRight"), Qt::LeftButton);  // nothing is sent
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  EXPECT_EQ(r.boardSet(3)[ParameterSet::LoopConfig], 0x0D);
}

TEST(ConfigWindow, elevenCharacterNameWithoutZeroAndTheCaption) {
  Rig r;
  ParameterSet s = test::Distinct();
  // All eleven name bytes are filled, 'A' to 'K', so no zero ends the name inside its field.
  // Reading must stop by length, or the 'Z' placed in the next byte would show up in the edit line
  // and the caption.
  for (std::size_t i = 0; i < 11; ++i) s[ParameterSet::Name + i] = std::uint8_t('A' + i);
  s[ParameterSet::NameEnd] = 'Z';
  r.openWith(s);
  EXPECT_EQ(child<QLineEdit>(r.window, "EName")->text(), QStringLiteral("ABCDEFGHIJK"));
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("Parametersatz 3 : ABCDEFGHIJK"));
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  // The byte behind the name is set to zero on a write whatever the board had sent, so 'Z' does
  // not come back.
  EXPECT_EQ(r.boardSet(3)[ParameterSet::NameEnd], 0);
}

TEST(ConfigWindow, writeBeforeAnySetSendsTheStartValues) {
  Rig r;
  r.board().knobs().silent = true;  // the request on opening goes unanswered
  r.open();
  // The board has to answer again before the write. A write first reads what the board holds and
  // sends nothing when that read fails.
  r.board().knobs().silent = false;
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("Flugkreisel Parametereinstellungen"));
  EXPECT_FALSE(child<QTabWidget>(r.window, "PageControl1")->isVisible());
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  // With no set received the window still has its initial set number, so the start values arrive
  // in set 1 and not in the board's current set 3.
  const ParameterSet s = r.boardSet(1);
  EXPECT_EQ(s.name(), QStringLiteral("leer"));
  const std::uint8_t channels[8] = {3, 4, 1, 2, 5, 6, 7, 8};  // Nick, Roll, Gas, Gier, Poti 1-4
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s[std::size_t(i)], channels[i]) << i;
  EXPECT_EQ(s[ParameterSet::GlobalConfig], 0);
  // Each rule carries its start value as text; the byte written for an untouched field must equal
  // that number, which ties the table to the controls.
  for (const auto& f : EditorRules::ValueFields())
    EXPECT_EQ(s[f.byte], std::atoi(f.start)) << f.control;
  EXPECT_EQ(s[ParameterSet::LoopConfig], 0);
  EXPECT_EQ(s[ParameterSet::ServoNickInvert], 0);
}

TEST(ConfigWindow, readEditWriteReadBackThroughTheButtons) {
  Rig r;
  r.open();
  child<QSpinBox>(r.window, "SE_ParamSet")->setValue(2);
  r.click(child<QPushButton>(r.window, "FK_ReadParam"));
  EXPECT_EQ(child<QLineEdit>(r.window, "EName")->text(), QStringLiteral("Standard"));
  child<QSpinBox>(r.window, "SE_ParamSet")->setValue(1);
  r.click(child<QPushButton>(r.window, "FK_ReadParam"));
  EXPECT_EQ(child<QLineEdit>(r.window, "EName")->text(), QStringLiteral("Akro"));
  child<QSpinBox>(r.window, "SE_ParamSet")->setValue(3);
  r.click(child<QPushButton>(r.window, "FK_ReadParam"));
  ASSERT_EQ(child<QLineEdit>(r.window, "EName")->text(), QStringLiteral("Sanft"));
  // These edits touch one control of each kind: text line, plain field, poti field, check box and
  // spin box. showPoti(3) counts from 0 and therefore selects "Poti 4", byte 251 + 3 = 254.
  child<QLineEdit>(r.window, "EName")->setText(QStringLiteral("Geändert"));
  r.field("CBStick_P")->setEditText(QStringLiteral("77"));
  r.field("CBKompassWirkung")->showPoti(3);
  child<QCheckBox>(r.window, "ChkServoNickInvert")->setChecked(true);
  child<QSpinBox>(r.window, "SE_Nick")->setValue(6);
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  // An edit not written: "Read" asks first, and "Verwerfen" reads over it.
  r.field("CBStick_P")->setEditText(QStringLiteral("1"));
  // Picks are positions in the question's list of choices, so 0 is "Verwerfen". The write before
  // it cleared the earlier edits, which is why one question is asked in the whole test.
  r.dialogs.picks.push_back(0);
  r.click(child<QPushButton>(r.window, "FK_ReadParam"));
  EXPECT_EQ(child<QLineEdit>(r.window, "EName")->text(), QStringLiteral("Geändert"));
  EXPECT_EQ(r.field("CBStick_P")->currentText(), QStringLiteral("77"));
  EXPECT_EQ(r.field("CBKompassWirkung")->currentText(), QStringLiteral("Poti 4"));
  EXPECT_TRUE(child<QCheckBox>(r.window, "ChkServoNickInvert")->isChecked());
  EXPECT_EQ(child<QSpinBox>(r.window, "SE_Nick")->value(), 6);
  EXPECT_EQ(r.boardSet(3)[ParameterSet::KompassWirkung], 254);
  // Set 2 was read but not written, so it must still equal the simulator's default. A write sent
  // to the wrong set number could show up here.
  EXPECT_EQ(r.boardSet(2), test::FromSim(sim::SimApplication::DefaultSet(2)));
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].text, texts::settings::DiscardQuestion());
}

TEST(ConfigWindow, reservedBytesGoBackUnchangedAfterAFileLoad) {
  Rig r;
  r.openWith(test::Distinct());
  {
    // One key only: every other key its default.
    QFile f(r.path("other.fkp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file object lives in its own block, so it is closed and its bytes are on disk before the
    // load opens the file.
    f.write("[Camera]\r\nServoNickMin=0\r\n");
  }
  r.dialogs.files << r.path("other");  // without extension: ".fkp" is added
  r.click(child<QPushButton>(r.window, "BParamLoad"));
  EXPECT_EQ(child<QLineEdit>(r.window, "EName")->text(), QStringLiteral("<unbenannt>"));
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  const ParameterSet s = r.boardSet(3);
  // A load is laid over the record in hand. The four reserved bytes and Ausrichtung stay as the
  // board sent them, while Gyro_P, a key the file format has and this file lacks, takes its
  // default of 120.
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(s[ParameterSet::Reserved + i], test::Distinct()[ParameterSet::Reserved + i]);
  EXPECT_EQ(s[ParameterSet::Ausrichtung], test::Distinct()[ParameterSet::Ausrichtung]);
  EXPECT_EQ(s[ParameterSet::Gyro_P], 120);
}

// Before, such a file showed all defaults and "<unbenannt>" without a word, ready to be
// written to the board.
TEST(ConfigWindow, loadOfAFileThatIsNoParameterFileSaysSoAndKeepsTheRecord) {
  Rig r;
  r.openWith(test::Distinct("Brett"));
  {
    // Opening for writing and closing again at the end of the block is enough to create a file of
    // zero length.
    QFile empty(r.path("empty.fkp"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  }
  // Three ways of not being a parameter file: no content, no file, and a device that delivers
  // zeros without end, on which a plain read to the end would not return.
  for (const QString& file :
       {r.path("empty.fkp"), r.path("missing.fkp"), QStringLiteral("/dev/zero")}) {
    SCOPED_TRACE(file.toStdString());
    // Cleared in each round so that the count of one belongs to this file alone.
    r.dialogs.asked.clear();
    r.dialogs.files << file;
    r.click(child<QPushButton>(r.window, "BParamLoad"));
    ASSERT_EQ(r.dialogs.asked.size(), 1u);
    EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
    EXPECT_TRUE(r.dialogs.asked[0].text.contains(file)) << r.dialogs.asked[0].text.toStdString();
    EXPECT_EQ(child<QLineEdit>(r.window, "EName")->text(), QStringLiteral("Brett"));
  }
  // The write proves that the record behind the controls survived too: name and Gyro_P are still
  // those received from the board.
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  EXPECT_EQ(r.boardSet(3).name(), QStringLiteral("Brett"));
  EXPECT_EQ(r.boardSet(3)[ParameterSet::Gyro_P], test::Distinct()[ParameterSet::Gyro_P]);
}

// "Save..." into a FIFO froze the window (the file was read first); a firmware file got INI
// sections appended.
TEST(ConfigWindow, saveIntoAFifoOrAFileOfAnotherKindSaysSoAndLeavesIt) {
  Rig r;
  r.openWith(test::Distinct("Brett"));
  const QString fifo = r.path("pipe.fkp");
  // Nobody has the other end of the pipe open, so a blocking open of it would wait for a partner
  // that does not come and the test would hang.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QByteArray hex = ":0300100011223387\r\n:00000001FF\r\n";
  {
    QFile f(r.path("fw.hex"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(hex);
  }
  for (const QString& file : {fifo, r.path("fw.hex")}) {
    SCOPED_TRACE(file.toStdString());
    r.dialogs.asked.clear();
    r.dialogs.files << file;
    r.click(child<QPushButton>(r.window, "BParamSave"));
    // Just the last box is checked, which leaves room for questions asked before the save is
    // tried.
    ASSERT_FALSE(r.dialogs.asked.empty());
    EXPECT_EQ(r.dialogs.asked.back().caption, QStringLiteral("FEHLER"));
    EXPECT_TRUE(r.dialogs.asked.back().text.startsWith(file + QStringLiteral(" ist keine")))
        << r.dialogs.asked.back().text.toStdString();
  }
  // The path must still be a pipe. A save that wrote a new file and renamed it over the path would
  // have left a regular file behind, with no error from stat.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // The firmware text is compared byte for byte, so even one appended section would be noticed.
  QFile f(r.path("fw.hex"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), hex);
}

TEST(ConfigWindow, fileRoundTripThroughTheButtonsAndAFailedSaveReportedOnce) {
  Rig r;
  r.openWith(test::Distinct("Runde"));
  r.dialogs.files << r.path("a.fkp");
  r.click(child<QPushButton>(r.window, "BParamSave"));
  // No question to replace a file that is then updated in place.
  EXPECT_EQ(r.dialogs.saveModes, std::vector<DlgSave>{DlgSave::UpdateInPlace});
  // The edit is there to be undone: no file name is queued, the load dialog counts as cancelled,
  // and the field must return to the record's value, not keep the 3.
  r.field("CBGier_P")->setEditText(QStringLiteral("3"));
  r.click(child<QPushButton>(r.window,
                             "BParamLoad"));  // cancelled: the controls show the working record again
  EXPECT_EQ(r.field("CBGier_P")->currentText(),
            QString::number(test::Distinct()[ParameterSet::Gier_P]));
  r.dialogs.files << r.path("a.fkp");
  r.click(child<QPushButton>(r.window, "BParamLoad"));
  EXPECT_EQ(child<QLineEdit>(r.window, "EName")->text(), QStringLiteral("Runde"));

  // 248 + 4 = 252 characters fit the usual limit of 255 bytes for a file name, so the old file can
  // be created. Three bytes are left for a longer temporary name beside it.
  const QString longName =
      r.dir.path() + QLatin1Char('/') + QString(248, QLatin1Char('x')) + QStringLiteral(".fkp");
  QFile previous(longName);
  ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
  previous.write("[Setup]\r\nName=vorher\r\n");
  previous.close();
  r.dialogs.files << longName;
  r.click(child<QPushButton>(r.window, "BParamSave"));
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
  // After the failed save the old content must be complete. A save that emptied the file first and
  // then failed would have lost it.
  ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
  EXPECT_EQ(previous.readAll(), "[Setup]\r\nName=vorher\r\n");
}

// The file "Save..." wrote, with some keys changed or removed.
void EditFile(const QString& path, const std::vector<std::pair<const char*, const char*>>& keys,
              const QByteArray& removed = {}) {
  QFile f(path);
  // A failed ASSERT ends this helper and not the test that called it; the test goes on, with the
  // failure recorded.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The removal works on the raw bytes before they are parsed, so the text must match exactly,
  // line end included, as in "Gier-P=37\r\n". A text that does not occur removes nothing.
  IniFile ini = IniFile::FromBytes(f.readAll().replace(removed, ""));
  f.close();
  for (const auto& [sectionAndKey, value] : keys) {
    // Keys are written as section/key, so "Stick/Nick_Roll-P" becomes section "Stick" and key
    // "Nick_Roll-P". The slash is required, since parts[1] is read without a check.
    const QStringList parts = QString::fromLatin1(sectionAndKey).split(QLatin1Char('/'));
    ini.writeString(parts[0], parts[1], QString::fromLatin1(value));
  }
  ASSERT_TRUE(ini.save(path, nullptr));
}

TEST(ConfigWindow, vergleichenListsTheDifferencesByPageAndLabel) {
  Rig r;
  const ParameterSet shown = test::Distinct("Vergleich");  // Nick/Roll P 35, Gier P 37
  r.openWith(shown);
  r.dialogs.files << r.path("v.fkp");
  r.press(child<QPushButton>(r.window, "BParamSave"));
  ASSERT_TRUE(child<QPushButton>(r.window, "BCompare")->isVisible());
  EXPECT_EQ(ShownText(child<QPushButton>(r.window, "BCompare")->text()),
            QStringLiteral("Vergleichen..."));

  // Compared with the file just saved from the same record, so the result has to be empty. This
  // shows that saving and reading back lose nothing before the real differences are tried.
  r.dialogs.files << r.path("v.fkp");
  r.press(child<QPushButton>(r.window, "BCompare"));
  EXPECT_EQ(child<QLabel>(r.window, "LStatus")->text(),
            QStringLiteral("v.fkp: keine Unterschiede / no differences"));
  // One value changed and one line removed give two differences: 35 against 20, and 37 against 16,
  // the default that stands in for the missing key and is marked as such in the list.
  EditFile(r.path("v.fkp"), {{"Stick/Nick_Roll-P", "20"}}, "Gier-P=37\r\n");
  r.dialogs.files << r.path("v.fkp");
  r.press(child<QPushButton>(r.window, "BCompare"));
  EXPECT_EQ(child<QLabel>(r.window, "LStatus")->text(),
            QStringLiteral("v.fkp: 2 Unterschiede / differences"));
  // An edit: the window's side is no longer what the board holds.
  QWidget* focused = FocusField(r, "CBStick_P");
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, QStringLiteral("14"));
  r.dialogs.files << r.path("v.fkp");
  r.press(child<QPushButton>(r.window, "BCompare"));
  // nix.fkp was not created, so this fourth comparison ends in an error box and not in a list.
  r.dialogs.files << r.path("nix.fkp");
  r.press(child<QPushButton>(r.window, "BCompare"));

  // mid(1) skips the caption of the save dialog at the start of the test; the four that remain
  // belong to the four comparisons, the failed one included.
  EXPECT_EQ(r.dialogs.fileCaptions.mid(1),
            QStringList(4, QStringLiteral("Mit Parameterdatei vergleichen")));
  ASSERT_EQ(r.dialogs.asked.size(), 4u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("Mit Parameterdatei vergleichen"));
  EXPECT_EQ(r.dialogs.asked[0].text,
            QStringLiteral("v.fkp\n\nKeine Unterschiede / no differences\n"));
  EXPECT_EQ(r.dialogs.asked[1].text,
            QStringLiteral(
                "v.fkp\n\nStick / Nick/Roll P-Anteil: Board 35, Datei 20\n"
                "Stick / Gier P-Anteil: Board 37, Datei 16 (nicht in der Datei / not in file)\n"));
  // One edit changes the label of the left side in every line from "Board" to "Fenster", also for
  // Gier P, whose 37 was not touched.
  EXPECT_EQ(r.dialogs.asked[2].text,
            QStringLiteral(
                "v.fkp\n\nStick / Nick/Roll P-Anteil: Fenster 14, Datei 20\n"
                "Stick / Gier P-Anteil: Fenster 37, Datei 16 (nicht in der Datei / not in file)\n"));
  EXPECT_EQ(r.dialogs.asked[3].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(r.boardSet(3), shown);  // nothing was written
}

// Before, a loaded 300 was shown as 44 without a word.
TEST(ConfigWindow, valuesALoadedFileHoldsOutOfRangeAreListedOnceBeforeTheyAreShown) {
  Rig r;
  r.openWith(test::Distinct("Datei"));
  r.dialogs.files << r.path("l.fkp");
  r.press(child<QPushButton>(r.window, "BParamSave"));
  // Six values and one missing key, of which five are reported. "0x10" and 253 do not appear in
  // the box: the first is read as a number, and the second is "Poti 3" in a field that has potis.
  EditFile(r.path("l.fkp"),
           {{"Channels/Gas", "999"},
            {"Others/MaxGas", "300"},
            {"Gyro/P", "viel"},
            {"Camera/ServoNickMin", "252"},
            {"Loop/GasLimit", "0x10"},
            {"Altitude/Setpoint", "253"}},
           "Gier-P=37\r\n");
  QString shownWhileAsked;
  // Runs while a dialog is open and notes what the field shows at that moment. The test on asked
  // limits this to the time after a message box was recorded, so a dialog with the same caption
  // before it cannot supply the value.
  r.dialogs.whileOpen = [&](const QString& caption) {
    if (!r.dialogs.asked.empty() && caption == QStringLiteral("Parameter laden"))
      shownWhileAsked = r.field("CBSchubMax")->currentText();
  };
  r.dialogs.files << r.path("l.fkp");
  r.press(child<QPushButton>(r.window, "BParamLoad"));
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("Parameter laden"));
  EXPECT_EQ(r.dialogs.asked[0].icon, DlgIcon::Warning);
  // Each line shows the file's value and what becomes of it: a channel of 999 ends at 8, "viel"
  // falls back to the default 120, 300 keeps its low byte, 300 - 256 = 44, and 252 in a field
  // without potis turns into 127.
  EXPECT_EQ(
      r.dialogs.asked[0].text,
      QStringLiteral(
          "l.fkp\n\nAus der Datei angepasst / adjusted from the file:\n"
          "Channels / NICK (Gas): 999 \u2192 8\n"
          "Gyro / Gyro P-Anteil (P): \"viel\" \u2192 120 (keine Zahl in der Datei / not a number in file)\n"
          "Sonstiges / Max. Gas (MaxGas): 300 \u2192 44\n"
          "Camera / Servo min (ServoNickMin): 252 \u2192 127\n"
          "\nNicht in der Datei, Vorgabe genommen / not in file, default taken:\n"
          "Stick / Gier P-Anteil 16\n"));
  // While the box was open the field still showed the old record's value, so the list is read
  // before the controls change.
  EXPECT_EQ(shownWhileAsked, QString::number(test::Distinct()[ParameterSet::SchubMax]));
  EXPECT_EQ(r.field("CBSchubMax")->currentText(), QStringLiteral("44"));
  // The file's key "Gas" belongs to the control SE_Nick, which is why the box writes "NICK (Gas)".
  // Keys and labels must not be matched by their wording.
  EXPECT_EQ(child<QSpinBox>(r.window, "SE_Nick")->value(), 8);
  EXPECT_EQ(r.field("CBMaxHoehe")->currentText(), QStringLiteral("Poti 3"));
  // Loaded values count as unwritten edits: the caption carries the "*" until a write succeeds,
  // and the set number stays that of the board's set.
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("*Parametersatz 3 : Datei"));
  EXPECT_EQ(child<QLabel>(r.window, "LStatus")->text(),
            QStringLiteral("l.fkp geladen / loaded, nicht geschrieben / not written"));
}

TEST(ConfigWindow, captionMarksUnwrittenEditsUntilWriteReadsThemBack) {
  {
    // A set the editor leaves changed (Poti and out-of-range values) is no edit of the user's.
    Rig board;
    board.openWith(test::AsABoardMayHoldIt(4));
    EXPECT_EQ(board.window.windowTitle(), QStringLiteral("Parametersatz 3 : Satz 4"));
  }
  Rig r;
  r.openWith(test::Distinct("Marke"));
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("Parametersatz 3 : Marke"));
  QWidget* focused = FocusField(r, "CBStick_P");
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, QStringLiteral("14"));
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("*Parametersatz 3 : Marke"));
  QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
  // The mark depends on the content and not on whether a key was pressed: typing 35, the value the
  // board holds, takes it away again without a write.
  QTest::keyClicks(focused, QStringLiteral("35"));  // the board's value again
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("Parametersatz 3 : Marke"));
  QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(focused, QStringLiteral("14\t"));
  // An arrow has no text to finish, so this covers an edit made by mouse along with the typed one.
  // Both are gone from the comparison after a single write.
  QTest::mouseClick(child<fk::LoopArrow>(r.window, "LoopDown"), Qt::LeftButton);
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("*Parametersatz 3 : Marke"));

  r.boardCommands();
  r.press(child<QPushButton>(r.window, "FK_WriteParam"));
  // What the board held is read and kept, then the write of set 3 ('k' + 3), then the read-back.
  EXPECT_EQ(r.boardCommands(), "qnq");
  EXPECT_EQ(r.boardSet(3)[ParameterSet::Stick_P], 14);
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("Parametersatz 3 : Marke"));
  EXPECT_EQ(child<QLabel>(r.window, "LStatus")->text(),
            QStringLiteral("Parametersatz 3 geschrieben und verglichen: OK"));
  EXPECT_TRUE(r.dialogs.asked.empty());
}

TEST(ConfigWindow, aWriteTheBoardDoesNotKeepNamesTheFieldAndKeepsTheEdit) {
  Rig r;
  r.openWith(test::Distinct("Zelle"));
  // The simulated board now stores this one byte wrongly. The 241 reported below is 255 - 14,
  // every bit of 14 inverted, so the message must come from the data read back and not from what
  // was sent.
  r.board().knobs().setStoreWornByte = int(ParameterSet::Stick_P);
  QWidget* focused = FocusField(r, "CBStick_P");
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, QStringLiteral("14\t"));
  r.press(child<QPushButton>(r.window, "FK_WriteParam"));
  const QString line =
      QStringLiteral("Stick / Nick/Roll P-Anteil: geschrieben / written 14, gelesen / read 241");
  EXPECT_EQ(child<QLabel>(r.window, "LStatus")->text(),
            QStringLiteral("FEHLER: Parametersatz 3 weicht ab / read-back differs: ") + line);
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(r.dialogs.asked[0].text,
            QStringLiteral("Parametersatz 3 weicht ab / read-back differs\n\n") + line);
  // The edit and its "*" stay after the failed comparison, so the user can try again without
  // typing the value anew.
  EXPECT_EQ(r.field("CBStick_P")->currentText(), QStringLiteral("14"));
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("*Parametersatz 3 : Zelle"));

  // The board hangs once it took the write: sent, but not known to be kept.
  r.board().knobs().setStoreWornByte = -1;
  // The next lines measure how many bytes the window sends, so that the board can be stopped at an
  // exact point in a write without a fixed number in the test.
  const qint64 start = r.backend.bytesWritten();
  r.window.transfer().requestOnOpening();
  // Taken before the clock moves on, so the difference is the length of one read request. The 300
  // ms after it let the answer arrive before the next measurement begins.
  const qint64 request = r.backend.bytesWritten() - start;
  r.clock.advanceMs(300);
  const qint64 cycle = r.backend.bytesWritten();
  r.press(child<QPushButton>(r.window, "FK_WriteParam"));  // the board keeps it: one whole write
  // A full write sends a read request, the set and a second read request for the comparison.
  // Taking one request off the total leaves the bytes up to the end of the set: the board stores
  // it and then hears nothing more.
  r.board().knobs().stopAfterBytes =
      (r.backend.bytesWritten() - cycle) - request;  // counted from now
  focused = FocusField(r, "CBStick_P");
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, QStringLiteral("12\t"));
  r.press(child<QPushButton>(r.window, "FK_WriteParam"));
  EXPECT_EQ(child<QLabel>(r.window, "LStatus")->text(),
            QStringLiteral(
                "FEHLER: Parametersatz 3 gesendet, aber nicht zurückgelesen / sent, not read back"));
  ASSERT_EQ(r.dialogs.asked.size(), 2u);
  EXPECT_EQ(r.dialogs.asked[1].text, texts::settings::NoDataText());
  // The board does hold 12, yet the caption keeps its "*": without a read-back the window cannot
  // know, and an unconfirmed write counts as unwritten.
  EXPECT_EQ(r.boardSet(3)[ParameterSet::Stick_P], 12);
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("*Parametersatz 3 : Zelle"));
}

TEST(ConfigWindow, aWriteWhenTheBoardDoesNotAnswerSendsNothing) {
  // What the board holds cannot be kept in the history unless it is read: nothing is sent.
  Rig r;
  r.openWith(test::Distinct("Zelle"));
  QWidget* focused = FocusField(r, "CBStick_P");
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, QStringLiteral("14\t"));
  // Silenced after the set was received, so the window has a valid record and an edit, and the
  // failure comes from the read that precedes the write.
  r.board().knobs().silent = true;
  r.boardCommands();
  r.press(child<QPushButton>(r.window, "FK_WriteParam"));
  // One 'q' for that read and no 'n' after it: the write of set 3 was not begun.
  EXPECT_EQ(r.boardCommands(), "q");
  EXPECT_EQ(
      child<QLabel>(r.window, "LStatus")->text(),
      QStringLiteral(
          "FEHLER: Parametersatz 3 nicht gelesen, nichts geschrieben / not read, nothing written"));
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].text, texts::settings::NoDataText());
  EXPECT_EQ(r.field("CBStick_P")->currentText(), QStringLiteral("14"));
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("*Parametersatz 3 : Zelle"));
}

// The three ways out of the window have to end in the same question, so the cases mix them with
// the different answers.
enum class CloseBy { OkButton, Escape, CloseBox };
// pick is the position of the chosen button: 0 writes, 1 discards, 2 cancels. closed tells whether
// the window should be gone afterwards, and the two last values tell where the edit ended up.
struct CloseCase {
  const char* name;
  CloseBy by;
  int pick;  // -1: Enter
  bool closed;
  std::uint8_t onBoard;  // Nick/Roll P afterwards; the edit is 14, the board's 35
  const char* shownAfter;
};

class ClosingWithUnwrittenEdits : public testing::TestWithParam<CloseCase> {};

TEST_P(ClosingWithUnwrittenEdits, asksToWriteDiscardOrCancel) {
  const CloseCase& c = GetParam();
  Rig r;
  r.openWith(test::Distinct("Zu"));
  QWidget* focused = FocusField(r, "CBStick_P");
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, QStringLiteral("14"));
  // With -1 nothing is queued, and the dialog answers with its default as it would on Enter.
  if (c.pick >= 0) r.dialogs.picks.push_back(c.pick);
  // The question stays open while time goes on.
  bool visibleWhileAsked = false;
  // The hook runs while the question is open and lets two seconds of board time pass. The caption
  // test keeps it out of other dialogs.
  r.dialogs.whileOpen = [&](const QString& caption) {
    if (caption != QStringLiteral("Hinweis")) return;
    r.clock.advanceMs(2000);
    visibleWhileAsked = r.window.isVisible();
  };
  r.boardCommands();
  switch (c.by) {
    case CloseBy::OkButton:
      QTest::mouseClick(child<QPushButton>(r.window, "BOk"), Qt::LeftButton);
      break;
    // Escape goes to the field being edited and has to reach the window from there; a field that
    // swallowed it would leave the window without a question.
    case CloseBy::Escape: QTest::keyClick(focused, Qt::Key_Escape); break;
    case CloseBy::CloseBox: r.window.close(); break;
  }
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("Hinweis"));
  EXPECT_EQ(r.dialogs.asked[0].icon, DlgIcon::Question);
  EXPECT_EQ(r.dialogs.asked[0].text, texts::settings::CloseQuestion());
  EXPECT_EQ(r.dialogs.asked[0].choices,
            (QStringList{QStringLiteral("&Schreiben"), QStringLiteral("&Verwerfen"),
                         QStringLiteral("&Abbrechen")}));
  EXPECT_EQ(r.dialogs.chooseDefaults[0], std::make_pair(2, 2));  // Enter and Escape: "Abbrechen"
  EXPECT_TRUE(visibleWhileAsked);
  EXPECT_EQ(r.window.isVisible(), !c.closed);
  EXPECT_EQ(r.boardSet(3)[ParameterSet::Stick_P], c.onBoard);
  // Writing sends the usual read, write and read-back. Discarding and cancelling must not send
  // anything, even though time went on while the question was open.
  EXPECT_EQ(r.boardCommands(), c.pick == 0 ? "qnq" : "");
  EXPECT_EQ(r.field("CBStick_P")->currentText(), QString::fromLatin1(c.shownAfter));
  EXPECT_EQ(r.window.windowTitle().startsWith(QLatin1Char('*')), !c.closed);
  if (c.pick == 0) {
    EXPECT_EQ(child<QLabel>(r.window, "LStatus")->text(),
              QStringLiteral("Parametersatz 3 geschrieben und verglichen: OK"));
  }
  // Closed without a question once nothing is unwritten.
  if (!c.closed) {
    // Typing the board's 35 removes the last difference, so the next close() goes through without
    // asking and the count of boxes stays at one.
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused, QStringLiteral("35"));
    r.window.close();
    EXPECT_FALSE(r.window.isVisible());
    EXPECT_EQ(r.dialogs.asked.size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClosingWithUnwrittenEdits,
    testing::Values(CloseCase{"okThenSchreiben", CloseBy::OkButton, 0, true, 14, "14"},
                    CloseCase{"escapeThenVerwerfen", CloseBy::Escape, 1, true, 35, "35"},
                    CloseCase{"closeBoxThenAbbrechen", CloseBy::CloseBox, 2, false, 35, "14"},
                    CloseCase{"escapeThenEnterCancels", CloseBy::Escape, -1, false, 35, "14"},
                    CloseCase{"okThenEnterCancels", CloseBy::OkButton, -1, false, 35, "14"}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// A set from the board replaces unwritten edits only when the person says so: "Read" asks
// first, and a set that arrives while the close question is open waits for its answer.
enum class SetArrives { ByRead, DuringCloseQuestion, Unasked };
// Each case has an edit of 14 in the window and a newer set with 40 on the board. shownAfter tells
// which of them won: "14" for a kept edit, "40" for a discarded one.
struct ArrivingCase {
  const char* name;
  SetArrives how;
  std::vector<int> picks;  // none: Enter
  std::size_t questions;   // asked about the edits
  const char* shownAfter;  // Nick/Roll P: the edit is 14, the board held 35 and now 40
  bool marked;             // the caption's "*"
};

class SetOverUnwrittenEdits : public testing::TestWithParam<ArrivingCase> {};

TEST_P(SetOverUnwrittenEdits, replacesThemOnlyWhenDiscarded) {
  const ArrivingCase& c = GetParam();
  Rig r;
  r.openWith(test::Distinct("Zu"));
  QWidget* focused = FocusField(r, "CBStick_P");
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, QStringLiteral("14"));
  ParameterSet newer = test::Distinct("Zu");
  newer[ParameterSet::Stick_P] = 40;
  // Changed behind the window's back: it still believes in 35 until some request brings the newer
  // set in.
  r.board().setParameterSet(3, test::ToSim(newer));
  for (int pick : c.picks) r.dialogs.picks.push_back(pick);
  r.dialogs.whileOpen = [&](const QString& caption) {
    if (caption != QStringLiteral("Hinweis")) return;
    // The question stays open while the board answers a request sent before it.
    if (c.how == SetArrives::DuringCloseQuestion && r.dialogs.asked.size() == 1) {
      // The size test above limits this to the first question. Without it a second question would
      // send another request from inside its own hook.
      r.window.transfer().requestOnOpening();
      r.clock.advanceMs(500);
    }
  };
  r.boardCommands();
  switch (c.how) {
    case SetArrives::ByRead: r.press(child<QPushButton>(r.window, "FK_ReadParam")); break;
    case SetArrives::DuringCloseQuestion:
      QTest::mouseClick(child<QPushButton>(r.window, "BOk"), Qt::LeftButton);
      break;
    case SetArrives::Unasked:
      // This request does not come from the "Read" button, so nothing is asked before it is sent;
      // the question can come only when the set arrives and meets the edits.
      r.window.transfer().requestOnOpening();
      r.clock.advanceMs(500);
      QCoreApplication::processEvents();  // the question comes once the set is in
      break;
  }
  ASSERT_EQ(r.dialogs.asked.size(), c.questions);
  // Reads the first box without a check of its own, so a case in this table must expect at least
  // one question.
  const test::ScriptedDialogs::Asked& first = r.dialogs.asked[0];
  EXPECT_EQ(first.caption, QStringLiteral("Hinweis"));
  if (c.how == SetArrives::DuringCloseQuestion) {
    EXPECT_EQ(first.text, texts::settings::CloseQuestion());
  } else {
    EXPECT_EQ(first.text, texts::settings::DiscardQuestion());
    EXPECT_EQ(first.choices,
              (QStringList{QStringLiteral("&Verwerfen"), QStringLiteral("&Abbrechen")}));
    EXPECT_EQ(r.dialogs.chooseDefaults[0], std::make_pair(1, 1));  // Enter and Escape keep the edits
  }
  // "Read" asks before it sends: with "Abbrechen" or Enter not even the request leaves, and with
  // "Verwerfen" a single 'q' does.
  if (c.how == SetArrives::ByRead) {
    EXPECT_EQ(r.boardCommands(), c.picks == std::vector<int>{0} ? "q" : "")
        << "read only once discarded";
  }
  EXPECT_TRUE(r.window.isVisible());
  EXPECT_EQ(r.field("CBStick_P")->currentText(), QString::fromLatin1(c.shownAfter));
  EXPECT_EQ(r.window.windowTitle().startsWith(QLatin1Char('*')), c.marked);
}

// The number for "Abbrechen" depends on the question: 2 in the closing question with its three
// choices, 1 in the discard question with two. Cancelling the close also settles the set that
// arrived meanwhile, so no second question follows.
INSTANTIATE_TEST_SUITE_P(
    Answers, SetOverUnwrittenEdits,
    testing::Values(
        ArrivingCase{"readThenVerwerfen", SetArrives::ByRead, {0}, 1, "40", false},
        ArrivingCase{"readThenAbbrechen", SetArrives::ByRead, {1}, 1, "14", true},
        ArrivingCase{"readThenEnterKeeps", SetArrives::ByRead, {}, 1, "14", true},
        // Discarding shows the set the board sent meanwhile, not the older one.
        ArrivingCase{
            "whileClosingAskedAbbrechen", SetArrives::DuringCloseQuestion, {2}, 1, "14", true},
        ArrivingCase{"unaskedThenAbbrechen", SetArrives::Unasked, {1}, 1, "14", true},
        ArrivingCase{"unaskedThenVerwerfen", SetArrives::Unasked, {0}, 1, "40", false}),
    [](const testing::TestParamInfo<ArrivingCase>& info) { return std::string(info.param.name); });

TEST(ConfigWindow, verwerfenOnClosingShowsTheSetTheBoardSentWhileItWasAsked) {
  Rig r;
  r.openWith(test::Distinct("Zu"));
  QWidget* focused = FocusField(r, "CBStick_P");
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, QStringLiteral("14"));
  ParameterSet newer = test::Distinct("Zu");
  newer[ParameterSet::Stick_P] = 40;
  r.board().setParameterSet(3, test::ToSim(newer));
  // Position 1 is "Verwerfen" in the closing question.
  r.dialogs.picks = {1};
  // No caption test here, as a single question is expected. The newer set arrives while the
  // question is open and has to wait for the answer.
  r.dialogs.whileOpen = [&](const QString&) {
    r.window.transfer().requestOnOpening();
    r.clock.advanceMs(500);
  };
  QTest::mouseClick(child<QPushButton>(r.window, "BOk"), Qt::LeftButton);
  EXPECT_FALSE(r.window.isVisible());
  EXPECT_EQ(r.dialogs.asked.size(), 1u) << "discarding was the answer: no second question";
  // The window is already hidden, but control and record must both have moved on to 40. Going back
  // to the 35 known before the question would show an outdated set at the next look.
  EXPECT_EQ(r.field("CBStick_P")->currentText(), QStringLiteral("40"));
  EXPECT_EQ(r.window.store().working()[ParameterSet::Stick_P], 40);
}

TEST(ConfigWindow, schreibenOnClosingKeepsTheWindowOpenWhenTheBoardDoesNotKeepTheSet) {
  Rig r;
  r.openWith(test::Distinct("Zelle"));
  // The same byte is edited below, so the write chosen in the closing question is bound to fail
  // its comparison: the board stores something other than 14.
  r.board().knobs().setStoreWornByte = int(ParameterSet::Stick_P);
  QWidget* focused = FocusField(r, "CBStick_P");
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, QStringLiteral("14"));
  r.dialogs.picks = {0};
  QTest::mouseClick(child<QPushButton>(r.window, "BOk"), Qt::LeftButton);
  // Closing here would hide the error and lose the edit, so "Schreiben" may close the window only
  // after a successful read-back.
  EXPECT_TRUE(r.window.isVisible());
  ASSERT_EQ(r.dialogs.asked.size(), 2u);  // the question, then the failed read-back
  EXPECT_EQ(r.dialogs.asked[1].caption, QStringLiteral("FEHLER"));
  EXPECT_TRUE(child<QLabel>(r.window, "LStatus")
                  ->text()
                  .startsWith(QStringLiteral("FEHLER: Parametersatz 3 weicht ab")));
  EXPECT_EQ(r.window.windowTitle(), QStringLiteral("*Parametersatz 3 : Zelle"));
}

TEST(ConfigWindow, aFieldThatIsNotAnIntegerIsReportedByItsIndex) {
  Rig r;
  r.openWith(test::Distinct());
  child<fk::ValueField>(r.window, "CBAusrichtung")
      ->setEditText(QStringLiteral("Nord"));  // no filter on the hidden field
  r.click(child<QPushButton>(r.window, "FK_WriteParam"));
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  // This box has the field's index as its caption, no icon and no label, unlike the "FEHLER" box
  // of the fields that filter their input. The write stops there, so the board keeps its old byte.
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("18"));
  EXPECT_EQ(r.dialogs.asked[0].text, QStringLiteral("Fehler in Wert"));
  EXPECT_EQ(r.dialogs.asked[0].icon, DlgIcon::None);
  EXPECT_EQ(r.boardSet(3)[ParameterSet::Ausrichtung], test::Distinct()[ParameterSet::Ausrichtung]);
}

TEST(ConfigWindow, pagesInOrderAndThePlainFieldsLoseTheirLists) {
  Rig r;
  const QStringList pages = {"Configuration",   "Channels", "Stick",   "Ausrichtung",
                             "Höhe (Altitude)", "Gyro",     "Looping", "Camera",
                             "Sonstiges",       "User",     "Coupling"};
  // The hidden page is counted too. It keeps its place in the order, so page numbers such as the 5
  // used below do not shift.
  ASSERT_EQ(child<QTabWidget>(r.window, "PageControl1")->count(), pages.size());
  for (int i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(child<QTabWidget>(r.window, "PageControl1")->tabText(i), pages[i]);
    EXPECT_EQ(child<QTabWidget>(r.window, "PageControl1")->isTabVisible(i),
              i != TFFK_Config::kAusrichtungPage);
  }
  EXPECT_EQ(child<QTabWidget>(r.window, "PageControl1")->tabToolTip(0),
            QStringLiteral("Grundkonfiguration"));
  EXPECT_EQ(child<QTabWidget>(r.window, "PageControl1")->tabToolTip(1),
            QStringLiteral("Kanalbelegung"));
  EXPECT_EQ(child<fk::ValueField>(r.window, "CBAusrichtung")->count(),
            3);  // its design list until the first opening
  // Moves to another page first, so that the 0 expected after opening shows a reset and not merely
  // the initial state.
  child<QTabWidget>(r.window, "PageControl1")->setCurrentIndex(5);
  r.open();
  EXPECT_EQ(child<QTabWidget>(r.window, "PageControl1")->currentIndex(), 0);
  int potis = 0;
  // After the first opening a field has either the four poti entries or no list at all, and its
  // "tag" property says the same. The sum of 18 guards against a field that changed its kind
  // together with its rule.
  for (const auto& rule : EditorRules::ValueFields()) {
    ValueField* f = child<ValueField>(r.window, rule.control);
    EXPECT_EQ(f->count(), f->poti() ? 4 : 0) << f->objectName().toStdString();
    EXPECT_EQ(f->property("tag").toInt(), f->poti() ? 1 : 0);
    potis += f->poti();
  }
  EXPECT_EQ(potis, 18);
  EXPECT_FALSE(r.field("CBDriftkomp")->isEnabled());
  EXPECT_EQ(child<fk::CheckGroup>(r.window, "CBGlobalConfig")->title(),
            QStringLiteral(" Active Components / Functions"));
  EXPECT_EQ(ShownText(child<fk::CheckGroup>(r.window, "CBGlobalConfig")->item(7)->text()),
            QStringLiteral("Drehratenbegrenzung / rotationrate limiter"));
}

TEST(ConfigWindow, pageAreaFollowsOpeningClosingAndReceivedSets) {
  // Without a set from the board the page area stays hidden and a notice takes its place, unless
  // the program was started with exactly "/no_fk".
  struct Case {
    const char* name;
    QString argument;
    bool visibleAtFirstOpening;
  } cases[] = {{"plain", {}, false},
               {"noFk", QStringLiteral("/no_fk"), true},
               {"noFkIsCaseSensitive", QStringLiteral("/NO_FK"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r(c.argument);
    // The board must stay silent for the whole case: an answer to the opening request would show
    // the pages and hide the difference between the arguments.
    r.board().knobs().silent = true;
    r.open();
    EXPECT_EQ(child<QTabWidget>(r.window, "PageControl1")->isVisible(), c.visibleAtFirstOpening);
    EXPECT_EQ(child<QLabel>(r.window, "LNoData")->isVisible(), !c.visibleAtFirstOpening);
    child<QPushButton>(r.window, "BOk")->click();
    // A set received while the window is closed fills the controls.
    r.window.transfer().HandleParameterSet(4, [] {
      // Builds the payload by hand, the set's bytes at the front and zeros behind, and gives it to
      // the handler directly, since the silent board cannot send it.
      RxPayload p{};
      const ParameterSet s = test::Distinct("Zu");
      std::copy(s.bytes.begin(), s.bytes.end(), p.begin());
      return p;
    }());
    EXPECT_EQ(child<QLineEdit>(r.window, "EName")->text(), QStringLiteral("Zu"));
    EXPECT_EQ(child<QSpinBox>(r.window, "SE_ParamSet")->value(), 4);
    // The window is closed at this point, so the page area's own state is asked and not what is on
    // the screen.
    EXPECT_TRUE(r.window.transfer().pageVisible());
    r.open();  // hidden again until the next set
    EXPECT_EQ(child<QTabWidget>(r.window, "PageControl1")->isVisible(), c.visibleAtFirstOpening);
  }
}

TEST(ConfigWindow, channelBarsFollowTheBoardOnlyWhileTheWindowIsVisible) {
  Rig r;
  const std::uint8_t request[3] = {0, 255, 0};  // the display request of an open window
  // Sends the request straight through the port, as another open window would. The settings window
  // only listens to the answer here.
  auto askForChannels = [&] {
    r.services.port.SendFrame('h', 0, request, 3);
    r.clock.advanceMs(100);
  };
  askForChannels();
  // The same request is made before and after opening, so the 0 here and the -100 below differ by
  // nothing but the window's visibility.
  EXPECT_EQ(child<fk::ChannelBars>(r.window, "RxChannels")->position(4), 0);  // hidden: ignored
  r.open();
  askForChannels();
  EXPECT_EQ(child<fk::ChannelBars>(r.window, "RxChannels")->position(4), -100);
  EXPECT_EQ(child<fk::ChannelBars>(r.window, "RxChannels")->position(6), 50);
  EXPECT_EQ(child<fk::ChannelBars>(r.window, "RxChannels")->position(7), 127);
}

// A handler registered before the window gets what the window does not take, and after the
// window is gone everything: a closed window is never called.
TEST(ConfigWindow, takesTheSetsAndChannelValuesOnlyWhileItLives) {
  // Uses the link without a Rig, because the window has to be created after the handlers below it
  // and destroyed before the link.
  test::SimLink link;
  const std::string fromBoard = "D01234GVLMNOPI";
  std::string unclaimed;
  // The registrations are held for the length of the test, so these handlers are still in place
  // when the window has gone.
  std::vector<FrameRegistration> below;
  for (char c : fromBoard)
    below.push_back(link.dispatcher.on(c, [&](const Frame& f) { unclaimed += f.command; }));
  const auto sendAll = [&] {
    unclaimed.clear();
    for (char c : fromBoard) {
      TxBuffer tx{};
      const std::vector<std::uint8_t> payload(66, 0);
      const auto n =
          EncodeFrame(tx, std::uint8_t(c), 0, payload.data(), std::uint32_t(payload.size()));
      // The view starts one byte in and is two bytes shorter than the frame, so the dispatcher
      // gets the frame without its first and last byte.
      link.dispatcher.dispatch(
          std::string_view(reinterpret_cast<const char*>(tx.data()) + 1, n - 2));
    }
    return unclaimed;
  };

  auto window = std::make_unique<TFFK_Config>(link.services);
  window->transfer().setSetNumber(1);
  // The window takes '4' and the set frames 'L' to 'P'; the other letters fall through to the
  // older handlers in the order sent. It does so without being shown, so taking frames depends on
  // its lifetime and not on its visibility.
  EXPECT_EQ(sendAll(), "D0123GVI");
  // A set frame's letter carries the set number, counted from 'L' for 1, so 'P' is set 5. The
  // number was put to 1 before, which makes the change visible.
  EXPECT_EQ(window->transfer().setNumber(), 5) << "the last set frame was 'P'";
  window.reset();
  // With the window destroyed, the frames it used to take reach the older handlers again, all
  // fourteen in order.
  EXPECT_EQ(sendAll(), fromBoard);
}

}  // namespace
