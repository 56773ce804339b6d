#include "ColumnRaster.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fk {

void AddLine(double x0, double y0, double x1, double y1, std::vector<PixelRun>& runs) {
  if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return;
  constexpr double kLimit = 1 << 30;
  x0 = std::clamp(x0, -kLimit, kLimit), y0 = std::clamp(y0, -kLimit, kLimit);
  x1 = std::clamp(x1, -kLimit, kLimit), y1 = std::clamp(y1, -kLimit, kLimit);
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const int last = int(runs.size()) - 1;
  const int c0 = std::max(PixelOf(x0), 0), c1 = std::min(PixelOf(x1), last);
  if (c0 > c1) return;
  const double dx = x1 - x0;
  // Within a thousandth of a pixel the line is vertical: one column, the rows of its ends.
  if (dx < 1e-3) {
    runs[std::size_t(c0)].add(PixelOf(std::min(y0, y1)), PixelOf(std::max(y0, y1)));
    return;
  }
  const double slope = (y1 - y0) / dx;
  const auto at = [&](double x) { return y0 + (x - x0) * slope; };
  // floor and ceil for the values here, which lie well inside an int.
  const auto down = [](double v) {
    const int i = int(v);
    return i - (v < i);
  };
  const auto up = [](double v) {
    const int i = int(v);
    return i + (v > i);
  };
  PixelRun* out = runs.data();
  double xa = std::max(x0, c0 - 0.5), ya = at(xa);
  for (int c = c0; c <= c1; ++c) {
    // The piece of the line inside the column; the line is straight, so its middle lies
    // halfway between its ends.
    const double xb = std::min(x1, c + 0.5), yb = at(xb);
    const int middle = down((ya + yb) / 2 + 0.5);
    PixelRun& run = out[c];
    // Every row whose centre the piece passes, which a steep line steps through; a shallow
    // one passes at most one and keeps at least the row at the column's centre.
    run.add(std::min(up(std::min(ya, yb)), middle), std::max(down(std::max(ya, yb)), middle));
    // An end's own pixel, which a piece of less than half a column may not reach.
    if (xa == x0) run.add(PixelOf(y0), PixelOf(y0));
    if (xb == x1) run.add(PixelOf(y1), PixelOf(y1));
    xa = xb, ya = yb;
  }
}

void AddPolyline(const double* x, const double* y, std::size_t n, std::vector<PixelRun>& runs) {
  if (n == 1) AddLine(x[0], y[0], x[0], y[0], runs);
  for (std::size_t i = 1; i < n; ++i) AddLine(x[i - 1], y[i - 1], x[i], y[i], runs);
}

void JoinColumns(const std::vector<PixelRun>& extremes, std::vector<PixelRun>& runs) {
  const std::size_t columns = extremes.size() < 2 ? 0 : extremes.size() - 2;
  runs.assign(columns, PixelRun{});
  for (std::size_t c = 1; c <= columns; ++c) {
    const PixelRun& e = extremes[c];
    if (e.empty()) continue;
    int t = e.top, b = e.bottom;
    // The line to a neighbour crosses the gap between them half in each column.
    for (const std::size_t n : {c - 1, c + 1}) {
      const PixelRun& other = extremes[n];
      if (other.empty()) continue;
      if (other.bottom < t) t = std::min(t, (other.bottom + t + 1) >> 1);
      if (other.top > b) b = std::max(b, (other.top + b) >> 1);
    }
    runs[c - 1] = PixelRun{t, b};
  }
}

namespace {
constexpr int kStrip = 16;  // columns painted before they are copied: one cache line of a row

// The part of a run inside a picture of height rows; empty when none is.
PixelRun Clipped(const PixelRun& r, int height) {
  return {std::max(r.top, 0), std::min(r.bottom, height - 1)};
}
std::size_t RowsOf(const PixelRun& r) { return r.empty() ? 0 : std::size_t(r.bottom - r.top + 1); }

void Fill(std::uint32_t* p, int n, std::uint32_t v) {
#if defined(__SSE2__)
  __m128i four = _mm_set1_epi32(int(v));
#if defined(__GNUC__)
  // Kept opaque: a fill known to be zero becomes memset, which for a column's few kilobytes
  // takes its string-instruction path, slower here than these stores.
  __asm__("" : "+x"(four));
#endif
  for (; n >= 4; n -= 4, p += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), four);
#endif
  for (; n > 0; --n) *p++ = v;
}

// columns columns of height pixels each, from the top, into rows from x on.
void Transpose(const std::uint32_t* from, int columns, int height, std::uint32_t* rows,
               std::size_t bytesPerLine, int x) {
  const std::size_t h = std::size_t(height);
  const auto rowAt = [&](int y) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(rows) +
                                            std::size_t(y) * bytesPerLine) +
           x;
  };
  int y = 0;
#if defined(__SSE2__)
  // Four by four pixels at a time: four pieces of columns in, four pieces of rows out.
  for (; y + 4 <= height; y += 4) {
    std::uint32_t *r0 = rowAt(y), *r1 = rowAt(y + 1), *r2 = rowAt(y + 2), *r3 = rowAt(y + 3);
    int c = 0;
    for (; c + 4 <= columns; c += 4) {
      const std::uint32_t* p = from + std::size_t(c) * h + std::size_t(y);
      const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + h));
      const __m128i c2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * h));
      const __m128i c3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * h));
      const __m128i t0 = _mm_unpacklo_epi32(c0, c1), t1 = _mm_unpacklo_epi32(c2, c3);
      const __m128i t2 = _mm_unpackhi_epi32(c0, c1), t3 = _mm_unpackhi_epi32(c2, c3);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(r0 + c), _mm_unpacklo_epi64(t0, t1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(r1 + c), _mm_unpackhi_epi64(t0, t1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(r2 + c), _mm_unpacklo_epi64(t2, t3));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(r3 + c), _mm_unpackhi_epi64(t2, t3));
    }
    for (; c < columns; ++c) {
      const std::uint32_t* p = from + std::size_t(c) * h + std::size_t(y);
      r0[c] = p[0], r1[c] = p[1], r2[c] = p[2], r3[c] = p[3];
    }
  }
#endif
  for (; y < height; ++y) {
    std::uint32_t* row = rowAt(y);
    for (int c = 0; c < columns; ++c) row[c] = from[std::size_t(c) * h + std::size_t(y)];
  }
}
}  // namespace

void ColumnRaster::paint(int width, int height, const std::vector<Layer>& layers,
                         std::uint32_t* rows, std::size_t bytesPerLine) {
  if (width <= 0 || height <= 0) return;
  const auto rowAt = [&](int y) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(rows) +
                                            std::size_t(y) * bytesPerLine);
  };
  std::size_t painted = 0;
  for (const Layer& layer : layers)
    for (int c = 0; c < width; ++c) painted += RowsOf(Clipped(layer.runs[c], height));
  // Lines that cover the picture about once: their pixels straight into the rows, column by
  // column so the rows' cache lines are reused, which costs less than building every column.
  if (painted <= 2 * std::size_t(width) * std::size_t(height)) {
    for (int y = 0; y < height; ++y) Fill(rowAt(y), width, 0);
    for (int c = 0; c < width; ++c)
      for (const Layer& layer : layers) {
        const PixelRun r = Clipped(layer.runs[c], height);
        if (r.empty()) continue;
        auto* p = reinterpret_cast<char*>(rowAt(r.top) + c);
        for (int y = r.top; y <= r.bottom; ++y, p += bytesPerLine)
          *reinterpret_cast<std::uint32_t*>(p) = layer.color;
      }
    return;
  }
  const std::size_t h = std::size_t(height);
  strip_.resize(kStrip * h);
  covered_.resize(layers.size() + 1);
  for (int x = 0; x < width; x += kStrip) {
    const int columns = std::min(kStrip, width - x);
    for (int c = 0; c < columns; ++c)
      paintColumn(layers, x + c, height, strip_.data() + std::size_t(c) * h);
    Transpose(strip_.data(), columns, height, rows, bytesPerLine, x);
  }
}

void ColumnRaster::paintColumn(const std::vector<Layer>& layers, int column, int height,
                               std::uint32_t* out) {
  // Thin lines: cleared, then each layer over the one before, which costs little more.
  std::size_t rows = 0;
  for (const Layer& layer : layers) rows += RowsOf(Clipped(layer.runs[column], height));
  if (rows <= std::size_t(height)) {
    Fill(out, height, 0);
    for (const Layer& layer : layers) {
      const PixelRun r = Clipped(layer.runs[column], height);
      if (!r.empty()) Fill(out + r.top, int(RowsOf(r)), layer.color);
    }
    return;
  }
  // Stacked series: from the top layer down, each fills only the rows no layer above it took.
  PixelRun* covered = covered_.data();
  int count = 0;
  // NOLINTNEXTLINE(modernize-loop-convert): clang 14 cannot take libstdc++ 12's views::reverse
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    const PixelRun r = Clipped(layer->runs[column], height);
    if (r.empty()) continue;
    const int t = r.top, b = r.bottom;
    int i = 0;
    while (i < count && covered[i].bottom < t - 1) ++i;
    const int first = i;
    int y = t, top = t, bottom = b;
    for (; i < count && covered[i].top <= b + 1; ++i) {  // the covered runs it meets or touches
      if (covered[i].top > y) Fill(out + y, covered[i].top - y, layer->color);
      y = std::max(y, covered[i].bottom + 1);
      top = std::min(top, covered[i].top);
      bottom = std::max(bottom, covered[i].bottom);
    }
    if (y <= b) Fill(out + y, b - y + 1, layer->color);
    // Those runs become one.
    const int met = i - first;
    if (met == 0) {
      std::copy_backward(covered + first, covered + count, covered + count + 1);
      ++count;
    } else {
      std::copy(covered + i, covered + count, covered + first + 1);
      count -= met - 1;
    }
    covered[first] = PixelRun{top, bottom};
  }
  int y = 0;
  for (int i = 0; i < count; ++i) {
    Fill(out + y, covered[i].top - y, 0);
    y = covered[i].bottom + 1;
  }
  Fill(out + y, height - y, 0);
}

}  // namespace fk
