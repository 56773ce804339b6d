#pragma once
// Chart1: the scope's 32 line series on black, drawn from the Scope's samples. The chart is
// given only the visible window: its points where there are few, else the extremes of each
// pixel column drawn as columns, so a replot costs the same for a minute or a day of samples.
#include <QPoint>
#include <qcustomplot.h>

#include "debug/ChartDecimation.h"

class QPushButton;
class QRubberBand;

namespace fk {

class Scope;

class ScopeEnvelope;

class ScopeChart : public QCustomPlot {
  Q_OBJECT
 public:
  explicit ScopeChart(Scope& scope, QWidget* parent = nullptr);

  QCPGraph* series(int i) const { return graph(i); }
  // "BACK": leaves the full chart view; shown by the window.
  QPushButton* BFullScreen = nullptr;

  // Feeds the visible window and draws now (the window calls it through a queued refresh).
  void refresh();
  // Titles, active flags and legend entries from the scope.
  void refreshSeries();
  bool valueAxisAutomatic() const { return autoValueAxis_; }

 signals:
  void Chart1DblClick();
  void captionRequested(const QString& caption);
  // A right click without dragging, or the menu key.
  void contextMenuRequested(const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRefresh();
  void Chart1MouseMove(const QPoint& pos);
  void Chart1UndoZoom();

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
};

}  // namespace fk
