/*
 * Sample k lies at x = firstX + k, so an axis window becomes a range of sample indices by
 * subtraction. Dense tells whether that range holds more than two samples per column; Reduce uses
 * the same limits to choose between plain points and each column's extremes. Columns instead sorts
 * the samples of all series into columns centred on the pixels.
 */
#include "ChartDecimation.h"

#include <algorithm>
#include <cmath>

namespace fk {

bool ChartDecimation::Dense(const Scope& scope, double axisMin, double axisMax, int columns) {
  if (!(axisMax > axisMin)) return false;
  const std::int64_t n = scope.sampleCount();
  const std::int64_t x0 = scope.firstX();
  const std::int64_t from = std::clamp<std::int64_t>(std::int64_t(std::floor(axisMin)) - x0, 0, n);
  // to is exclusive, hence the + 1. With firstX 100, an axis from 149.5 to 250.2 gives from 49 and
  // to 152; one neighbour on each side makes 48 to 153, which is 105 samples and dense for 50
  // columns.
  const std::int64_t to = std::clamp<std::int64_t>(std::int64_t(std::ceil(axisMax)) - x0 + 1, 0, n);
  const std::int64_t first = std::max<std::int64_t>(from - 1, 0);
  const std::int64_t last = std::min<std::int64_t>(to + 1, n);
  return last - first > 2 * std::int64_t(std::max(columns, 1));
}

void ChartDecimation::Columns(const Scope& scope, double axisMin, double axisMax, int columns,
                              SeriesColumns& out) {
  columns = std::max(columns, 1);
  // Cleared before the early return below, so out never keeps an earlier picture.
  for (auto& cols : out) cols.assign(std::size_t(columns) + 2, ChartColumn{});
  const std::int64_t n = scope.sampleCount();
  const double x0 = double(scope.firstX());
  const double step = (axisMax - axisMin) / columns;
  if (n == 0 || !(step > 0)) return;
  // Sample k belongs to column c when its x lies in [axisMin + (c - 0.5) step, ... + step).
  const auto boundary = [&](int c) {
    // For an axis from 0 to 100 in 50 columns and firstX 0, column 3 runs from boundary(3) = 5 to
    // boundary(4) = 7: samples 5 and 6, its centre being 6.
    const double k = std::ceil(axisMin + (c - 0.5) * step - x0);
    return std::int64_t(std::clamp(k, 0.0, double(n)));
  };
  double lo[Scope::kSeries], hi[Scope::kSeries];
  std::int64_t a = boundary(-1);
  for (int c = -1; c <= columns; ++c) {
    const std::int64_t b = boundary(c + 1);
    if (b > a) {
      scope.ranges(a, b, lo, hi);
      for (int s = 0; s < Scope::kSeries; ++s)
        if (lo[s] <= hi[s])
          out[std::size_t(s)][std::size_t(c) + 1] = ChartColumn{lo[s], hi[s], true};
    }
    a = b;
  }
}

void ChartDecimation::Reduce(const Scope& scope, int series, double axisMin, double axisMax,
                             int columns, ChartPoints& out) {
  out.x.clear();
  out.y.clear();
  const std::int64_t n = scope.sampleCount();
  const std::int64_t x0 = scope.firstX();
  if (n == 0 || !(axisMax > axisMin)) return;
  const std::int64_t from = std::clamp<std::int64_t>(std::int64_t(std::floor(axisMin)) - x0, 0, n);
  const std::int64_t to = std::clamp<std::int64_t>(std::int64_t(std::ceil(axisMax)) - x0 + 1, 0, n);
  const std::int64_t first = std::max<std::int64_t>(from - 1, 0);
  const std::int64_t last = std::min<std::int64_t>(to + 1, n);
  columns = std::max(columns, 1);
  const auto add = [&](std::int64_t k, double v) {
    out.x.push_back(double(x0 + k));
    out.y.push_back(v);
  };
  if (last - first <= 2 * std::int64_t(columns)) {
    out.x.reserve(std::size_t(last - first));
    out.y.reserve(std::size_t(last - first));
    for (std::int64_t k = first; k < last; ++k) {
      const double v = scope.value(series, k);
      if (!std::isnan(v)) add(k, v);
    }
    return;
  }
  out.x.reserve(2 * std::size_t(columns) + 2);
  out.y.reserve(2 * std::size_t(columns) + 2);
  if (first < from && !std::isnan(scope.value(series, first)))
    add(first, scope.value(series, first));
  const double perColumn = double(to - from) / columns;
  for (int c = 0; c < columns; ++c) {
    const std::int64_t a = from + std::int64_t(c * perColumn);
    // The last column ends at to itself, so rounding loses no sample: 10 to 20 in 4 columns splits
    // at 12, 15 and 17.
    const std::int64_t b = c + 1 == columns ? to : from + std::int64_t((c + 1) * perColumn);
    double lo = 0, hi = 0;
    if (b <= a || !scope.range(series, a, b, lo, hi)) continue;
    // Both extremes at the column's centre keep the line's envelope; the nearer one first,
    // so the line from the column before does not cross the whole envelope again.
    const double xm = double(x0) + (a + b - 1) / 2.0;
    // After a point at 9, a column from 2 to 8 starts with 8, which is 1 away against 7; a tie
    // starts with the low.
    const bool highFirst =
        !out.y.empty() && std::fabs(out.y.back() - hi) < std::fabs(out.y.back() - lo);
    out.x.push_back(xm);
    out.y.push_back(highFirst ? hi : lo);
    if (hi != lo) {
      out.x.push_back(xm);
      out.y.push_back(highFirst ? lo : hi);
    }
  }
  if (last > to && !std::isnan(scope.value(series, last - 1)))
    add(last - 1, scope.value(series, last - 1));
}

}  // namespace fk
