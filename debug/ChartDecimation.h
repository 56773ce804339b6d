#pragma once
// What the chart is given of a series: only the samples inside the time-axis window, and
// where there are more samples than pixel columns, the lowest and the highest of each
// column. Drawing thus costs the same for a minute or a day.
#include <cstdint>
#include <vector>

#include "Scope.h"

namespace fk {

struct ChartPoints {
  std::vector<double> x;
  std::vector<double> y;
};

class ChartDecimation {
 public:
  // Points of series between the axis limits (one sample beyond each edge, so the line
  // leaves the plot instead of ending short), at most two per column of width columns.
  static void Reduce(const Scope& scope, int series, double axisMin, double axisMax, int columns,
                     ChartPoints& out);
};

}  // namespace fk
