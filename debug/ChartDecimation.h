#pragma once
// What the chart is given of a series: only the samples inside the time-axis window. Where
// there are more samples than two per pixel column, each column is reduced to the lowest
// and the highest of its samples, so drawing costs the same for a minute or a day.
#include <array>
#include <cstdint>
#include <vector>

#include "Scope.h"

namespace fk {

struct ChartPoints {
  std::vector<double> x;
  std::vector<double> y;
};

// The samples one pixel column shows; any is false when it holds no value.
struct ChartColumn {
  double lo = 0;
  double hi = 0;
  bool any = false;
};

class ChartDecimation {
 public:
  // More than two samples per column: the chart draws columns instead of points.
  static bool Dense(const Scope& scope, double axisMin, double axisMax, int columns);
  // Points of series between the axis limits (one sample beyond each edge, so the line
  // leaves the plot instead of ending short), at most two per column of width columns.
  static void Reduce(const Scope& scope, int series, double axisMin, double axisMax, int columns,
                     ChartPoints& out);
  // columns + 2 entries: the column left of the plot, the plot's columns from the left, the
  // column right of it. Column c holds the samples whose x lies nearest to its pixel, the
  // axis limits falling on the centres of the first column and of the one past the last.
  // All series in one pass over the samples.
  using SeriesColumns = std::array<std::vector<ChartColumn>, Scope::kSeries>;
  static void Columns(const Scope& scope, double axisMin, double axisMax, int columns,
                      SeriesColumns& out);
};

}  // namespace fk
