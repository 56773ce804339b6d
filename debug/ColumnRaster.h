#pragma once
// The scope's series as vertical runs of pixels: one run per series and pixel column, whether
// the column sums up many samples or a line crosses it (a polyline with rising x meets a
// column in one connected piece). A few columns at a time are painted into a small buffer
// kept column by column, so each run is one contiguous fill, and turned into the image's rows
// while still in the cache: writing runs straight down a row-major image misses the cache at
// every pixel.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fk {

// Rows top..bottom, inclusive; empty while top > bottom.
struct PixelRun {
  int top = INT_MAX;
  int bottom = INT_MIN;
  bool empty() const { return top > bottom; }
  void add(int a, int b) {
    top = std::min(top, a);
    bottom = std::max(bottom, b);
  }
};

// The pixel a coordinate falls in: pixel centres lie on whole coordinates.
inline int PixelOf(double v) { return int(std::floor(v + 0.5)); }

// Adds to runs (one per column, x = 0 the first) the pixels a one-pixel aliased line from
// (x0, y0) to (x1, y1) covers in each column it crosses: in a column, the rows the line passes
// within it, and at least the row at the column's centre. Coordinates in pixels; what lies
// outside the columns is left out; coordinates beyond 2^30 are taken as 2^30.
void AddLine(double x0, double y0, double x1, double y1, std::vector<PixelRun>& runs);
// The same for the line through n points of non-decreasing x; one point is one pixel.
void AddPolyline(const double* x, const double* y, std::size_t n, std::vector<PixelRun>& runs);

// From each column's extremes (columns + 2 entries: the column left of the plot, the plot's
// columns, the column right of it; empty where a column holds no value) the runs of the
// plot's columns, each joined halfway to the neighbour it does not overlap, so a steep change
// between two columns is drawn without a gap.
void JoinColumns(const std::vector<PixelRun>& extremes, std::vector<PixelRun>& runs);

class ColumnRaster {
 public:
  // One series' runs (one per column) in colour, premultiplied ARGB.
  struct Layer {
    const PixelRun* runs;
    std::uint32_t color;
  };
  // A picture of width x height pixels, width a row and rows bytesPerLine apart: the layers'
  // runs clipped to it, a later layer covering an earlier one, transparent elsewhere. Where
  // series stack up, every pixel is written once, however many lie on it.
  void paint(int width, int height, const std::vector<Layer>& layers, std::uint32_t* rows,
             std::size_t bytesPerLine);

 private:
  void paintColumn(const std::vector<Layer>& layers, int column, int height, std::uint32_t* out);

  std::vector<std::uint32_t> strip_;  // a few columns, one after the other, each from the top
  std::vector<PixelRun> covered_;     // a column's rows painted so far, in order, apart
};

}  // namespace fk
