#include "LoopArrow.h"

#include <QPainter>
#include <QPolygonF>

namespace fk {

LoopArrow::LoopArrow(Direction direction, const QString& caption, QWidget* parent)
    : QAbstractButton(parent), direction_(direction) {
  setCheckable(true);
  setText(caption);  // its mnemonic, too: the arrow shows no text
  QString plain = caption;
  plain.remove(QLatin1Char('&'));
  setToolTip(plain);
  setAccessibleName(plain);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

QColor LoopArrow::color() const { return active() ? QColor(Qt::red) : QColor(192, 192, 192); }

void LoopArrow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
  // An arrow pointing up, turned to its direction.
  const QPolygonF up(
      {{0.5, 0.0}, {1.0, 0.5}, {0.7, 0.5}, {0.7, 1.0}, {0.3, 1.0}, {0.3, 0.5}, {0.0, 0.5}});
  int turn = 0;
  switch (direction_) {
    case Direction::Up: turn = 0; break;
    case Direction::Right: turn = 90; break;
    case Direction::Down: turn = 180; break;
    case Direction::Left: turn = 270; break;
  }
  p.translate(r.center());
  p.rotate(turn);
  p.scale(r.width(), r.height());
  p.translate(-0.5, -0.5);
  // Filled while active, an outline while not: the state is not told by colour alone.
  p.setPen(active() ? QPen(QColor(64, 64, 64), 0) : QPen(color(), 0.06, Qt::DashLine));
  p.setBrush(active() ? QBrush(color()) : QBrush(Qt::NoBrush));
  p.drawPolygon(up);
  p.resetTransform();
  if (hasFocus()) {
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(1, 1, -2, -2));
  }
}

}  // namespace fk
