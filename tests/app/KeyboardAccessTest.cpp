// Every window as a person without a mouse, or with a screen reader, meets it: each button
// has a mnemonic no other control shown with it has, and each control says what it is.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "AppRig.h"
#include "Controls.h"
#include "InLanguage.h"
#include "Mnemonic.h"
#include "app/HelpWindow.h"
#include "debug/ui/ArrowKey.h"
#include "settings/ui/CheckGroup.h"
#include "settings/ui/LoopArrow.h"
#include "settings/ui/Ufk_config.h"

namespace fk::test {
namespace {

struct Named {
  QWidget* widget;
  QString what;  // class and text, for the failure message
};

QString Describe(QWidget* w, const QString& text) {
  return QStringLiteral("%1 \"%2\"").arg(QLatin1String(w->metaObject()->className()), text);
}

// The windows of the program, each with its own controls.
std::vector<QWidget*> Windows(AppRig& rig) {
  return {&rig.main(), &rig.debug(), rig.windows->FFK_Config, rig.windows->help};
}

template <class T>
QList<T*> Own(QWidget* window) {
  QList<T*> own;
  for (T* w : window->findChildren<T*>())
    if (w->window() == window) own << w;
  return own;
}

// Parts of Qt's own widgets: the tab bar's scroll arrows, the edit inside a spin box, a
// scroll area's bars and viewport.
bool PartOfQtWidget(const QWidget* w) {
  const QWidget* p = w->parentWidget();
  return qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
         qobject_cast<const QComboBox*>(p) || w->objectName().startsWith(QLatin1String("qt_")) ||
         (p && p->objectName().startsWith(QLatin1String("qt_scrollarea_")));
}

// The pages a control sits on: (tab widget, index) for each tab widget around it.
std::vector<std::pair<const QTabWidget*, int>> Pages(const QWidget* w) {
  std::vector<std::pair<const QTabWidget*, int>> pages;
  for (const QWidget* page = w; page; page = page->parentWidget()) {
    const auto* stack = qobject_cast<const QStackedWidget*>(page->parentWidget());
    if (!stack) continue;
    if (const auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget()))
      pages.emplace_back(tabs, tabs->indexOf(const_cast<QWidget*>(page)));
  }
  return pages;
}

// Two controls can be seen at once unless they sit on different pages of one tab widget.
bool ShownTogether(const QWidget* a, const QWidget* b) {
  for (const auto& [tabs, index] : Pages(a))
    for (const auto& [otherTabs, otherIndex] : Pages(b))
      if (tabs == otherTabs && index != otherIndex) return false;
  return true;
}

void EveryButtonHasAMnemonicNoControlShownWithItShares() {
  AppRig rig;
  rig.build();
  int buttons = 0;
  for (QWidget* window : Windows(rig)) {
    SCOPED_TRACE(window->metaObject()->className());
    std::vector<std::pair<QKeySequence, Named>> keys;
    for (QAbstractButton* b : Own<QAbstractButton>(window)) {
      if (PartOfQtWidget(b)) continue;
      // The display's keys are the arrow keys while the display has the focus.
      if (qobject_cast<fk::ArrowKey*>(b)) continue;
      ++buttons;
      const QString what = Describe(b, b->text());
      if (b->text().isEmpty()) {
        // A picture shows no letter; the key the text would give is its shortcut.
        EXPECT_FALSE(b->shortcut().isEmpty())
            << what.toStdString() << " has neither text nor shortcut";
        keys.push_back({b->shortcut(), {b, what}});
        continue;
      }
      const QKeySequence key = QKeySequence::mnemonic(b->text());
      EXPECT_FALSE(key.isEmpty()) << what.toStdString() << " has no mnemonic";
      if (!key.isEmpty()) keys.push_back({key, {b, what}});
    }
    // A label's mnemonic takes its field's focus: it counts as well.
    for (QLabel* l : Own<QLabel>(window)) {
      const QKeySequence key = QKeySequence::mnemonic(l->text());
      if (l->buddy() && !key.isEmpty()) keys.push_back({key, {l, Describe(l, l->text())}});
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
      for (std::size_t j = i + 1; j < keys.size(); ++j)
        if (keys[i].first == keys[j].first &&
            ShownTogether(keys[i].second.widget, keys[j].second.widget))
          ADD_FAILURE() << keys[i].second.what.toStdString() << " and "
                        << keys[j].second.what.toStdString() << " share "
                        << keys[i].first.toString().toStdString();
  }
  EXPECT_GT(buttons, 30);
}

TEST(KeyboardAccess, everyButtonOfEveryWindowHasAMnemonicNoControlShownWithItShares) {
  EveryButtonHasAMnemonicNoControlShownWithItShares();
}

TEST(KeyboardAccess, inEnglishTooEveryButtonHasAMnemonicOfItsOwn) {
  InLanguage english(Language::English);
  EveryButtonHasAMnemonicNoControlShownWithItShares();
}

// What a screen reader says a control is.
QString AccessibleName(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name).trimmed() : QString();
}

// A control the person works: it takes the focus, or it is a button or slider.
bool Interactive(QWidget* w) {
  if (PartOfQtWidget(w) || qobject_cast<QTabBar*>(w)) return false;  // the tabs have their texts
  if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w)) return true;
  return w->focusPolicy() & Qt::TabFocus;
}

TEST(KeyboardAccess, everyControlOfEveryWindowCarriesAnAccessibleName) {
  AppRig rig;
  rig.build();
  int controls = 0;
  for (QWidget* window : Windows(rig)) {
    SCOPED_TRACE(window->metaObject()->className());
    for (QWidget* w : Own<QWidget>(window)) {
      if (!Interactive(w)) continue;
      ++controls;
      EXPECT_FALSE(AccessibleName(w).isEmpty())
          << w->metaObject()->className() << " " << w->objectName().toStdString() << " near \""
          << (w->parentWidget() ? AccessibleName(w->parentWidget()).toStdString() : std::string())
          << "\"";
    }
  }
  EXPECT_GT(controls, 80);
}

// The texts stay the ones a person knows: the mnemonic only underlines a letter.
TEST(KeyboardAccess, theMnemonicsLeaveTheTextsAsTheyWere) {
  AppRig rig;
  rig.build();
  QWidget& m = rig.main();
  QWidget& d = rig.debug();
  QWidget& s = *rig.windows->FFK_Config;
  const struct {
    QWidget* window;
    const char* control;
    const char* text;
  } cases[] = {
      {&m, "BDebug", "Debug..."},
      {&m, "Button2", "Update Software (seriell)..."},
      {&m, "Button1", "FLASH Bootloader (ISP)..."},
      {&d, "BFullScreen", "BACK"},
      {&d, "BStart", "START"},
      {&d, "BStop", "STOPP"},
      {&d, "FK_WriteParam", "Settings..."},
      {&d, "BitBtn4", "Controller flashen & Terminal..."},
      {&d, "BitBtn5", "Exit"},
      {&d, "BExportCSV", "Export (.csv)"},
      {&d, "BLoadCSV", "Load (.csv)"},
      {&d, "ChkMotorTest", "Motortest aktiv"},
      {&s, "FK_ReadParam", "Read"},
      {&s, "FK_WriteParam", "Write"},
      {&s, "BParamLoad", "Load..."},
      {&s, "BParamSave", "Save..."},
      {&s, "BOk", "OK"},
      {&s, "ChkServoNickInvert", "invert direction"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShownText(child<QAbstractButton>(c.window, c.control)->text()),
              QString::fromUtf8(c.text))
        << c.control;
  auto* items = child<fk::CheckGroup>(s, "CBGlobalConfig");
  EXPECT_EQ(ShownText(items->item(1)->text()),
            QStringLiteral("  ---  Höhenfunktion per Schalter (Switch for setpoint)"));
  EXPECT_EQ(ShownText(items->item(6)->text()), QStringLiteral("Achsenkoplung / Couping "));
  auto* reset = child<QPushButton>(m, "BReset");
  EXPECT_EQ(reset->text(), QString());
  EXPECT_EQ(reset->toolTip(), QStringLiteral("EEPROM neu initalisieren..."));
  EXPECT_EQ(child<fk::LoopArrow>(s, "LoopLeft")->toolTip(),
            QStringLiteral("loop, while stick left"));
}

// Alt and the underlined letter press the button, as the mouse would: Alt+C leaves the debug
// window for the terminal, whichever control has the focus.
TEST(KeyboardAccess, altAndTheLetterPressTheButton) {
  AppRig rig;
  rig.build();
  rig.start([&] {
    TFDebug& d = rig.debug();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    child<QPushButton>(d, "BitBtn5")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    // Qt shows the button pressed for a moment before it clicks.
    if (!QTest::qWaitFor([&] { return !d.isVisible(); }, 2000)) {
      ADD_FAILURE() << "Alt+C left the debug window open";
      child<QPushButton>(d, "BitBtn4")->click();
    }
  });
  EXPECT_TRUE(rig.debug().TerminalRequested);
  EXPECT_EQ(rig.term().rowText(0).trimmed(), QStringLiteral("Debug-Mode aus."));
}

}  // namespace
}  // namespace fk::test
