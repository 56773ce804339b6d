/*
 * Draws a square arrow button and turns the button's pressed and released signals into keyDown and
 * keyUp with its tag, so one receiver can tell several keys apart.
 */
#include "ArrowKey.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace fk {

ArrowKey::ArrowKey(Direction direction, int tag, QWidget* parent)
    : QAbstractButton(parent), direction_(direction), tag_(tag) {
  setFixedSize(30, 30);
  // A click leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QAbstractButton::pressed, this, [this] { emit keyDown(tag_); });
  connect(this, &QAbstractButton::released, this, [this] { emit keyUp(tag_); });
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
  // Drawn around the origin, which the translate below puts at the key's centre, so rotate turns
  // it in place.
  arrow.moveTo(-5, -7);
  arrow.lineTo(7, 0);
  arrow.lineTo(-5, 7);
  arrow.closeSubpath();
  p.translate(r.center() + (down ? QPointF(1, 1) : QPointF()));
  switch (direction_) {
    case Direction::Left: p.rotate(180); break;
    case Direction::Right: break;
    // y grows downwards, so a positive angle turns clockwise: 90 degrees takes right to down.
    case Direction::Down: p.rotate(90); break;
    case Direction::Up: p.rotate(-90); break;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(isEnabled() ? QColor(0, 0, 0) : QColor(120, 120, 120));
  p.drawPath(arrow);
}

}  // namespace fk
