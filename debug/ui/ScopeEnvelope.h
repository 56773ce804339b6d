#pragma once
// The chart's series, painted straight into an image as one vertical run of pixels per series
// and column: with more samples than pixel columns, the run from a column's lowest to its
// highest value joined to the columns beside it; with fewer, the rows the line between the
// points passes in that column. Painting a day of noisy series as lines through the painter
// costs a call and a span per pixel; here a series costs one fill per column.
#include <QImage>
#include <array>
#include <vector>

#include <qcustomplot.h>

#include "debug/ChartDecimation.h"
#include "debug/ColumnRaster.h"

namespace fk {

class ScopeEnvelope : public QCPLayerable {
  Q_OBJECT
 public:
  static constexpr int kSeries = Scope::kSeries;

  // Draws above the graphs of axes' rectangle, in their layer.
  ScopeEnvelope(QCustomPlot* plot, QCPAxis* keyAxis, QCPAxis* valueAxis);

  // The columns of the visible series for the time-axis window [axisMin, axisMax] and the
  // extremes of the visible columns; false when no series has a value there.
  bool refresh(const Scope& scope, double axisMin, double axisMax, int columns, double& lo,
               double& hi);
  // Few samples: the points of every visible series, joined by lines.
  void setPoints(int series, const ChartPoints& points);
  // Draws nothing until the next refresh or points.
  void clear();
  // The series' colours in drawing order: a higher series covers a lower one.
  void setColor(int series, QColor color) { colors_[std::size_t(series)] = color.rgba(); }

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
  void draw(QCPPainter* painter) override;
  QRect clipRect() const override;

 private:
  void paint(int width, int height);
  void paintLines(int width, int height);
  void toImage(int width, int height);

  QCPAxis* keyAxis_;
  QCPAxis* valueAxis_;
  std::array<QRgb, kSeries> colors_{};
  std::array<bool, kSeries> shown_{};
  ChartDecimation::SeriesColumns columns_;
  int columnCount_ = 0;
  bool lines_ = false;
  std::array<ChartPoints, kSeries> points_;
  QImage image_;
  ColumnRaster raster_;
  std::array<std::vector<PixelRun>, kSeries> runs_;
  std::vector<PixelRun> extremes_;
  std::vector<ColumnRaster::Layer> layers_;
  std::vector<double> px_, py_;
};

}  // namespace fk
