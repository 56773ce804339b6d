/*
 * Builds the display screen and its key row, and merges two inputs into one pair of signals. Mouse
 * presses come from the ArrowKey buttons and are passed on unchanged; arrow keys on the keyboard
 * are handled here, with held_ making sure that a press is reported once and released once. Losing
 * the focus or being disabled also ends a held key.
 */
#include "RemoteDisplayPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ArrowKey.h"
#include "DotMatrixLine.h"

namespace fk {

namespace {
// Only marked for translation here; the constructor translates them with tr(). The order is that
// of the key numbers.
const char* const kKeyNames[4] = {QT_TRANSLATE_NOOP("fk::RemoteDisplayPanel", "Taste links"),
                                  QT_TRANSLATE_NOOP("fk::RemoteDisplayPanel", "Taste rechts"),
                                  QT_TRANSLATE_NOOP("fk::RemoteDisplayPanel", "Taste runter"),
                                  QT_TRANSLATE_NOOP("fk::RemoteDisplayPanel", "Taste hoch")};
}  // namespace

RemoteDisplayPanel::RemoteDisplayPanel(QWidget* parent) : QFrame(parent) {
  setFixedSize(246, 140);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(grey);
  // The panel takes the focus by click or Tab, while the ArrowKey buttons refuse it, so the arrow
  // keys keep arriving here.
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(tr("Display"));
  setAccessibleDescription(tr("Pfeiltasten: Tasten des Displays"));

  auto* screen = new QFrame(this);
  screen->setAutoFillBackground(true);
  QPalette black = screen->palette();
  black.setColor(QPalette::Window, Qt::black);
  screen->setPalette(black);
  auto* screenLayout = new QVBoxLayout(screen);
  screenLayout->setContentsMargins(0, 5, 0, 5);
  screenLayout->setSpacing(3);
  for (int n = 0; n < 4; ++n) {
    auto* line = new DotMatrixLine(20, screen);
    // 20 cells of 6 x 8 dots fill 240 x 16 exactly at 2 pixels per dot.
    line->setFixedSize(240, 16);
    line->setObjectName(QStringLiteral("LCD_Zeile%1").arg(n + 1));
    screenLayout->addWidget(line);
    lines_[std::size_t(n)] = line;
  }

  using D = ArrowKey::Direction;
  // The position is the key number sent in the signals, so this order must match kKeyNames and
  // KeyOf().
  const D directions[4] = {D::Left, D::Right, D::Down, D::Up};
  auto* keyRow = new QHBoxLayout;
  keyRow->setSpacing(8);
  keyRow->addStretch();
  for (int n = 0; n < 4; ++n) {
    auto* key = new ArrowKey(directions[n], n, this);
    key->setObjectName(QStringLiteral("BTaste%1").arg(n + 1));
    key->setAccessibleName(tr(kKeyNames[n]));
    connect(key, &ArrowKey::keyDown, this, &RemoteDisplayPanel::keyDown);
    connect(key, &ArrowKey::keyUp, this, &RemoteDisplayPanel::keyUp);
    keyRow->addWidget(key);
    keys_[std::size_t(n)] = key;
  }
  keyRow->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 4);
  layout->setSpacing(4);
  layout->addWidget(screen);
  layout->addStretch();
  layout->addLayout(keyRow);
}

int RemoteDisplayPanel::KeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left: return 0;
    case Qt::Key_Right: return 1;
    case Qt::Key_Down: return 2;
    case Qt::Key_Up: return 3;
    default: return -1;
  }
}

// A held arrow key repeats; the board hears one press and one release, as from the mouse.
void RemoteDisplayPanel::keyPressEvent(QKeyEvent* event) {
  const int n = KeyOf(event->key());
  // The keypad flag is let through because arrows on the numeric keypad carry it; with Shift, Ctrl
  // or Alt the key is left to the base class.
  if (n < 0 || event->modifiers() & ~Qt::KeypadModifier) {
    QFrame::keyPressEvent(event);
    return;
  }
  event->accept();
  if (event->isAutoRepeat() || held_[std::size_t(n)]) return;
  held_[std::size_t(n)] = true;
  // This changes only the look: ArrowKey emits its own keyDown from a mouse press alone, so the
  // signal below is the only one.
  keys_[std::size_t(n)]->setDown(true);
  emit keyDown(n);
}

void RemoteDisplayPanel::keyReleaseEvent(QKeyEvent* event) {
  const int n = KeyOf(event->key());
  // Modifiers are not tested here: a key pressed alone and let go with Shift down must still be
  // released.
  if (n < 0) {
    QFrame::keyReleaseEvent(event);
    return;
  }
  event->accept();
  if (!event->isAutoRepeat()) release(n, true);
}

void RemoteDisplayPanel::release(int n, bool tell) {
  // Lets callers release all four keys without asking which are held; a key that is up sends
  // nothing.
  if (!held_[std::size_t(n)]) return;
  held_[std::size_t(n)] = false;
  keys_[std::size_t(n)]->setDown(false);
  // Without tell the key comes up silently, which changeEvent uses when the panel is disabled.
  if (tell) emit keyUp(n);
}

// The release goes to another control: it counts as the key's release here.
void RemoteDisplayPanel::focusOutEvent(QFocusEvent* event) {
  for (int n = 0; n < 4; ++n) release(n, true);
  // Repaints so that the focus frame disappears.
  update();
  QFrame::focusOutEvent(event);
}

// Disabled while held, as a key under the mouse: the next press must count.
void RemoteDisplayPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled())
    for (int n = 0; n < 4; ++n) release(n, false);
  QFrame::changeEvent(event);
}

void RemoteDisplayPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!hasFocus()) return;
  QPainter p(this);
  p.setPen(QPen(palette().color(QPalette::Highlight), 2));
  // The pen is 2 wide and centred on the outline, so the rectangle is drawn inwards to keep the
  // whole frame visible.
  p.drawRect(rect().adjusted(1, 1, -2, -2));
}

}  // namespace fk
