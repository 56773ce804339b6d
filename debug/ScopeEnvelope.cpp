/*
 * Paints the scope's series into an image laid over the plot's axis rect, pixel by pixel instead
 * of through painter strokes. Two modes share that image: refresh() fetches each column's lowest
 * and highest value, which paint() turns into vertical spans, while setPoints() hands over points
 * that paintLines() joins. draw() picks the mode by lines_, which setPoints() sets and refresh()
 * and clear() reset. Values become pixel rows through the value axis only while drawing, so a
 * changed value range needs no new data.
 */
#include "ScopeEnvelope.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace fk {
namespace {
// Far enough outside any plot that a join toward an off-plot value keeps its slope.
constexpr double kFar = 1 << 20;
}  // namespace

// With an empty layer name QCustomPlot puts the item on the plot's current layer; the axis rect as
// parent makes it hide together with that rect.
ScopeEnvelope::ScopeEnvelope(QCustomPlot* plot, QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPLayerable(plot, QString(), keyAxis->axisRect()), keyAxis_(keyAxis), valueAxis_(valueAxis) {}

// On false, lo is +infinity and hi is -infinity, so test the result before using them as a range.
// paint() places columns by index and not through the key axis, so axisMin and axisMax have to be
// the key range the plot shows.
bool ScopeEnvelope::refresh(const Scope& scope, double axisMin, double axisMax, int columns, double& lo,
                            double& hi) {
  columnCount_ = std::max(columns, 1);
  lines_ = false;
  bool any = false;
  lo = INFINITY;
  hi = -INFINITY;
  ChartDecimation::Columns(scope, axisMin, axisMax, columnCount_, columns_);
  for (int s = 0; s < kSeries; ++s) {
    const auto& cols = columns_[std::size_t(s)];
    // Noted here because paint() runs later and has no scope to ask.
    shown_[std::size_t(s)] = scope.active(s);
    if (!scope.active(s)) continue;
    // With 800 columns the entries 0 and 801 lie beside the plot: they serve paint() for its joins
    // and must not widen the range.
    for (int c = 1; c <= columnCount_; ++c) {  // the plot's own columns set the value range
      const ChartColumn& col = cols[std::size_t(c)];
      if (!col.any) continue;
      lo = std::min(lo, col.lo);
      hi = std::max(hi, col.hi);
      any = true;
    }
  }
  return any;
}

void ScopeEnvelope::clear() {
  columnCount_ = 0;
  lines_ = false;
  for (auto& cols : columns_) cols.clear();
  for (auto& p : points_) p.x.clear(), p.y.clear();
}

void ScopeEnvelope::setPoints(int series, const ChartPoints& points) {
  // The first call after refresh() or clear() drops all old data. Later calls replace one series
  // each, so a series not passed again keeps its earlier points until the next clear().
  if (!lines_) {
    clear();
    lines_ = true;
  }
  points_[std::size_t(series)] = points;
}

void ScopeEnvelope::applyDefaultAntialiasingHint(QCPPainter* painter) const {
  applyAntialiasingHint(painter, false, QCP::aePlottables);
}

QRect ScopeEnvelope::clipRect() const { return keyAxis_->axisRect()->rect(); }

void ScopeEnvelope::draw(QCPPainter* painter) {
  const QRect r = keyAxis_->axisRect()->rect();
  if (r.height() <= 0 || r.width() <= 0) return;
  if (lines_) {
    paintLines(r.width(), r.height());
    painter->drawImage(r.topLeft(), image_);
    return;
  }
  if (columnCount_ == 0) return;
  paint(columnCount_, r.height());
  // The columns were taken for the plot's width; a plot drawn at another size stretches them.
  painter->drawImage(r, image_);
}

void ScopeEnvelope::paint(int width, int height) {
  if (image_.width() != width || image_.height() != height)
    image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  image_.fill(Qt::transparent);
  const int top = keyAxis_->axisRect()->rect().top();
  const std::size_t stride = std::size_t(width) + 2;

  // Rows of each column's extremes, the columns beside the plot included.
  top_.assign(stride * kSeries, 0);
  bottom_.assign(stride * kSeries, 0);
  // Clamped before the cast, as a value far off the axis could exceed an int. Flooring after
  // adding 0.5 rounds the same way on both sides of row 0: 2.5 gives 3, -2.5 gives -2.
  const auto row = [&](double v) {
    const double y = std::clamp(valueAxis_->coordToPixel(v) - top, -kFar, kFar);
    return int(std::floor(y + 0.5));
  };
  for (int s = 0; s < kSeries; ++s) {
    if (!shown_[std::size_t(s)]) continue;
    const auto& cols = columns_[std::size_t(s)];
    for (std::size_t c = 0; c < stride && c < cols.size(); ++c) {
      if (!cols[c].any) continue;
      const int a = row(cols[c].hi), b = row(cols[c].lo);
      // On a reversed value axis the highest value has the larger row, hence the sorting.
      top_[std::size_t(s) * stride + c] = std::min(a, b);
      bottom_[std::size_t(s) * stride + c] = std::max(a, b);
    }
  }

  const int words = (height + 63) / 64;
  covered_.assign(std::size_t(words), 0);
  uchar* bits = image_.bits();
  const qsizetype bpl = image_.bytesPerLine();
  for (int c = 0; c < width; ++c) {
    std::fill(covered_.begin(), covered_.end(), 0);
    int left = height;  // rows not yet painted in this column
    // The highest series first: what it paints stays on top.
    for (int s = kSeries - 1; s >= 0 && left > 0; --s) {
      if (!shown_[std::size_t(s)]) continue;
      const auto& cols = columns_[std::size_t(s)];
      // Image column c shows data column c + 1, because entry 0 is the neighbour left of the plot.
      if (cols.size() < stride || !cols[std::size_t(c) + 1].any) continue;
      const std::size_t i = std::size_t(s) * stride + std::size_t(c) + 1;
      int t = top_[i], b = bottom_[i];
      // The line to a neighbour column crosses the gap between them half in each.
      for (const std::size_t n : {i - 1, i + 1}) {
        if (!cols[n - std::size_t(s) * stride].any) continue;
        // Rows 10 to 12 beside a neighbour at 2 to 4: this span grows up to (4 + 10 + 1) >> 1 = 7,
        // and the neighbour's grows down to (10 + 4) >> 1 = 7, so they meet.
        if (bottom_[n] < t) t = std::min(t, (bottom_[n] + t + 1) >> 1);
        if (top_[n] > b) b = std::max(b, (top_[n] + b) >> 1);
      }
      // Clipped after the joins, so that a span outside the plot still reaches in toward a visible
      // neighbour.
      t = std::max(t, 0);
      b = std::min(b, height - 1);
      if (t > b) continue;
      const QRgb color = colors_[std::size_t(s)];
      for (int w = t >> 6; w <= b >> 6; ++w) {
        std::uint64_t mask = ~std::uint64_t{0};
        // For rows 60 to 70, word 0 keeps bits 60 to 63 and word 1 keeps bits 0 to 6.
        if (w == t >> 6) mask &= ~std::uint64_t{0} << (t & 63);
        if (w == b >> 6) mask &= ~std::uint64_t{0} >> (63 - (b & 63));
        // Rows a higher series has taken are masked out, so each pixel is written at most once and
        // left reaches 0 when the column is full.
        std::uint64_t fresh = mask & ~covered_[std::size_t(w)];
        covered_[std::size_t(w)] |= mask;
        while (fresh) {
          --left;
          const int y = w * 64 + std::countr_zero(fresh);
          fresh &= fresh - 1;
          reinterpret_cast<QRgb*>(bits + y * bpl)[c] = color;
        }
      }
    }
  }
}

void ScopeEnvelope::paintLines(int width, int height) {
  if (image_.width() != width || image_.height() != height)
    image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  image_.fill(Qt::transparent);
  const QRect r = keyAxis_->axisRect()->rect();
  uchar* bits = image_.bits();
  const qsizetype bpl = image_.bytesPerLine();
  // In drawing order: a later series paints over an earlier one.
  for (int s = 0; s < kSeries; ++s) {
    const ChartPoints& p = points_[std::size_t(s)];
    if (p.x.size() < 2) {
      // A lone point has no segment and would vanish, so it gets one pixel.
      if (p.x.size() == 1) {
        const double x = std::floor(keyAxis_->coordToPixel(p.x[0]) - r.left() + 0.5);
        const double y = std::floor(valueAxis_->coordToPixel(p.y[0]) - r.top() + 0.5);
        if (x >= 0 && x < width && y >= 0 && y < height)
          reinterpret_cast<QRgb*>(bits + qsizetype(y) * bpl)[int(x)] = colors_[std::size_t(s)];
      }
      continue;
    }
    const QRgb color = colors_[std::size_t(s)];
    double px = std::clamp(keyAxis_->coordToPixel(p.x[0]) - r.left(), -kFar, kFar);
    double py = std::clamp(valueAxis_->coordToPixel(p.y[0]) - r.top(), -kFar, kFar);
    for (std::size_t i = 1; i < p.x.size(); ++i) {
      const double qx = std::clamp(keyAxis_->coordToPixel(p.x[i]) - r.left(), -kFar, kFar);
      const double qy = std::clamp(valueAxis_->coordToPixel(p.y[i]) - r.top(), -kFar, kFar);
      // One pixel per step along the longer direction, within the image only.
      const double dx = qx - px, dy = qy - py;
      const bool steep = std::fabs(dy) > std::fabs(dx);
      const double a0 = steep ? py : px, a1 = steep ? qy : qx;
      const double b0 = steep ? px : py, db = steep ? dx : dy, da = steep ? dy : dx;
      const int majorSize = steep ? height : width, minorSize = steep ? width : height;
      int from = int(std::floor(std::min(a0, a1) + 0.5)), to = int(std::floor(std::max(a0, a1) + 0.5));
      from = std::max(from, 0);
      to = std::min(to, majorSize - 1);
      const double slope = da != 0 ? db / da : 0;
      // With a0 = 0, b0 = -100 and slope 0.5 the minor coordinate reaches -0.5 at step 199, so the
      // loop starts there.
      if (slope != 0) {
        // Where the minor coordinate stays inside.
        double m0 = a0 + (-0.5 - b0) / slope, m1 = a0 + (minorSize - 0.5 - b0) / slope;
        if (m0 > m1) std::swap(m0, m1);
        from = std::max(from, int(std::floor(m0)));
        to = std::min(to, int(std::ceil(m1)));
      }
      // Nothing to paint, but the segment's end must still become the start of the next one.
      if (from > to) {
        px = qx, py = qy;
        continue;
      }
      // The minor coordinate in 16.16 fixed point, half a pixel added so the shift rounds.
      constexpr double kOne = 65536.0;
      // A slope of 0.25 gives a step of 16384, one pixel every four steps. Coordinates up to 2^20
      // shifted by 16 bits need the 64-bit type.
      std::int64_t b = std::int64_t(std::floor((b0 + (from - a0) * slope + 0.5) * kOne));
      const std::int64_t step = std::int64_t(slope * kOne);
      for (int a = from; a <= to; ++a, b += step) {
        const int m = int(b >> 16);
        // Still needed: a flat line was not clipped above, and the rounded step bounds can land
        // one pixel outside.
        if (m < 0 || m >= minorSize) continue;
        if (steep) reinterpret_cast<QRgb*>(bits + a * bpl)[m] = color;
        else reinterpret_cast<QRgb*>(bits + m * bpl)[a] = color;
      }
      px = qx, py = qy;
    }
  }
}

}  // namespace fk
