#pragma once
// Chart1: the scope's 32 line series on black, drawn from the Scope's samples. The chart is
// given only the visible window: its points where there are few, else the extremes of each
// pixel column drawn as columns, so a replot costs the same for a minute or a day of samples.
#include <QPoint>
#include <QStringList>
#include <array>
#include <qcustomplot.h>

#include "debug/ChartDecimation.h"

class QPushButton;
class QRubberBand;

namespace fk {

class Scope;

class ScopeEnvelope;

// A time in seconds with a German decimal comma and as many decimals as step has: "2,5 s".
QString SecondsText(double seconds, double step);

class ScopeChart : public QCustomPlot {
  Q_OBJECT
 public:
  explicit ScopeChart(Scope& scope, QWidget* parent = nullptr);

  QCPGraph* series(int i) const { return graph(i); }
  Scope& scope() const { return scope_; }
  // "BACK": leaves the full chart view; shown by the window.
  QPushButton* backButton() const { return back_; }

  // Feeds the visible window and draws now (the window calls it through a queued refresh).
  void refresh();
  // Titles, active flags and legend entries from the scope.
  void refreshSeries();
  bool valueAxisAutomatic() const { return autoValueAxis_; }
  // Back to the window the point count gives, the value axis automatic again ("Zoom
  // zurücksetzen", or a drag to the left or up).
  void undoZoom();

  // The readout at the mouse: the sample index, the time since START and each active
  // series' value; empty while the mouse is not over the plot.
  const QStringList& readout() const { return readoutLines_; }
  // The series whose legend entry lies at pos, or -1.
  int legendSeriesAt(const QPoint& pos) const;

 signals:
  // The window answers with the full chart view (Chart1DblClick).
  void doubleClicked();
  void captionRequested(const QString& caption);
  // A right click without dragging, or the menu key.
  void contextMenuRequested(const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRefresh();
  void followMouse(const QPoint& pos);
  void toggleSeries(int series);
  void showReadout();
  void hideReadout();
  void applyTimeAxis();
  void arrangeLegend();

  Scope& scope_;
  ChartPoints points_;
  QVector<QCPGraphData> data_;
  ScopeEnvelope* envelope_ = nullptr;
  bool refreshPending_ = false;
  bool autoValueAxis_ = true;
  QRubberBand* band_ = nullptr;
  QPoint pressPos_;
  bool zooming_ = false;
  bool panning_ = false;
  double panMin_ = 0, panMax_ = 0;
  bool havePos_ = false;
  QPoint lastPos_;
  int legendPress_ = -1;
  int legendRows_ = -1;  // entries a legend column holds
  QPushButton* back_ = nullptr;
  bool layoutChanged_ = true;  // the series whose entry the left button went down on
  // Series hidden by a click on their entry: still listed, greyed, to be shown again.
  std::array<bool, 32> hiddenByClick_{};
  int readoutX_ = -1;  // where the readout's line is drawn; -1: none
  QList<QColor> readoutColors_;
  QStringList readoutLines_;
  bool readoutOn_ = false;
  QPoint readoutPos_;
  QSharedPointer<QCPAxisTicker> sampleTicker_;
  QSharedPointer<QCPAxisTicker> secondsTicker_;
};

}  // namespace fk
