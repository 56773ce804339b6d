/*
 * Draws a round lamp in bright or dark green after one stored flag and reports left clicks without
 * changing that flag, so the lamp turns only when its owner calls setLit.
 */
#include "ComLed.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

namespace fk {

ComLed::ComLed(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
}

void ComLed::setLit(bool lit) {
  if (lit == lit_) return;
  lit_ = lit;
  update();
}

void ComLed::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
  QRadialGradient glow(r.center() - QPointF(2, 2), r.width() / 1.5);
  glow.setColorAt(0, lit_ ? QColor(190, 255, 190) : QColor(40, 90, 40));
  glow.setColorAt(1, lit_ ? QColor(0, 200, 0) : QColor(0, 50, 0));
  p.setBrush(glow);
  p.setPen(QPen(QColor(30, 30, 30), 1));
  p.drawEllipse(r);
}

// Letting go outside the widget emits nothing, so a press can be taken back by dragging away.
void ComLed::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

}  // namespace fk
