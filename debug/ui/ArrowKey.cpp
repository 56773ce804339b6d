#include "ArrowKey.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace fk {

ArrowKey::ArrowKey(Direction direction, int tag, QWidget* parent)
    : QAbstractButton(parent), direction_(direction), tag_(tag) {
  setFixedSize(30, 30);
  setFocusPolicy(Qt::NoFocus);
}

// Not pressed()/released(): those also fire when the held mouse slides off the key and
// back, which the board would take for further presses.
void ArrowKey::mousePressEvent(QMouseEvent* event) {
  QAbstractButton::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || held_) return;
  held_ = true;
  emit keyDown(tag_);
}

// A key disabled or hidden while held never sees its release; the next press must count.
void ArrowKey::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) held_ = false;
  QAbstractButton::changeEvent(event);
}

void ArrowKey::hideEvent(QHideEvent* event) {
  held_ = false;
  QAbstractButton::hideEvent(event);
}

void ArrowKey::mouseReleaseEvent(QMouseEvent* event) {
  QAbstractButton::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !held_) return;
  held_ = false;
  emit keyUp(tag_);
}

void ArrowKey::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  const bool down = isDown();
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(down ? QColor(150, 150, 150) : QColor(200, 200, 200));
  p.drawRoundedRect(r, 4, 4);

  // Triangle pointing right, turned to the key's direction.
  QPainterPath arrow;
  arrow.moveTo(-5, -7);
  arrow.lineTo(7, 0);
  arrow.lineTo(-5, 7);
  arrow.closeSubpath();
  p.translate(r.center() + (down ? QPointF(1, 1) : QPointF()));
  switch (direction_) {
    case Direction::Left: p.rotate(180); break;
    case Direction::Right: break;
    case Direction::Down: p.rotate(90); break;
    case Direction::Up: p.rotate(-90); break;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(isEnabled() ? QColor(0, 0, 0) : QColor(120, 120, 120));
  p.drawPath(arrow);
}

}  // namespace fk
