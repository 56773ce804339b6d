#include "ScopeEnvelope.h"

#include <algorithm>
#include <cmath>

namespace fk {
namespace {
// Far enough outside any plot that a join toward an off-plot value keeps its slope.
constexpr double kFar = 1 << 20;

// An axis' coordinate to pixels relative to the plot's edge, as an offset and a scale taken
// once a replot: the chart's axes are linear, and asking the axis for every value cost more
// than the painting.
struct PixelMap {
  double origin, lower, scale;
  double operator()(double v) const {
    return std::clamp(origin + (v - lower) * scale, -kFar, kFar);
  }
};
PixelMap MapOf(const QCPAxis* axis, int edge) {
  const QCPRange range = axis->range();
  const double a = axis->coordToPixel(range.lower), b = axis->coordToPixel(range.upper);
  return {a - edge, range.lower, range.size() != 0 ? (b - a) / range.size() : 0};
}
}  // namespace

ScopeEnvelope::ScopeEnvelope(QCustomPlot* plot, QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPLayerable(plot, QString(), keyAxis->axisRect()), keyAxis_(keyAxis), valueAxis_(valueAxis) {}

bool ScopeEnvelope::refresh(const Scope& scope, double axisMin, double axisMax, int columns,
                            double& lo, double& hi) {
  columnCount_ = std::max(columns, 1);
  lines_ = false;
  bool any = false;
  lo = INFINITY;
  hi = -INFINITY;
  ChartDecimation::Columns(scope, axisMin, axisMax, columnCount_, columns_);
  for (int s = 0; s < kSeries; ++s) {
    const auto& cols = columns_[std::size_t(s)];
    shown_[std::size_t(s)] = scope.active(s);
    if (!scope.active(s)) continue;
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
  const PixelMap row = MapOf(valueAxis_, keyAxis_->axisRect()->rect().top());
  const std::size_t stride = std::size_t(width) + 2;  // the columns beside the plot included
  layers_.clear();
  for (int s = 0; s < kSeries; ++s) {  // in drawing order: a later series covers an earlier one
    if (!shown_[std::size_t(s)]) continue;
    const auto& cols = columns_[std::size_t(s)];
    if (cols.size() < stride) continue;
    extremes_.assign(stride, PixelRun{});
    for (std::size_t c = 0; c < stride; ++c) {
      if (!cols[c].any) continue;
      const int a = PixelOf(row(cols[c].hi)), b = PixelOf(row(cols[c].lo));
      extremes_[c] = PixelRun{std::min(a, b), std::max(a, b)};
    }
    JoinColumns(extremes_, runs_[std::size_t(s)]);
    layers_.push_back({runs_[std::size_t(s)].data(), colors_[std::size_t(s)]});
  }
  toImage(width, height);
}

void ScopeEnvelope::paintLines(int width, int height) {
  const QRect r = keyAxis_->axisRect()->rect();
  const PixelMap column = MapOf(keyAxis_, r.left()), row = MapOf(valueAxis_, r.top());
  layers_.clear();
  for (int s = 0; s < kSeries; ++s) {
    const ChartPoints& p = points_[std::size_t(s)];
    if (p.x.empty()) continue;
    px_.resize(p.x.size());
    py_.resize(p.y.size());
    for (std::size_t i = 0; i < p.x.size(); ++i) px_[i] = column(p.x[i]), py_[i] = row(p.y[i]);
    auto& runs = runs_[std::size_t(s)];
    runs.assign(std::size_t(width), PixelRun{});
    AddPolyline(px_.data(), py_.data(), std::min(px_.size(), py_.size()), runs);
    layers_.push_back({runs.data(), colors_[std::size_t(s)]});
  }
  toImage(width, height);
}

void ScopeEnvelope::toImage(int width, int height) {
  if (image_.width() != width || image_.height() != height)
    image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  raster_.paint(width, height, layers_, reinterpret_cast<std::uint32_t*>(image_.bits()),
                std::size_t(image_.bytesPerLine()));
}

}  // namespace fk
