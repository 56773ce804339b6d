/*
 * Draws text as dots in two layers: a cached pixmap holds the black ground and the unlit dots, and
 * each paint copies it and fills only the lit dots on top. Both layers take their geometry from
 * pitch() and origin(), so lit dots cover unlit ones exactly.
 */
#include "DotMatrixLine.h"

#include <QPainter>
#include <algorithm>

#include "debug/DotMatrixFont.h"

namespace fk {

DotMatrixLine::DotMatrixLine(int cells, QWidget* parent) : QWidget(parent), cells_(cells) {
  // paintEvent covers the whole widget with the pixmap, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DotMatrixLine::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

QSize DotMatrixLine::sizeHint() const { return {cells_ * kDotsWide * 2, kDotsHigh * 2}; }
QSize DotMatrixLine::minimumSizeHint() const { return {cells_ * kDotsWide, kDotsHigh}; }

int DotMatrixLine::pitch() const {
  // Whole pixels per dot, limited by the tighter direction: 20 cells in 240 x 16 give min(240 /
  // 120, 16 / 8) = 2. The cell count must not be 0, as it divides.
  return std::max(1, std::min(width() / (cells_ * kDotsWide), height() / kDotsHigh));
}

QPoint DotMatrixLine::origin() const {
  const int p = pitch();
  // The last gap column and row stay dark, so they are left out of the centring.
  return {(width() - (cells_ * kDotsWide - 1) * p) / 2, (height() - (kDotsHigh - 1) * p) / 2};
}

void DotMatrixLine::drawDot(QPainter& painter, int col, int row, int dot, const QColor& c) const {
  const int p = pitch();
  const QPoint o = origin();
  painter.fillRect(o.x() + col * p, o.y() + row * p, dot, dot, c);
}

void DotMatrixLine::resizeEvent(QResizeEvent*) { unlitCache_ = QPixmap(); }

void DotMatrixLine::paintEvent(QPaintEvent*) {
  const int p = pitch();
  // From a pitch of 3 one pixel stays dark between dots; below that the dots touch.
  const int dot = p >= 3 ? p - 1 : p;
  if (unlitCache_.size() != size()) {
    unlitCache_ = QPixmap(size());
    unlitCache_.fill(Qt::black);
    QPainter bg(&unlitCache_);
    for (int cell = 0; cell < cells_; ++cell)
      for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 7; ++y) drawDot(bg, cell * kDotsWide + x, y, dot, unlit_);
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, unlitCache_);
  const int n = std::min<int>(cells_, int(text_.size()));
  for (int cell = 0; cell < n; ++cell) {
    const DotGlyph g = GlyphFor(text_[cell]);
    // Each glyph entry is a column from the left, and its bit 0 is the top dot.
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y)
        if (g[std::size_t(x)] & (1u << y)) drawDot(painter, cell * kDotsWide + x, y, dot, lit_);
  }
}

}  // namespace fk
