// The debug window as the user sees it, on a scripted line in virtual time (offscreen).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QListWidget>
#include <QMap>
#include <QProgressDialog>
#include <QPushButton>
#include <QGuiApplication>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Controls.h"
#include "DebugRig.h"
#include "FkVersion.h"
#include "debug/SeriesPalette.h"
#include "debug/ScopeJournal.h"
#include "debug/ui/ArrowKey.h"
#include "debug/ui/DotMatrixLine.h"
#include "debug/ui/MotorSlider.h"
#include "debug/ui/RemoteDisplayPanel.h"
#include "debug/ui/ScopeChart.h"
#include "debug/ui/ScopeChartMenu.h"
#include "debug/ui/SeriesListBox.h"
#include "debug/ui/StepSpinBox.h"
#include "debug/ui/Udebug.h"
#include "debug/ui/ValuePanel.h"
#include "InLanguage.h"
#include "Mnemonic.h"

using namespace fk;
using fk::test::BoardFrame;
using fk::test::child;
using fk::test::FakePort;
using fk::test::ParseFrames;
using fk::test::ShownText;

namespace {

// Gives the debug window what it asks of the main window. Tests set title and closeComport
// directly and read mainClosed to see how often the window asked the program to end. The settings
// live in an ini file, so they outlast a window that is replaced.
struct FakeHost : DebugHost {
  explicit FakeHost(const QString& ini) : store(ini, QSettings::IniFormat) {}
  QString mainWindowTitle() const override { return title; }
  bool closeComportOption() const override { return closeComport; }
  void closeMainWindow() override { ++mainClosed; }
  QSettings& settingsStore() override { return store; }

  QString title = QStringLiteral("Flugkreisel-Tool V" FK_VERSION " - Test");
  bool closeComport = false;
  int mainClosed = 0;
  QSettings store;
};

// One debug window on a fake port, with its clock, dialogs and terminal. The member order matters:
// dir must exist before the ini path is formed from it, and backend, clock, dialogs and terminal
// before the connection that refers to them. The window comes last, so it is destroyed first,
// while its services and host still exist.
struct WindowRig {
  QTemporaryDir dir;
  FakePort backend;
  VirtualClock clock;
  fk::test::ScriptedDialogs dialogs;
  fk::test::RecordingTerminal terminal;
  BoardConnection connection{backend, clock, dialogs, terminal};
  BoardPort& port = connection.port();
  Services& services = connection.services();
  FakeHost host{dir.filePath("fk.ini")};
  std::unique_ptr<TFDebug> window;

  WindowRig() {
    port.setPortName(QStringLiteral("ttyUSB0"));
    makeWindow();
  }
  // Called again by a test, this plays a later run of the program over the same ini file. The new
  // window is built before the assignment destroys the old one. Both paths are set before the
  // first show, which already looks for a journal left behind, and they keep the test inside its
  // temporary folder.
  void makeWindow() {
    window = std::make_unique<TFDebug>(services, host);
    window->session().setLegendPath(dir.filePath("legend.txt"));
    window->setJournalFolder(dir.filePath("journal"));
  }
  // Feeds a framed answer in at the port's end, as if the board had sent it. The default payload
  // is a single zero byte, enough for answers whose content does not matter to the test.
  void reply(char c, const std::vector<std::uint8_t>& p = {0}) {
    backend.deliver(BoardFrame(c, p));
  }
  // Shows the window and plays the board's side of the handshake, ending at version V0.74. The
  // written bytes are cleared last, so a test counts only frames sent after the connection. It
  // also serves to show a closed window again.
  void connect() {
    window->show();
    clock.advanceMs(50);
    reply('G');
    clock.advanceMs(50);
    reply('V', {0, 74, 6});
    backend.written.clear();
  }
  // The row is a position in the panel, 0 to 15, and not a channel: after a click on the panel row
  // 0 stands for channel 16. The panel is looked up at each call because makeWindow replaces the
  // window.
  QString name(int row) const { return child<fk::ValuePanel>(*window, "GroupBox3")->nameText(row); }
  QString value(int row) const {
    return child<fk::ValuePanel>(*window, "GroupBox3")->valueText(row);
  }
  QString line(int n) const {
    return child<fk::RemoteDisplayPanel>(*window, "PDisplay")->line(n)->text();
  }
};

}  // namespace

TEST(DebugWindow, presentsItsControlsAndFollowsTheMainWindowCaption) {
  WindowRig r;
  r.window->show();
  EXPECT_EQ(r.window->windowTitle(), r.host.title);
  EXPECT_EQ(child<QLabel>(*r.window, "LVersion")->text(), r.host.title);
  EXPECT_EQ(child<fk::ValuePanel>(*r.window, "GroupBox3")->title(),
            QStringLiteral("Analog (click to switch)"));
  EXPECT_EQ(r.name(0), QStringLiteral("Analog0"));
  EXPECT_EQ(r.value(15), QStringLiteral("??"));
  EXPECT_EQ(child<QLabel>(*r.window, "LRxIndicator")->text(), QStringLiteral("?"));
  ASSERT_EQ(child<QTabWidget>(*r.window, "PageControl1")->count(), 3);
  EXPECT_EQ(child<QTabWidget>(*r.window, "PageControl1")->tabText(0), QStringLiteral("Intervall"));
  EXPECT_EQ(child<QTabWidget>(*r.window, "PageControl1")->tabText(1), QStringLiteral("Scope"));
  EXPECT_EQ(child<QTabWidget>(*r.window, "PageControl1")->tabText(2), QStringLiteral("Motortest"));
  EXPECT_EQ(child<QTabWidget>(*r.window, "PageControl1")->currentIndex(), 0);
  EXPECT_EQ(ShownText(child<QPushButton>(*r.window, "BitBtn4")->text()),
            QStringLiteral("Controller flashen & Terminal..."));
  EXPECT_EQ(child<QPushButton>(*r.window, "FK_WriteParam")->toolTip(),
            QStringLiteral("Steuer-Kern Parametereinstellungen"));
  EXPECT_FALSE(child<QPushButton>(*r.window, "FK_WriteParam")->isEnabled());
  EXPECT_FALSE(child<fk::RemoteDisplayPanel>(*r.window, "PDisplay")->isEnabled());
  EXPECT_EQ(r.line(2), QStringLiteral(" keine Displaydaten "));
  // The list holds all 32 channels although the panel shows 16 at a time. Items 15 and 16 are
  // checked because the default selection ends between them.
  EXPECT_EQ(child<fk::SeriesListBox>(*r.window, "ChartListBox1")->count(), 32);
  EXPECT_EQ(child<fk::SeriesListBox>(*r.window, "ChartListBox1")->item(16)->checkState(),
            Qt::Unchecked);
  EXPECT_EQ(child<fk::SeriesListBox>(*r.window, "ChartListBox1")->item(15)->checkState(),
            Qt::Checked);

  r.host.title = QStringLiteral("Anderer Titel");
  // The event is sent directly, so the caption is read again without depending on a window manager
  // to change the activation.
  QEvent activate(QEvent::ActivationChange);
  QApplication::sendEvent(r.window.get(), &activate);
  EXPECT_EQ(r.window->windowTitle(), QStringLiteral("Anderer Titel"));
  child<QPushButton>(*r.window, "BitBtn5")->click();
}

TEST(DebugWindow, showsRecordsDisplayLinesAndReactsToClicks) {
  WindowRig r;
  r.connect();
  EXPECT_TRUE(child<fk::RemoteDisplayPanel>(*r.window, "PDisplay")->isEnabled());
  EXPECT_TRUE(child<QPushButton>(*r.window, "FK_WriteParam")->isEnabled());

  // A record is two leading bytes, then 32 channels of 16 bits with the low byte first. Channel n
  // therefore starts at byte 2 + 2n: channel 16 at byte 34, where 0x00, 0x80 reads as 0x8000,
  // which is -32768.
  std::vector<std::uint8_t> rec(66, 0);
  rec[2] = 0xFF, rec[3] = 0xFF;                    // channel 0: -1
  rec[2 + 2 * 16] = 0x00, rec[3 + 2 * 16] = 0x80;  // channel 16: -32768
  r.reply('D', rec);
  EXPECT_EQ(r.value(0), QStringLiteral("-1"));
  EXPECT_EQ(child<QLabel>(*r.window, "LRxIndicator")->text(), QStringLiteral("|"));

  const QColor orange(255, 128, 0);
  EXPECT_EQ(child<fk::ValuePanel>(*r.window, "GroupBox3")->valueColor(3),
            orange);  // navy is unreadable on black
  EXPECT_EQ(child<fk::ValuePanel>(*r.window, "GroupBox3")->valueColor(15), QColor(128, 128, 192));
  // A click on a single row switches the whole panel to the other sixteen channels, so row 0 turns
  // from Analog0 into Analog16 although row 3 was hit.
  QTest::mouseClick(child<fk::ValuePanel>(*r.window, "GroupBox3"), Qt::LeftButton, {},
                    child<fk::ValuePanel>(*r.window, "GroupBox3")->rowRect(3).center());
  EXPECT_EQ(r.name(0), QStringLiteral("Analog16"));
  EXPECT_EQ(child<fk::ValuePanel>(*r.window, "GroupBox3")->valueColor(3), orange);
  // Channel 31 keeps the colour channel 15 had before its override.
  EXPECT_EQ(child<fk::ValuePanel>(*r.window, "GroupBox3")->valueColor(15),
            QColor::fromRgb(QRgb(fk::SeriesBaseColor(15))));
  // The same record is sent again, now read through the switched panel: row 0 takes channel 16.
  // The indicator moves one step per record, from | to /.
  r.reply('D', rec);
  EXPECT_EQ(r.value(0), QStringLiteral("-32768"));
  EXPECT_EQ(child<QLabel>(*r.window, "LRxIndicator")->text(), QStringLiteral("/"));

  std::vector<std::uint8_t> text = {0x54, 0x65, 0x6D, 0x70, 0x3A, 0x32, 0x33, 0xDF, 0x43};
  text.resize(20, ' ');
  r.reply('2', text);
  EXPECT_EQ(r.line(2), QStringLiteral("Temp:23°C           "));

  // A key press runs a tick at once; the next display request carries the key.
  QTest::mousePress(child<fk::RemoteDisplayPanel>(*r.window, "PDisplay")->key(1), Qt::LeftButton);
  QTest::mouseRelease(child<fk::RemoteDisplayPanel>(*r.window, "PDisplay")->key(1), Qt::LeftButton);
  // Long enough for at least one display request to go out after the press. Key 1 appears in its
  // third payload byte as bit 1, that is 0x02.
  r.clock.advanceMs(300);
  bool seen = false;
  for (const auto& f : ParseFrames(r.backend.written))
    if (f.command == 'h' && f.payload[2] == 0x02) seen = true;
  EXPECT_TRUE(seen);
  child<QPushButton>(*r.window, "BitBtn5")->click();
}

TEST(DebugWindow, keyReportsOnlyTheMouseButtonGoingDownAndUp) {
  WindowRig r;
  r.connect();
  ArrowKey* key = child<fk::RemoteDisplayPanel>(*r.window, "PDisplay")->key(0);
  // Everything sent so far is dropped because the test counts frames: a frame beyond the two
  // expected would mean that sliding off and back counted as a press.
  r.backend.written.clear();
  QTest::mousePress(key, Qt::LeftButton, {}, QPoint(15, 15));
  // Sliding off the key and back while holding the button is no second press.
  QTest::mouseMove(key, QPoint(200, 15));
  QTest::mouseMove(key, QPoint(15, 15));
  QTest::mouseRelease(key, Qt::LeftButton, {}, QPoint(200, 15));
  // One tick at the press and one at the release, each with its own frame.
  EXPECT_EQ(ParseFrames(r.backend.written).size(), 2u);

  // Held while the board is lost: the release never arrives, and after the reconnect the
  // next press counts again.
  QTest::mousePress(key, Qt::LeftButton, {}, QPoint(15, 15));
  // 6100 ms without any answer is long enough for the link to be given up, which disables the
  // display while the key is still held down.
  r.clock.advanceMs(61 * 100);
  ASSERT_FALSE(child<fk::RemoteDisplayPanel>(*r.window, "PDisplay")->isEnabled());
  r.reply('G');
  // The frames sent around the reconnect are dropped, so the single frame counted below can only
  // come from the new press.
  r.backend.written.clear();
  QTest::mousePress(key, Qt::LeftButton, {}, QPoint(15, 15));
  EXPECT_EQ(ParseFrames(r.backend.written).size(), 1u);
  child<QPushButton>(*r.window, "BitBtn5")->click();
}

namespace {
// The motor values frames written since the last call.
std::vector<std::vector<std::uint8_t>> MotorFrames(FakePort& backend) {
  // Keeps the first four payload bytes, in the order front, rear, left, right. The whole buffer is
  // cleared afterwards, frames of other commands included, so a caller that needs those must parse
  // them first.
  std::vector<std::vector<std::uint8_t>> out;
  for (const auto& f : ParseFrames(backend.written))
    if (f.command == 't') out.push_back({f.payload.begin(), f.payload.begin() + 4});
  backend.written.clear();
  return out;
}
const std::vector<std::uint8_t> kStill{0, 0, 0, 0};

// The window active and w focused, as a person's click or Tab leaves it.
QWidget* Focus(WindowRig& r, QWidget* w) {
  // Qt gives the keyboard focus only within an active window, so activation is awaited first. A
  // null result means that the window did not become active or that w did not take the focus, for
  // instance because it is disabled; callers assert on it before they send keys.
  r.window->activateWindow();
  if (!QTest::qWaitForWindowActive(r.window.get())) return nullptr;
  w->setFocus(Qt::TabFocusReason);
  return QApplication::focusWidget() == w ? w : nullptr;
}
// The key goes to whatever holds the focus, as on a real keyboard, so Focus must have succeeded
// before.
void Space(WindowRig& r) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }

// On the tab "Motortest", the check box ticked with Space and the question answered.
void ArmMotorTest(WindowRig& r, DlgAnswer answer = DlgAnswer::Yes) {
  // The tab must be in front, since a check box on a hidden page cannot take the focus. The answer
  // is queued before Space because the question opens inside that key press, and leftovers are
  // cleared so that they cannot answer a later dialog. A failed ASSERT leaves only this helper,
  // not the test that called it.
  child<QTabWidget>(*r.window, "PageControl1")->setCurrentIndex(2);
  ASSERT_NE(Focus(r, child<QCheckBox>(*r.window, "ChkMotorTest")), nullptr);
  r.dialogs.answers.push_back(answer);
  Space(r);
  r.dialogs.answers.clear();
}

// Puts the five value labels into one string: front, rear, left, right, then the common slider.
// "80 80 64 80 80" thus means that the left motor alone was changed afterwards.
QString Labels(WindowRig& r) {
  QStringList texts;
  for (const char* name : {"LMotorValue_Vorne", "LMotorValue_Hinten", "LMotorValue_Links",
                           "LMotorValue_Rechts", "LMotorValue_ALLE"})
    texts << child<QLabel>(*r.window, name)->text();
  return texts.join(QLatin1Char(' '));
}
}  // namespace

TEST(DebugWindow, motorTestAsksFirstAndNothingSpinsWhileTheQuestionIsOpen) {
  WindowRig r;
  r.connect();
  for (const char* name : {"Slider_Vorne", "Slider_Hinten", "Slider_Links", "Slider_Rechts"})
    EXPECT_FALSE(child<MotorSlider>(*r.window, name)->isEnabled()) << "no sliders before the test";

  // The question stays open for two seconds; the link goes on, the motors stay still.
  std::vector<std::vector<std::uint8_t>> whileAsked;
  // Starts as true so that the test fails if the hook below never runs.
  bool checkedWhileAsked = true;
  r.dialogs.whileOpen = [&](const QString&) {
    r.backend.written.clear();
    // With one motor frame per 500 ms the two seconds give four frames, which is the count of
    // still frames expected below.
    r.clock.advanceMs(2000);
    whileAsked = MotorFrames(r.backend);
    checkedWhileAsked = child<QCheckBox>(*r.window, "ChkMotorTest")->isChecked() ||
                        r.window->session().motorTest().on();
  };
  ArmMotorTest(r, DlgAnswer::No);
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  const auto& asked = r.dialogs.asked[0];
  EXPECT_EQ(asked.caption, QStringLiteral("Hinweis"));
  EXPECT_EQ(asked.text, QStringLiteral("Propeller entfernt? Die Motoren laufen gleich an.\n"
                                       "Propellers removed? Motors will spin."));
  EXPECT_EQ(asked.buttons, DlgButtons::YesNoDefaultNo);
  EXPECT_FALSE(checkedWhileAsked);
  EXPECT_EQ(whileAsked, std::vector<std::vector<std::uint8_t>>(4, kStill));
  EXPECT_FALSE(child<QCheckBox>(*r.window, "ChkMotorTest")->isChecked()) << "No leaves it off";
  EXPECT_FALSE(child<MotorSlider>(*r.window, "Slider_Vorne")->isEnabled());

  // Asked again after a No; "Yes" switches it on, the sliders show their values.
  ArmMotorTest(r);
  // The hook has run for the second question as well; it is removed before its captured variables
  // could be overwritten by a further one.
  r.dialogs.whileOpen = nullptr;
  EXPECT_EQ(r.dialogs.asked.size(), 2u);
  ASSERT_TRUE(child<QCheckBox>(*r.window, "ChkMotorTest")->isChecked());
  EXPECT_EQ(child<QLabel>(*r.window, "LStatus")->text(),
            QStringLiteral("ttyUSB0: Werte pausiert (Motortest) · Steuer-Kern V0.74"));
  ASSERT_NE(Focus(r, child<fk::MotorSlider>(*r.window, "Slider_ALLE")), nullptr);
  // Five page steps of 16 take all motors from 0 to 80. One page step down on the left slider then
  // gives 64, while the common slider keeps its 80.
  for (int i = 0; i < 5; ++i)
    QTest::keyClick(child<fk::MotorSlider>(*r.window, "Slider_ALLE"), Qt::Key_PageUp);
  QTest::keyClick(child<MotorSlider>(*r.window, "Slider_Links"), Qt::Key_PageDown);
  EXPECT_EQ(Labels(r), QStringLiteral("80 80 64 80 80"));
  // The slider moves may have sent frames of their own. After clearing, 500 ms hold exactly one
  // periodic frame with the final values.
  r.backend.written.clear();
  r.clock.advanceMs(500);
  EXPECT_EQ(MotorFrames(r.backend), (std::vector<std::vector<std::uint8_t>>{{80, 80, 64, 80}}));

  // Off by a click: zeros at once, every slider back to 0.
  QTest::mouseClick(child<QCheckBox>(*r.window, "ChkMotorTest"), Qt::LeftButton);
  // The clock has not moved since the click, so this frame was sent by switching off and not by
  // the next periodic turn.
  EXPECT_EQ(MotorFrames(r.backend), (std::vector<std::vector<std::uint8_t>>{kStill}));
  EXPECT_EQ(Labels(r), QStringLiteral("0 0 0 0 0"));
  EXPECT_EQ(child<fk::MotorSlider>(*r.window, "Slider_ALLE")->value(), 0);
  // On again in the same show: no second question, and it starts from standstill.
  QTest::mouseClick(child<QCheckBox>(*r.window, "ChkMotorTest"), Qt::LeftButton);
  EXPECT_TRUE(child<QCheckBox>(*r.window, "ChkMotorTest")->isChecked());
  EXPECT_EQ(r.dialogs.asked.size(), 2u);
  // Checks that the values of 80 and 64 from before are gone: the first periodic frame after
  // switching on again carries zeros.
  r.clock.advanceMs(500);
  EXPECT_EQ(MotorFrames(r.backend), (std::vector<std::vector<std::uint8_t>>{kStill}));

  // Closing ends the test; the next show asks again.
  child<fk::MotorSlider>(*r.window, "Slider_ALLE")->setValue(120);
  child<QPushButton>(*r.window, "BitBtn4")->click();
  // The first motor frame after the click is examined: closing must send zeros without first
  // passing on the 120 just set.
  EXPECT_EQ(MotorFrames(r.backend).front(), kStill);
  r.connect();
  EXPECT_FALSE(child<QCheckBox>(*r.window, "ChkMotorTest")->isChecked());
  EXPECT_EQ(Labels(r), QStringLiteral("0 0 0 0 0"));
  ArmMotorTest(r);
  EXPECT_EQ(r.dialogs.asked.size(), 3u);
  r.clock.advanceMs(500);
  EXPECT_EQ(MotorFrames(r.backend), (std::vector<std::vector<std::uint8_t>>{kStill}));
  child<QPushButton>(*r.window, "BitBtn5")->click();
}

// With the focus on the display, an arrow key is the display key of its direction: the
// board receives the very frames a click on that key gives, at the same moments.
TEST(DebugWindow, arrowKeysOnTheFocusedDisplayPressItsKeysAsAClickDoes) {
  // Two separate rigs get the same sequence, one by mouse and one by keyboard, and their raw
  // output is compared. Each has its own clock, so both must be advanced by the same amounts at
  // the same places or the comparison loses its meaning.
  WindowRig clicked, typed;
  auto* clickedDisplay = child<fk::RemoteDisplayPanel>(*clicked.window, "PDisplay");
  auto* typedDisplay = child<fk::RemoteDisplayPanel>(*typed.window, "PDisplay");
  // Before the board answers, the display takes neither focus nor keys.
  typed.window->show();
  ASSERT_FALSE(typedDisplay->isEnabled());
  // Showing this window early takes no virtual time, so its clock still agrees with the other
  // rig's. The buffer is emptied to prove that the arrow key alone sends nothing.
  typed.backend.written.clear();
  QTest::keyClick(typedDisplay, Qt::Key_Left);
  EXPECT_TRUE(typed.backend.written.isEmpty());

  clicked.connect();
  typed.connect();
  ASSERT_NE(Focus(typed, typedDisplay), nullptr);
  // The number is the index of the display key, and its bit in the request is 1 << index: left 1,
  // right 2, down 4, up 8.
  const struct {
    Qt::Key arrow;
    int key;
  } cases[] = {{Qt::Key_Left, 0}, {Qt::Key_Right, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    QTest::mouseClick(clickedDisplay->key(c.key), Qt::LeftButton, {}, QPoint(15, 15));
    QWidget* display = QApplication::focusWidget();
    ASSERT_EQ(display, typedDisplay);
    QTest::keyPress(display, c.arrow);
    EXPECT_TRUE(typedDisplay->key(c.key)->isDown()) << "the key is seen held";
    // Held: the repeats are no further presses.
    QKeyEvent repeatUp(QEvent::KeyRelease, c.arrow, Qt::NoModifier, QString(), true);
    // The last argument marks the event as an auto-repeat. A held key can arrive as pairs of
    // release and press, and without a look at that flag every pair would send extra frames and
    // break the byte comparison with the clicked rig.
    QKeyEvent repeatDown(QEvent::KeyPress, c.arrow, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(display, &repeatUp);
    QApplication::sendEvent(display, &repeatDown);
    QTest::keyRelease(display, c.arrow);
    EXPECT_FALSE(typedDisplay->key(c.key)->isDown());
    EXPECT_FALSE(typed.backend.written.isEmpty()) << "a tick at the press and the release";
    EXPECT_EQ(typed.backend.written, clicked.backend.written);
    // Both clocks advance alike, so the periodic requests that follow must match as well, down to
    // the byte.
    for (WindowRig* r : {&clicked, &typed}) r->clock.advanceMs(300);
    EXPECT_EQ(typed.backend.written, clicked.backend.written);
    bool carried = false;
    // The whole byte is compared instead of testing one bit, so a second key reported along with
    // the right one would be noticed.
    for (const auto& f : ParseFrames(typed.backend.written))
      if (f.command == 'h' && f.payload[2] == (1u << c.key)) carried = true;
    EXPECT_TRUE(carried) << "the display request carries the key's bit";
    clicked.backend.written.clear();
    typed.backend.written.clear();
  }
  child<QPushButton>(*clicked.window, "BitBtn5")->click();
  child<QPushButton>(*typed.window, "BitBtn5")->click();
}

TEST(DebugWindow, spaceStopsTheMotorsFromEveryControlAndIsStillTypedInATextField) {
  WindowRig r;
  r.connect();
  ArmMotorTest(r);
  // These controls have uses of their own for Space: Exit and the file button would be clicked,
  // the check box toggled and the display key pressed. Stopping the motors has to win over all of
  // these.
  const std::vector<QWidget*> controls = {
      child<QPushButton>(*r.window, "BitBtn5"),
      child<QCheckBox>(*r.window, "ChkMotorTest"),
      child<fk::MotorSlider>(*r.window, "Slider_ALLE"),
      child<fk::StepSpinBox>(*r.window, "REDebugIntervall"),
      child<QPushButton>(*r.window, "BLoadCSV"),
      child<fk::RemoteDisplayPanel>(*r.window, "PDisplay")->key(1)};
  for (QWidget* control : controls) {
    SCOPED_TRACE(control->metaObject()->className());
    // The previous round ended with the test off, so it is switched on again by mouse. No answer
    // is queued because the Yes of this show still counts; in the first round the box is already
    // ticked.
    if (!child<QCheckBox>(*r.window, "ChkMotorTest")->isChecked())
      QTest::mouseClick(child<QCheckBox>(*r.window, "ChkMotorTest"), Qt::LeftButton);
    ASSERT_TRUE(r.window->session().motorTest().on());
    // The motors need a value other than zero, otherwise the zeros expected below would prove
    // nothing.
    child<fk::MotorSlider>(*r.window, "Slider_ALLE")->setValue(50);
    ASSERT_NE(Focus(r, control), nullptr);
    r.backend.written.clear();
    Space(r);
    EXPECT_EQ(MotorFrames(r.backend), (std::vector<std::vector<std::uint8_t>>{kStill}));
    // For the check box itself this also rules out a double effect, in which Space stops the test
    // and then ticks the box again.
    EXPECT_FALSE(child<QCheckBox>(*r.window, "ChkMotorTest")->isChecked());
    EXPECT_EQ(Labels(r), QStringLiteral("0 0 0 0 0"));
    // The key pressed nothing else: Exit is not clicked, no file dialog opened.
    EXPECT_TRUE(r.window->isVisible());
    EXPECT_TRUE(r.dialogs.fileCaptions.isEmpty());
  }
  // Space with the test off is an ordinary key again: it ticks the box (no question now).
  ASSERT_NE(Focus(r, child<QCheckBox>(*r.window, "ChkMotorTest")), nullptr);
  Space(r);
  EXPECT_TRUE(child<QCheckBox>(*r.window, "ChkMotorTest")->isChecked());

  // In a series name being edited the space is typed, and the motors stop all the same.
  child<QTabWidget>(*r.window, "PageControl1")->setCurrentIndex(1);
  QListWidget* list = child<fk::SeriesListBox>(*r.window, "ChartListBox1");
  ASSERT_NE(Focus(r, list), nullptr);
  // F2 edits the current row, so a row is chosen first. The editor is created as a child of the
  // list and can be found there afterwards.
  list->setCurrentRow(2);
  QTest::keyClick(list, Qt::Key_F2);
  QLineEdit* editor = list->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  // setText leaves the cursor at the end, so the following space and "vorne" are appended to
  // "Gas". The focus widget is asked for anew before each entry, which shows that stopping the
  // motors did not take the focus from the editor.
  editor->setText(QStringLiteral("Gas"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("vorne"));
  EXPECT_EQ(editor->text(), QStringLiteral("Gas vorne"));
  EXPECT_FALSE(r.window->session().motorTest().on());
  QTest::keyClick(editor, Qt::Key_Return);
  child<QPushButton>(*r.window, "BitBtn5")->click();
}

TEST(DebugWindow, aLostPortEndsTheMotorTestAndTheReopenedLineCarriesZeros) {
  WindowRig r;
  r.connect();
  ArmMotorTest(r);
  child<fk::MotorSlider>(*r.window, "Slider_ALLE")->setValue(90);
  r.clock.advanceMs(500);
  // The last frame is taken because setting the slider may already have sent one before the
  // periodic frame.
  ASSERT_EQ(MotorFrames(r.backend).back(), (std::vector<std::uint8_t>{90, 90, 90, 90}));
  r.backend.unplug();
  // Runs whatever the loss of the port has queued before the window is examined.
  QCoreApplication::processEvents();
  EXPECT_FALSE(child<QCheckBox>(*r.window, "ChkMotorTest")->isChecked());
  EXPECT_EQ(Labels(r), QStringLiteral("0 0 0 0 0"));
  EXPECT_EQ(child<QLabel>(*r.window, "LStatus")->text(),
            QStringLiteral("ttyUSB0: getrennt · Steuer-Kern V0.74"));

  r.backend.plug();
  QString error;
  ASSERT_TRUE(r.port.open(&error)) << error.toStdString();
  r.backend.written.clear();
  // Forty steps of 50 ms with an answer in each keep the link from falling silent, so motor frames
  // are sent over the reopened line.
  for (int i = 0; i < 40; ++i) {  // two seconds of a board that answers again
    r.clock.advanceMs(50);
    r.reply('G');
  }
  const auto frames = MotorFrames(r.backend);
  // Without this the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(frames.empty());
  for (const auto& f : frames) EXPECT_EQ(f, kStill);
  child<QPushButton>(*r.window, "BitBtn5")->click();
}

TEST(DebugWindow, motorSliderJumpsToTheClickedPosition) {
  WindowRig r;
  r.connect();
  ArmMotorTest(r);
  MotorSlider* s = child<MotorSlider>(*r.window, "Slider_Vorne");
  // A fixed size puts the click at half the height. The bounds leave room for the handle and the
  // style's margins, yet exclude a mere page step, which from 0 would lead only to 16.
  s->resize(30, 200);
  QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(15, 100));
  EXPECT_GT(s->value(), 90);
  EXPECT_LT(s->value(), 165);
  child<QPushButton>(*r.window, "BitBtn5")->click();
}

// Where a picture has ink, whatever its colour: what is left of it without colour.
std::vector<bool> Ink(const QImage& picture, QColor background) {
  // One pixel format makes the pixels comparable whatever the grab delivered. A pixel counts as
  // ink when at least one colour channel differs from the background by more than 40: on black,
  // (128, 128, 192) is ink and (30, 30, 30) is not. The result runs row by row, width times height
  // entries long.
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  std::vector<bool> ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      ink.push_back(
          std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                    std::abs(c.blue() - background.blue())}) > 40);
    }
  return ink;
}

// Counts the positions at which two ink maps disagree. Both must come from pictures of the same
// size: entries beyond the shorter one are ignored, and a different width would shift the rows
// against each other.
std::size_t Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
  return n;
}

TEST(DebugWindow, statusLineNamesPortStateRateAndVersionAndOldValuesTurnGrey) {
  WindowRig r;
  r.window->show();
  EXPECT_EQ(child<QLabel>(*r.window, "LStatus")->text(),
            QStringLiteral("ttyUSB0: verbinde... · 0 Datensätze/s"));
  // Before the first record the panel counts as stale too, not only after a loss.
  EXPECT_TRUE(child<fk::ValuePanel>(*r.window, "GroupBox3")->stale());
  r.clock.advanceMs(50);
  r.reply('G');
  r.clock.advanceMs(50);
  r.reply('V', {0, 74, 6});
  // Thirty steps of 50 ms are 1.5 seconds of answered requests, enough for the rate to settle at
  // 10. Clearing the buffer in each step keeps a request from being answered twice.
  for (int i = 0; i < 30; ++i) {  // the board answers every debug request
    r.clock.advanceMs(50);
    for (const auto& f : ParseFrames(r.backend.written))
      if (f.command == 'c') r.reply('D', std::vector<std::uint8_t>(66, 1));
    r.backend.written.clear();
  }
  EXPECT_EQ(child<QLabel>(*r.window, "LStatus")->text(),
            QStringLiteral("ttyUSB0: verbunden · 10 Datensätze/s · Steuer-Kern V0.74"));
  EXPECT_FALSE(child<fk::ValuePanel>(*r.window, "GroupBox3")->stale());
  // Both bytes of each channel are 1, which reads as 0x0101, that is 257.
  EXPECT_EQ(r.value(0), QStringLiteral("257"));
  auto* panel = child<fk::ValuePanel>(*r.window, "GroupBox3");
  const QRect valueRow = panel->rowRect(0);
  // The picture has to be taken while the value is fresh; the same row is grabbed again once it is
  // stale.
  const std::vector<bool> fresh = Ink(panel->grab(valueRow).toImage(), Qt::black);

  // 1300 ms is beyond the tolerated silence but short enough that nothing else about the
  // connection changes: the version and the last values stay.
  r.clock.advanceMs(1300);  // the cable is pulled at the board
  EXPECT_EQ(child<QLabel>(*r.window, "LStatus")->text(),
            QStringLiteral("ttyUSB0: keine Antwort · 0 Datensätze/s · Steuer-Kern V0.74"));
  EXPECT_TRUE(child<fk::ValuePanel>(*r.window, "GroupBox3")->stale());
  EXPECT_EQ(r.value(0), QStringLiteral("257")) << "kept, but grey";
  // Not by colour alone: without it the old value still looks other than a fresh one.
  EXPECT_GT(Differing(fresh, Ink(panel->grab(valueRow).toImage(), Qt::black)), 20u);
  // The stale state is also put into words for screen readers.
  EXPECT_FALSE(panel->accessibleDescription().isEmpty());
  child<QPushButton>(*r.window, "BitBtn5")->click();
}

TEST(DebugWindow, exitEndsTheProgramAndTheTerminalButtonDoesNot) {
  WindowRig r;
  r.connect();
  child<QPushButton>(*r.window, "BitBtn5")->click();
  EXPECT_FALSE(r.window->isVisible());
  EXPECT_EQ(r.host.mainClosed, 1);
  EXPECT_FALSE(r.window->TerminalRequested);
  const auto frames = ParseFrames(r.backend.written);
  ASSERT_GE(frames.size(), 2u);
  // The order at the close matters: the motor frame goes out first, and the request for quiet is
  // the last thing the board hears.
  EXPECT_EQ(frames[frames.size() - 2].command, 't');
  EXPECT_EQ(frames.back().command, 'i');

  r.window->show();
  // A new show starts with the empty display again and not with lines from the previous one.
  EXPECT_EQ(r.line(2), QStringLiteral(" keine Displaydaten "));
  child<QPushButton>(*r.window, "BitBtn4")->click();
  EXPECT_TRUE(r.window->TerminalRequested);
  // Still 1 from the Exit above: the terminal button closes this window but does not ask the main
  // window to close.
  EXPECT_EQ(r.host.mainClosed, 1);
}

TEST(DebugWindow, escapeLeavesTheWindowOpenAndTheCloseBoxEndsTheProgram) {
  WindowRig r;
  r.connect();
  QTest::keyClick(r.window.get(), Qt::Key_Escape);
  // Qt hands a key that a control does not use on to its parents, so Escape reaches the window by
  // this route as well.
  QTest::keyClick(child<QCheckBox>(*r.window, "ChkMotorTest"),
                  Qt::Key_Escape);  // from a control inside too
  EXPECT_TRUE(r.window->isVisible());
  EXPECT_EQ(r.host.mainClosed, 0);
  r.window->close();  // the close box
  EXPECT_FALSE(r.window->isVisible());
  EXPECT_EQ(r.host.mainClosed, 1);
}

TEST(DebugWindow, settingsAreKeptInSectionDebugBetweenRuns) {
  WindowRig r;
  r.window->show();
  child<fk::StepSpinBox>(*r.window, "REDebugIntervall")->setValue(200);
  // Two steps up end at 250, the value looked for in the ini file below.
  child<fk::StepSpinBox>(*r.window, "RERemoteDisplayIntervall")->stepBy(2);
  child<fk::SeriesListBox>(*r.window, "ChartListBox1")->item(20)->setCheckState(Qt::Checked);
  child<fk::SeriesListBox>(*r.window, "ChartListBox1")->item(0)->setCheckState(Qt::Unchecked);
  auto* chartMenu = child<fk::ScopeChart>(*r.window, "Chart1")->findChild<ScopeChartMenu*>();
  ASSERT_TRUE(chartMenu);
  EXPECT_FALSE(chartMenu->TimeInSeconds->isChecked());
  chartMenu->TimeInSeconds->trigger();
  child<QPushButton>(*r.window, "BitBtn5")->click();
  EXPECT_TRUE(r.host.store.value("Debug/ZeitachseSekunden").toBool());
  EXPECT_EQ(r.host.store.value("Debug/REDebugIntervall.Value").toInt(), 200);
  EXPECT_EQ(r.host.store.value("Debug/RERemoteDisplayIntervall.Value").toInt(), 250);
  // One bit per series: 65535 stands for the first sixteen, unticking series 0 leaves 65534, and
  // ticking series 20 adds 1 << 20.
  EXPECT_EQ(r.host.store.value("Debug/ActiveSeries").toInt(), 65534 | (1 << 20));
  EXPECT_EQ(r.host.store.value("Debug/SEAdresse.Value").toInt(), 0);
  EXPECT_EQ(r.host.store.value("Debug/SEAnzahlPunkte.Value").toInt(), 200);

  // A later run with a stored address talks to that address.
  r.host.store.setValue("Debug/SEAdresse.Value", 2);
  // The new window reads the same ini file, now with address 2. The frames of the old window are
  // dropped so that the two counted below are the new one's.
  r.makeWindow();
  r.backend.written.clear();
  r.window->show();
  EXPECT_EQ(child<fk::StepSpinBox>(*r.window, "REDebugIntervall")->value(), 200);
  EXPECT_EQ(child<fk::SeriesListBox>(*r.window, "ChartListBox1")->item(20)->checkState(),
            Qt::Checked);
  EXPECT_EQ(r.window->session().debugInterval(), 200);
  // The seconds axis and the readout's times follow the restored interval.
  EXPECT_TRUE(child<fk::ScopeChart>(*r.window, "Chart1")
                  ->findChild<ScopeChartMenu*>()
                  ->TimeInSeconds->isChecked());
  EXPECT_EQ(r.window->session().scope().sampleIntervalMs(), 200);
  r.clock.advanceMs(50);
  const auto frames = ParseFrames(r.backend.written);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].command, 'i');  // the address changed: quiet request first
  // The address follows the '#' as a letter, c for address 2, and after it comes the command g.
  EXPECT_EQ(frames[1].raw.substr(0, 3), "#cg");
  child<QPushButton>(*r.window, "BitBtn5")->click();

  // A position on no screen (a monitor unplugged since) leaves the window where it can be seen.
  r.host.store.setValue("Debug/Left", -20000);
  r.host.store.setValue("Debug/Top", 30000);
  r.makeWindow();
  r.window->show();
  // The centre of the whole frame is tested, so a window with merely a corner on a screen would
  // not pass.
  EXPECT_NE(QGuiApplication::screenAt(r.window->frameGeometry().center()), nullptr);
  child<QPushButton>(*r.window, "BitBtn5")->click();
}

TEST(DebugWindow, settingsButtonOpensTheSettingsWindowAndSwitchesTheDisplayMode) {
  WindowRig r;
  QDialog settings;
  r.window->setSettingsWindow(&settings);
  r.connect();
  std::vector<std::uint8_t> modes;
  // The click below does not return until the settings window is closed, so the check has to run
  // from inside its event loop. A timer of 0 ms fires there as soon as the loop turns. The reject
  // at its end is what lets the click return at all.
  QTimer::singleShot(0, &settings, [&] {
    r.backend.written.clear();
    r.clock.advanceMs(300);
    for (const auto& f : ParseFrames(r.backend.written))
      if (f.command == 'h') modes.push_back(f.payload[1]);
    settings.reject();
  });
  child<QPushButton>(*r.window, "FK_WriteParam")->click();
  // Exactly one display request falls into the 300 ms, and its second payload byte is 255 while
  // the settings window is open.
  EXPECT_EQ(modes, std::vector<std::uint8_t>{255});
  child<QPushButton>(*r.window, "BitBtn5")->click();
}

// ---- the scope's chart

namespace {
// Builds a record with the same value in all 32 channels, low byte first, behind two zero bytes.
// 300 is 0x012C and becomes 0x2C, 0x01; the negative -6 becomes 0xFA, 0xFF, which reads back as
// -6.
std::vector<std::uint8_t> Record(std::int16_t value) {
  std::vector<std::uint8_t> p(66, 0);
  for (int i = 0; i < 32; ++i) {
    p[2 + 2 * std::size_t(i)] = std::uint8_t(value & 0xFF);
    p[3 + 2 * std::size_t(i)] = std::uint8_t((value >> 8) & 0xFF);
  }
  return p;
}
}  // namespace

TEST(ScopeChart, recordsAreDrawnAndTheButtonsFollowTheState) {
  WindowRig r;
  r.connect();
  EXPECT_EQ(ShownText(child<QPushButton>(*r.window, "BStart")->text()), QStringLiteral("START"));
  child<QPushButton>(*r.window, "BStart")->click();
  EXPECT_EQ(ShownText(child<QPushButton>(*r.window, "BStart")->text()), QStringLiteral("PAUSE"));
  EXPECT_FALSE(child<QScrollBar>(*r.window, "ChartScrollBar1")->isEnabled());
  // Five records with the values 0, 10, 20, 30 and 40. The chart is then refreshed by hand so that
  // the test need not wait for its own redraw.
  for (int k = 0; k < 5; ++k) r.reply('D', Record(std::int16_t(10 * k)));
  child<fk::ScopeChart>(*r.window, "Chart1")->refresh();
  QCPGraph* g = child<fk::ScopeChart>(*r.window, "Chart1")->series(0);
  ASSERT_EQ(g->data()->size(), 5);
  // The first record of a recording stands at position 2 of the time axis, not at 0 or 1.
  EXPECT_EQ(g->data()->at(0)->key, 2);
  EXPECT_EQ(g->data()->at(4)->value, 40);
  EXPECT_TRUE(g->visible());
  EXPECT_FALSE(child<fk::ScopeChart>(*r.window, "Chart1")->series(16)->visible());
  child<QPushButton>(*r.window, "BStart")->click();
  // The scroll bar works only while paused. It then stands at its right end, so the newest records
  // stay in view until the user scrolls back.
  EXPECT_TRUE(child<QScrollBar>(*r.window, "ChartScrollBar1")->isEnabled());
  EXPECT_EQ(child<QScrollBar>(*r.window, "ChartScrollBar1")->maximum(), 7);
  EXPECT_EQ(child<QScrollBar>(*r.window, "ChartScrollBar1")->value(), 7);
  EXPECT_EQ(child<QScrollBar>(*r.window, "ChartScrollBar1")->pageStep(), 20);
  // The series list shows a hidden series with its whole history.
  child<fk::SeriesListBox>(*r.window, "ChartListBox1")->item(16)->setCheckState(Qt::Checked);
  child<fk::ScopeChart>(*r.window, "Chart1")->refresh();
  // All five records are there although the series was hidden when they arrived: hiding affects
  // the drawing, not the recording.
  EXPECT_EQ(child<fk::ScopeChart>(*r.window, "Chart1")->series(16)->data()->size(), 5);
}

TEST(ScopeChart, f2RenamesASeriesAndTheValuePanelFollowsWhenTheListLosesTheFocus) {
  WindowRig r;
  r.connect();
  child<QTabWidget>(*r.window, "PageControl1")->setCurrentIndex(1);
  QListWidget* list = child<fk::SeriesListBox>(*r.window, "ChartListBox1");
  list->setFocus();
  list->setCurrentRow(2);
  QTest::keyClick(list, Qt::Key_F2);
  QLineEdit* editor = list->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Rampe"));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the list takes the edit in a queued call
  // The rename reaches the session and the chart at once, but the value panel takes the new name
  // only when the focus leaves the list, which is why the focus is moved before the panel is
  // checked.
  EXPECT_EQ(r.window->session().seriesTitles()[2], QStringLiteral("Rampe"));
  EXPECT_EQ(child<fk::ScopeChart>(*r.window, "Chart1")->series(2)->name(), QStringLiteral("Rampe"));
  child<QPushButton>(*r.window, "BitBtn5")->setFocus();
  EXPECT_EQ(r.name(2), QStringLiteral("Rampe"));
  // Written to the legend at the close.
  child<QPushButton>(*r.window, "BitBtn5")->click();
  QFile legend(r.dir.filePath("legend.txt"));
  ASSERT_TRUE(legend.open(QIODevice::ReadOnly));
  // One name per line with CR LF ends, in channel order, so the renamed channel 2 is the third
  // line.
  EXPECT_TRUE(legend.readAll().startsWith("Analog0\r\nAnalog1\r\nRampe\r\n"));
}

TEST(ScopeChart, mouseOverThePlotShowsTruncatedValuesInTheCaption) {
  WindowRig r;
  r.connect();
  ScopeChart* chart = child<fk::ScopeChart>(*r.window, "Chart1");
  // The ranges are set by hand to odd bounds so that pixels fall on values with fractions. The
  // replot makes the plot area and the conversion to pixels follow them.
  chart->yAxis2->setRange(-100.5, 99.5);
  chart->xAxis->setRange(1, 20);
  chart->replot();
  const QRect plot = chart->axisRect()->rect();
  // The pixel whose values are closest to x = 10.7, y = -37.6: both shown without fraction.
  const QPoint at(int(chart->xAxis->coordToPixel(10.7)), int(chart->yAxis2->coordToPixel(-37.6)));
  ASSERT_TRUE(plot.contains(at));
  QTest::mouseMove(chart, at);
  // Rounding to a whole pixel shifts the position slightly, so the expected text is computed from
  // the pixel actually hit. Values are cut toward zero: -37.6 becomes -37, where rounding down
  // would give -38.
  const double x = chart->xAxis->pixelToCoord(at.x());
  const double y = chart->yAxis2->pixelToCoord(at.y());
  EXPECT_EQ(r.window->windowTitle(),
            QStringLiteral("X:%1  Y:%2").arg(int(std::trunc(x))).arg(int(std::trunc(y))));
  EXPECT_EQ(r.window->windowTitle(), QStringLiteral("X:10  Y:-37"));
  // Outside the plot the caption keeps its text. (The readout's repaint goes first: with it
  // the window paints what else was waiting, and a repainted window shows its own caption.)
  QCoreApplication::processEvents();
  r.window->setWindowTitle(QStringLiteral("kept"));
  // Three pixels to the right of the plot, still on the chart, so the chart does get the movement
  // but must not report a position.
  QTest::mouseMove(chart, QPoint(plot.right() + 3, plot.top() + 3));
  EXPECT_EQ(r.window->windowTitle(), QStringLiteral("kept"));
}

TEST(ScopeChart, doubleClickShowsTheFullChartAndBackLeavesIt) {
  WindowRig r;
  r.connect();
  ASSERT_TRUE(child<QWidget>(*r.window, "ControlBand")->isVisible());
  EXPECT_FALSE(child<QPushButton>(*r.window, "BFullScreen")->isVisible());
  QTest::mouseDClick(child<fk::ScopeChart>(*r.window, "Chart1"), Qt::LeftButton, {},
                     child<fk::ScopeChart>(*r.window, "Chart1")->rect().center());
  EXPECT_FALSE(child<QWidget>(*r.window, "ControlBand")->isVisible());
  EXPECT_TRUE(child<QPushButton>(*r.window, "BFullScreen")->isVisible());
  EXPECT_EQ(ShownText(child<QPushButton>(*r.window, "BFullScreen")->text()), QStringLiteral("BACK"));
  child<QPushButton>(*r.window, "BFullScreen")->click();
  EXPECT_TRUE(child<QWidget>(*r.window, "ControlBand")->isVisible());
  EXPECT_FALSE(child<QPushButton>(*r.window, "BFullScreen")->isVisible());
  // The double click works in both directions: the first hides the controls, the second brings
  // them back without the button.
  QTest::mouseDClick(child<fk::ScopeChart>(*r.window, "Chart1"), Qt::LeftButton, {},
                     child<fk::ScopeChart>(*r.window, "Chart1")->rect().center());
  QTest::mouseDClick(child<fk::ScopeChart>(*r.window, "Chart1"), Qt::LeftButton, {},
                     child<fk::ScopeChart>(*r.window, "Chart1")->rect().center());
  EXPECT_TRUE(child<QWidget>(*r.window, "ControlBand")->isVisible());
}

TEST(ScopeChart, rubberBandZoomsAndDraggingBackUndoesIt) {
  WindowRig r;
  r.connect();
  child<QSpinBox>(*r.window, "SEAnzahlPunkte")->setValue(100);  // stopped: window 1 .. 100
  ScopeChart* chart = child<fk::ScopeChart>(*r.window, "Chart1");
  chart->refresh();
  const QRect plot = chart->axisRect()->rect();
  // The window 1 to 100 spans 99 units, so a quarter of the width is 1 + 24.75 = 25.75 and half of
  // it is 1 + 49.5 = 50.5. The tolerance of 1 below covers the rounding to whole pixels.
  const QPoint a = plot.topLeft() + QPoint(plot.width() / 4, 10);
  const QPoint b = plot.topLeft() + QPoint(plot.width() / 2, plot.height() - 10);
  QTest::mousePress(chart, Qt::LeftButton, {}, a);
  QTest::mouseMove(chart, b);
  QTest::mouseRelease(chart, Qt::LeftButton, {}, b);
  const Scope& scope = r.window->session().scope();
  EXPECT_NEAR(scope.axisMin(), 25.75, 1.0);
  EXPECT_NEAR(scope.axisMax(), 50.5, 1.0);
  EXPECT_FALSE(chart->valueAxisAutomatic());
  // Dragging from right to left is the gesture for undoing: the time window returns to 1 to 100
  // and the value axis scales itself again.
  QTest::mousePress(chart, Qt::LeftButton, {}, b);
  QTest::mouseMove(chart, a);
  QTest::mouseRelease(chart, Qt::LeftButton, {}, a);
  EXPECT_EQ(scope.axisMin(), 1);
  EXPECT_EQ(scope.axisMax(), 100);
  EXPECT_TRUE(chart->valueAxisAutomatic());
}

// ---- Scope files

namespace {
// What a person's wait lets run: every active Qt timer of up to ms fires once.
void RunQtTimersUpTo(int ms) {
  // The virtual clock does not move Qt's own timers, so their events are delivered by hand.
  // Looking only at direct children meets each timer once, at its parent widget; timers without a
  // widget as parent are not reached.
  for (QWidget* w : QApplication::allWidgets())
    for (QTimer* t : w->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
      if (t->isActive() && t->interval() <= ms) {
        QTimerEvent due(t->timerId());
        QCoreApplication::sendEvent(t, &due);
      }
  QCoreApplication::processEvents();
}

QStringList VisibleProgressBoxes() {
  // Progress boxes are windows of their own and thus found among the top-level widgets. Their
  // label texts are returned, and an empty list means that none is visible.
  QStringList shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible())
      shown << box->labelText();
  return shown;
}
}  // namespace

TEST(ScopeFiles, noProgressBoxCoversTheFileDialogTheQuestionOrTheReport) {
  WindowRig r;
  r.connect();
  child<QPushButton>(*r.window, "BStart")->click();
  for (int k = 0; k < 5; ++k) r.reply('D', Record(std::int16_t(k)));
  child<QPushButton>(*r.window, "BStart")->click();
  QStringList opened, covered;
  // The person takes five seconds over each dialog; the link's time and Qt's timers go on.
  r.dialogs.whileOpen = [&](const QString& caption) {
    // Every dialog is noted, so the test also proves that the hook ran for all four. Virtual time
    // and Qt timers are both moved on, since a progress box may appear only after a delay.
    opened << caption;
    r.clock.advanceMs(5000);
    RunQtTimersUpTo(5000);
    if (!VisibleProgressBoxes().isEmpty()) covered << caption;
  };
  const QString file = r.dir.filePath("scope.csv");
  r.dialogs.files << file;
  // The No answers the question that follows the choice of the export file. The export must come
  // first, because the load below reads the same file back.
  r.dialogs.answers.push_back(DlgAnswer::No);
  QTest::mouseClick(child<QPushButton>(*r.window, "BExportCSV"), Qt::LeftButton);
  r.dialogs.files << file;
  QTest::mouseClick(child<QPushButton>(*r.window, "BLoadCSV"), Qt::LeftButton);
  EXPECT_EQ(opened.join(" | "), QStringLiteral("Save as... | Export CSV... | Load CSV... | Info"));
  EXPECT_TRUE(covered.isEmpty()) << "a progress box over: " << covered.join(", ").toStdString();
  EXPECT_EQ(r.dialogs.asked.back().text, QStringLiteral("5 records loaded.\n0 values skipped."));
  // A box whose delay was still running when the load ended would show up now.
  RunQtTimersUpTo(5000);
  EXPECT_TRUE(VisibleProgressBoxes().isEmpty());
}

// ---- the recording's journal

TEST(ScopeJournalWindow, aRecordingACrashLeftIsOfferedOnceAtTheFirstShowAndLoaded) {
  WindowRig r;
  const QString folder = r.dir.filePath("journal");
  QDir().mkpath(folder);
  {
    QFile f(folder + "/2026-12-21_13-45-10-123.open.csv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The last line, "2;9", breaks off after one of its two values, as when the program died while
    // writing. It is left out, so the question speaks of two records. The date and time in the
    // question come from the file name.
    f.write("\"Index\";\"Roll\";\"Nick\"\r\n0;5;-6\r\n1;7;8\r\n2;9");
  }
  // Queued before the show, since the question appears by itself once the window is up.
  r.dialogs.answers.push_back(DlgAnswer::Yes);
  r.connect();
  QCoreApplication::processEvents();  // asked over the window just shown
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].text,
            QStringLiteral("Aufzeichnung vom 21.12.2026 13:45:10 (2 Datensätze) wiederherstellen?"));
  auto* chart = child<fk::ScopeChart>(*r.window, "Chart1");
  auto* list = child<fk::SeriesListBox>(*r.window, "ChartListBox1");
  chart->refresh();
  ASSERT_EQ(chart->series(1)->data()->size(), 2);
  // Series follow the columns after the index: series 1 is "Nick", with -6 in its first row. The
  // file has no third column, so item 2 of the list ends up unticked.
  EXPECT_EQ(chart->series(1)->data()->at(0)->value, -6);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Roll"));
  EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
  EXPECT_EQ(ShownText(child<QPushButton>(*r.window, "BStart")->text()), QStringLiteral("START"));

  child<QPushButton>(*r.window, "BitBtn5")->click();
  r.window->show();
  QCoreApplication::processEvents();
  // The count is still 1 after the second show. The file has lost the ".open" in its name, which
  // is what marked it as left behind.
  EXPECT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"2026-12-21_13-45-10-123.csv"});
  child<QPushButton>(*r.window, "BitBtn5")->click();
}

TEST(ScopeJournalWindow, aJournalThatCannotBeWrittenSaysSoInOneLineUnderTheStatusAndTheChartGoesOn) {
  WindowRig r;
  {
    // An ordinary file stands where a folder would be needed, so "blocked/journal" cannot be
    // created whatever rights the test runs with. The inner block closes it before the window uses
    // the path.
    QFile blocker(r.dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  r.window->setJournalFolder(r.dir.filePath("blocked/journal"));
  r.connect();
  auto* line = child<QLabel>(*r.window, "LJournal");
  auto* start = child<QPushButton>(*r.window, "BStart");
  EXPECT_TRUE(line->isHidden());
  // Measured before the message appears, to show that the long text does not widen the window.
  const int width = r.window->width();
  start->click();
  for (int k = 0; k < 3; ++k) r.reply('D', Record(std::int16_t(k)));
  QCoreApplication::processEvents();
  EXPECT_FALSE(line->isHidden());
  EXPECT_EQ(r.window->width(), width);  // the long path wraps instead
  EXPECT_EQ(line->text(),
            QStringLiteral(
                "Journal angehalten / journal stopped: %1: Ordner nicht anlegbar / cannot "
                "create the folder – die Aufzeichnung läuft im Speicher weiter / recording "
                "goes on in memory")
                .arg(QDir::toNativeSeparators(r.dir.filePath("blocked/journal"))));
  auto* chart = child<fk::ScopeChart>(*r.window, "Chart1");
  chart->refresh();
  // All three records are in the chart although none could be written to the journal.
  EXPECT_EQ(chart->series(0)->data()->size(), 3);

  // The next recording, with a folder that takes it, has its journal and no line.
  r.window->setJournalFolder(r.dir.filePath("journal"));
  // Stop and start begin a new recording, and that is when the changed folder takes effect and the
  // old message goes away.
  child<QPushButton>(*r.window, "BStop")->click();
  start->click();
  r.reply('D', Record(1));
  EXPECT_TRUE(line->isHidden());
  EXPECT_FALSE(r.window->journal().path().isEmpty());
  child<QPushButton>(*r.window, "BitBtn5")->click();
}

// A handler registered before the window gets what the window does not take, and after the
// window is gone everything: a closed window is never called. The sign of life has more
// listeners than the window's.
TEST(DebugWindow, takesTheDebugFramesOnlyWhileItLives) {
  WindowRig r;
  PacketDispatcher& d = r.connection.dispatcher();
  // The window from the rig is removed first, so that the handlers below are registered before
  // those of the window made later.
  r.window.reset();
  const std::string fromBoard = "D01234GVLMNOPI";
  std::string unclaimed;
  std::vector<FrameRegistration> below;
  // The registrations are kept until the end of the test. They are declared after the rig and the
  // string they append to, so they are gone before either of these is destroyed.
  for (char c : fromBoard)
    below.push_back(d.on(c, [&](const Frame& f) { unclaimed += f.command; }));
  int signsOfLife = 0;
  const FrameRegistration alive = d.onSignOfLife([&] { ++signsOfLife; });
  const auto sendAll = [&] {
    unclaimed.clear();
    signsOfLife = 0;
    for (char c : fromBoard) {
      // The dispatcher takes a frame without its first and last character, hence the offset of 1
      // and the length less 2. All payload bytes are 6, so a channel reads 0x0606, which is 1542.
      const QByteArray frame = BoardFrame(c, std::vector<std::uint8_t>(66, 6));
      d.dispatch(std::string_view(frame.constData() + 1, std::size_t(frame.size() - 2)));
    }
    return unclaimed;
  };

  r.makeWindow();
  // The run state is no consumer's: it counts only as a sign of life.
  EXPECT_EQ(sendAll(), "4LMNOPI");
  // Of the 14 frames sent, seven count as signs of life. That does not depend on who takes the
  // frame: the number is the same below, when the window is gone.
  EXPECT_EQ(signsOfLife, 7) << "D, 0 to 4, I";
  EXPECT_EQ(r.window->session().valueText(0), QStringLiteral("1542"));
  EXPECT_TRUE(r.window->session().VersionChecked());
  EXPECT_EQ(r.window->session().MissedTicks(), 0u);

  r.window.reset();
  EXPECT_EQ(sendAll(), fromBoard);
  EXPECT_EQ(signsOfLife, 7);
}

TEST(DebugWindowEnglish, controlsSpeakEnglishWithOneLetterEachAndExportSaysThereIsNothing) {
  // The language is chosen before the rig is built, so the window creates its controls with
  // English texts from the start.
  fk::test::InLanguage english(Language::English);
  WindowRig r;
  r.window->show();
  const auto* pages = child<QTabWidget>(*r.window, "PageControl1");
  EXPECT_EQ(pages->tabText(0), QStringLiteral("Interval"));
  EXPECT_EQ(pages->tabText(2), QStringLiteral("Motor test"));
  EXPECT_EQ(ShownText(child<QPushButton>(*r.window, "BitBtn4")->text()),
            QStringLiteral("Flash controller & terminal..."));
  EXPECT_EQ(ShownText(child<QPushButton>(*r.window, "BStart")->text()), QStringLiteral("START"));
  EXPECT_EQ(ShownText(child<QPushButton>(*r.window, "BStop")->text()), QStringLiteral("STOP"));
  EXPECT_EQ(ShownText(child<QPushButton>(*r.window, "BHelp")->text()), QStringLiteral("Help"));
  EXPECT_EQ(ShownText(child<QCheckBox>(*r.window, "ChkMotorTest")->text()),
            QStringLiteral("Motor test on"));
  EXPECT_EQ(child<QPushButton>(*r.window, "FK_WriteParam")->toolTip(),
            QStringLiteral("Steuer-Kern parameter settings"));
  EXPECT_EQ(r.line(2), QStringLiteral(" no display data    "));

  // Alt+letter reaches one control only, as in German.
  QMap<QChar, QString> letters;
  // Collects the shortcut letters: in Qt a single & marks the next character, while && is a plain
  // ampersand, as in "controller && terminal". Letters are compared in lower case, since Alt does
  // not distinguish them, and a second use of one is reported with both texts.
  for (const QAbstractButton* b : r.window->findChildren<QAbstractButton*>()) {
    const QString t = b->text();
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
      if (t[i] != QLatin1Char('&')) continue;
      if (t[i + 1] != QLatin1Char('&')) {
        const QChar c = t[i + 1].toLower();
        EXPECT_FALSE(letters.contains(c)) << qPrintable(t) << " and " << qPrintable(letters[c]);
        letters[c] = t;
      }
      // Skips the character after the &, so that the second half of a && is not taken for the
      // start of a shortcut.
      ++i;
    }
  }
  // Makes sure that letters were found at all; with none the loop above could not fail.
  EXPECT_GE(letters.size(), 10);

  r.connect();
  // Only the beginning is compared, because the rate and version that follow do not matter here.
  EXPECT_TRUE(
      child<QLabel>(*r.window, "LStatus")->text().startsWith(QStringLiteral("ttyUSB0: connected · ")))
      << qPrintable(child<QLabel>(*r.window, "LStatus")->text());

  auto* exportButton = child<QPushButton>(*r.window, "BExportCSV");
  exportButton->setFocus();
  // With the motor test off, Space works as an ordinary click on the focused button. Nothing has
  // been recorded, so the export ends in a message.
  QTest::keyClick(exportButton, Qt::Key_Space);
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("ERROR"));
  EXPECT_EQ(r.dialogs.asked[0].text, QStringLiteral("No values to export."));
}
