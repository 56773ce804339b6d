/*
 * Paints one bar per channel, upwards from a zero line for positive values and downwards for
 * negative ones. setPosition stores a clamped value and schedules a repaint; paintEvent works out
 * the layout from the current size.
 */
#include "ChannelBars.h"

#include <QPainter>
#include <algorithm>

namespace fk {

ChannelBars::ChannelBars(QWidget* parent) : QWidget(parent) {
  setMinimumSize(160, 120);
  // Qt then does not clear the background, so paintEvent has to fill the whole rectangle first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChannelBars::setPosition(int channel, int value) {
  if (channel < 0 || channel >= kChannels) return;
  value = std::clamp(value, kMin, kMax);
  if (values_[std::size_t(channel)] == value) return;
  values_[std::size_t(channel)] = value;
  update();
}

void ChannelBars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  const int labelHeight = fontMetrics().height() + 2;
  const int plotHeight = height() - labelHeight - 4;
  const double column = double(width()) / kChannels;
  const double zeroY = 2 + plotHeight * double(kMax) / (kMax - kMin);
  p.setPen(QColor(96, 96, 96));
  p.drawLine(QPointF(0, zeroY), QPointF(width(), zeroY));
  for (int i = 0; i < kChannels; ++i) {
    const double x = i * column + column * 0.2;
    const double y = 2 + plotHeight * double(kMax - values_[std::size_t(i)]) / (kMax - kMin);
    // min and abs let one rectangle serve both directions; the + 1 keeps a value of 0 visible.
    p.fillRect(QRectF(x, std::min(y, zeroY), column * 0.6, std::abs(y - zeroY) + 1),
               QColor(0, 200, 0));
    p.setPen(QColor(192, 192, 192));
    p.drawText(QRectF(i * column, height() - labelHeight, column, labelHeight), Qt::AlignCenter,
               QString::number(i + 1));
  }
}

}  // namespace fk
