#include "ScopeChart.h"

#include <QContextMenuEvent>
#include <QPushButton>
#include <QRubberBand>
#include <QStaticText>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "ScopeEnvelope.h"
#include "debug/Scope.h"
#include "debug/SeriesPalette.h"

namespace fk {
namespace {
const QColor kSilver(192, 192, 192);
constexpr int kMinDrag = 4;  // pixels; less is a click

// A legend entry that lays out its text once, not at every replot: the chart replots at every
// record, and shaping 32 titles twice a replot took longer than drawing a day of samples.
class LegendEntry : public QCPPlottableLegendItem {
 public:
  LegendEntry(QCPLegend* legend, QCPAbstractPlottable* plottable) : QCPPlottableLegendItem(legend, plottable) {}

  QSize minimumOuterSizeHint() const override {
    prepare();
    const QSize icon = mParentLegend->iconSize();
    const QSize text = textSize();
    return QSize(icon.width() + mParentLegend->iconTextPadding() + text.width() + mMargins.left() +
                     mMargins.right(),
                 std::max(text.height(), icon.height()) + mMargins.top() + mMargins.bottom());
  }

 protected:
  void draw(QCPPainter* painter) override {
    if (!mPlottable) return;
    prepare();
    const QSize icon = mParentLegend->iconSize();
    const QSize text = textSize();
    const QRect iconRect(mRect.topLeft(), icon);
    painter->setFont(font_);
    painter->setPen(QPen(getTextColor()));
    const int textY = mRect.y() + std::max(0, icon.height() - text.height()) / 2;
    painter->drawStaticText(QPointF(mRect.x() + icon.width() + mParentLegend->iconTextPadding(), textY), text_);
    // The swatch: the series' line through the middle of the icon.
    painter->setPen(mPlottable->pen());
    const double middle = iconRect.top() + iconRect.height() / 2.0;
    painter->drawLine(QLineF(iconRect.left(), middle, iconRect.left() + iconRect.width(), middle));
    const QPen border = getIconBorderPen();
    if (border.style() != Qt::NoPen) {
      painter->setPen(border);
      painter->setBrush(Qt::NoBrush);
      const int half = qCeil(border.widthF() * 0.5) + 1;
      painter->setClipRect(mOuterRect.adjusted(-half, -half, half, half));
      painter->drawRect(iconRect);
    }
  }

 private:
  QSize textSize() const { return QSize(qCeil(text_.size().width()), qCeil(text_.size().height())); }
  // Again only when the title or the font changed.
  void prepare() const {
    const QString name = mPlottable ? mPlottable->name() : QString();
    const QFont font = getFont();
    if (prepared_ && name == text_.text() && font == font_) return;
    prepared_ = true;
    font_ = font;
    text_.setText(name);
    text_.setTextFormat(Qt::PlainText);
    text_.prepare(QTransform(), font_);
  }

  mutable bool prepared_ = false;
  mutable QFont font_;
  mutable QStaticText text_;
};
}  // namespace

ScopeChart::ScopeChart(Scope& scope, QWidget* parent) : QCustomPlot(parent), scope_(scope) {
  setObjectName(QStringLiteral("Chart1"));
  setCursor(Qt::CrossCursor);
  setBackground(Qt::black);
  axisRect()->setBackground(Qt::black);
  setAutoAddPlottableToLegend(false);
  // Smoothing a dense min/max envelope costs far more than it shows.
  setNotAntialiasedElements(QCP::aeAll);
  setPlottingHints(QCP::phCacheLabels);

  xAxis->setRange(1, 20);
  yAxis->setVisible(false);
  yAxis2->setVisible(true);
  const QPen grey(QColor(128, 128, 128));
  for (QCPAxis* a : {xAxis, yAxis2}) {
    a->setBasePen(grey);
    a->setTickPen(grey);
    a->setSubTickPen(grey);
    a->setTickLabelColor(kSilver);
    a->grid()->setPen(QPen(QColor(48, 48, 48), 0, Qt::DotLine));
  }
  yAxis2->grid()->setVisible(true);
  // Whole steps on the value axis.
  auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
  ticker->setTickStep(1);
  ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
  yAxis2->setTicker(ticker);

  legend->setVisible(true);
  legend->setBrush(Qt::black);
  legend->setBorderPen(Qt::NoPen);
  legend->setTextColor(kSilver);
  legend->setFont(QFont(QStringLiteral("Arial"), 8));
  legend->setIconSize(15, 8);
  legend->setRowSpacing(-3);
  // The legend sits right of the plot, from its top.
  plotLayout()->addElement(0, 1, legend);
  plotLayout()->setColumnStretchFactor(1, 0.001);
  legend->setMargins(QMargins(4, 5, 4, 4));

  for (int i = 0; i < Scope::kSeries; ++i) {
    QCPGraph* g = addGraph(xAxis, yAxis2);
    // A point takes the colour of series i mod 16, so series 31 draws in the colour of 15.
    QPen pen(QColor::fromRgb(QRgb(SeriesColor(i % 16))));
    pen.setCosmetic(true);  // one-pixel lines take the raster engine's fast path
    g->setPen(pen);
    g->setAdaptiveSampling(false);  // the data is reduced already
  }
  // The graphs give the legend its entries and hold the points; the envelope draws them.
  addLayer(QStringLiteral("graphs"), layer(QStringLiteral("main")), limBelow);
  layer(QStringLiteral("graphs"))->setVisible(false);
  for (int i = 0; i < Scope::kSeries; ++i) graph(i)->setLayer(QStringLiteral("graphs"));
  envelope_ = new ScopeEnvelope(this, xAxis, yAxis2);
  for (int i = 0; i < Scope::kSeries; ++i) envelope_->setColor(i, graph(i)->pen().color());
  refreshSeries();

  BFullScreen = new QPushButton(QStringLiteral("BACK"), this);
  BFullScreen->setObjectName(QStringLiteral("BFullScreen"));
  BFullScreen->setAutoDefault(false);
  BFullScreen->hide();
  band_ = new QRubberBand(QRubberBand::Rectangle, this);

  connect(&scope_, &Scope::pointsChanged, this, &ScopeChart::scheduleRefresh);
  connect(&scope_, &Scope::axisChanged, this, &ScopeChart::scheduleRefresh);
  connect(&scope_, &Scope::seriesChanged, this, [this] {
    refreshSeries();
    scheduleRefresh();
  });
}

void ScopeChart::refreshSeries() {
  legend->clearItems();
  for (int i = Scope::kSeries - 1; i >= 0; --i) {  // the legend lists them in reverse
    QCPGraph* g = graph(i);
    g->setName(scope_.titles()[std::size_t(i)]);
    g->setVisible(scope_.active(i));
    if (scope_.shownInLegend(i)) legend->addItem(new LegendEntry(legend, g));
  }
}

void ScopeChart::scheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  // Many records can arrive between two frames; they cost one replot.
  QTimer::singleShot(0, this, [this] {
    if (refreshPending_) refresh();
  });
}

void ScopeChart::refresh() {
  refreshPending_ = false;
  const double min = scope_.axisMin();
  const double max = scope_.axisMax();
  xAxis->setRange(min, max);
  const int columns = std::max(1, axisRect()->width());
  double lo = INFINITY, hi = -INFINITY;
  if (ChartDecimation::Dense(scope_, min, max, columns)) {
    for (int i = 0; i < Scope::kSeries; ++i)
      if (!graph(i)->data()->isEmpty()) graph(i)->data()->clear();
    envelope_->refresh(scope_, min, max, columns, lo, hi);
  } else {
    envelope_->clear();
    for (int i = 0; i < Scope::kSeries; ++i) {
      QCPGraph* g = graph(i);
      if (!scope_.active(i)) {
        if (!g->data()->isEmpty()) g->data()->clear();
        continue;
      }
      ChartDecimation::Reduce(scope_, i, min, max, columns, points_);
      data_.resize(qsizetype(points_.x.size()));
      for (std::size_t k = 0; k < points_.x.size(); ++k) {
        data_[qsizetype(k)] = QCPGraphData(points_.x[k], points_.y[k]);
        if (points_.x[k] >= min && points_.x[k] <= max) {
          lo = std::min(lo, points_.y[k]);
          hi = std::max(hi, points_.y[k]);
        }
      }
      g->data()->set(data_, true);
      envelope_->setPoints(i, points_);
    }
  }
  if (autoValueAxis_ && lo <= hi) {
    // The values span 1 % to 99 % of the plot's height.
    const double span = hi > lo ? hi - lo : 1.0;
    const double pad = span / 98.0;
    yAxis2->setRange(lo - pad, hi + pad);
  }
  replot();
}

// ---- mouse

void ScopeChart::mousePressEvent(QMouseEvent* event) {
  pressPos_ = event->pos();
  if (event->button() == Qt::LeftButton && axisRect()->rect().contains(event->pos())) {
    zooming_ = true;
    band_->setGeometry(QRect(pressPos_, QSize()));
    band_->show();
  } else if (event->button() == Qt::RightButton) {
    panning_ = true;
    panMin_ = scope_.axisMin();
    panMax_ = scope_.axisMax();
  }
  event->accept();
}

void ScopeChart::mouseMoveEvent(QMouseEvent* event) {
  if (zooming_) band_->setGeometry(QRect(pressPos_, event->pos()).normalized());
  if (panning_) {
    // Horizontal panning: the window follows the mouse.
    const double perPixel = (panMax_ - panMin_) / std::max(1, axisRect()->width());
    const double shift = (pressPos_.x() - event->pos().x()) * perPixel;
    scope_.setAxisWindow(panMin_ + shift, panMax_ + shift);
  }
  Chart1MouseMove(event->pos());
  event->accept();
}

void ScopeChart::mouseReleaseEvent(QMouseEvent* event) {
  if (zooming_ && event->button() == Qt::LeftButton) {
    zooming_ = false;
    band_->hide();
    const QPoint d = event->pos() - pressPos_;
    if (d.x() > kMinDrag && d.y() > kMinDrag) {
      // Dragged right and down: zoom into the rectangle.
      const double x0 = xAxis->pixelToCoord(pressPos_.x()), x1 = xAxis->pixelToCoord(event->pos().x());
      const double y0 = yAxis2->pixelToCoord(event->pos().y()), y1 = yAxis2->pixelToCoord(pressPos_.y());
      autoValueAxis_ = false;
      yAxis2->setRange(y0, y1);
      scope_.setAxisWindow(x0, x1);
      scheduleRefresh();
    } else if (d.x() < -kMinDrag || d.y() < -kMinDrag) {
      Chart1UndoZoom();  // dragged left or up
    }
  }
  if (event->button() == Qt::RightButton && panning_) {
    panning_ = false;
    // The right button pans; a click without moving opens the menu.
    const QPoint d = event->pos() - pressPos_;
    if (std::abs(d.x()) <= kMinDrag && std::abs(d.y()) <= kMinDrag)
      emit contextMenuRequested(mapToGlobal(event->pos()));
  }
  event->accept();
}

void ScopeChart::Chart1UndoZoom() {
  autoValueAxis_ = true;
  scope_.Chart1UndoZoom();
  scheduleRefresh();
}

void ScopeChart::mouseDoubleClickEvent(QMouseEvent* event) {
  zooming_ = false;
  band_->hide();
  emit Chart1DblClick();
  event->accept();
}

void ScopeChart::wheelEvent(QWheelEvent* event) { event->ignore(); }

void ScopeChart::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse's comes at the press, while it may still become a pan: the release decides.
  if (event->reason() != QContextMenuEvent::Mouse) emit contextMenuRequested(event->globalPos());
  event->accept();
}

void ScopeChart::Chart1MouseMove(const QPoint& pos) {
  if (!scope_.ChartReady() || graphCount() == 0) return;
  if (havePos_ && pos == lastPos_) return;
  if (!axisRect()->rect().contains(pos)) {
    havePos_ = false;  // the next movement inside is always shown
    return;
  }
  havePos_ = true;
  lastPos_ = pos;
  const double x = xAxis->pixelToCoord(pos.x());
  const double y = yAxis2->pixelToCoord(pos.y());
  emit captionRequested(QStringLiteral("X:%1  Y:%2")
                            .arg(static_cast<long long>(std::trunc(x)))
                            .arg(static_cast<long long>(std::trunc(y))));
}

void ScopeChart::resizeEvent(QResizeEvent* event) {
  QCustomPlot::resizeEvent(event);
  const QSize s = BFullScreen->sizeHint();
  BFullScreen->setGeometry(width() - s.width() - 4, height() - s.height() - 4, s.width(), s.height());
  scheduleRefresh();
}

}  // namespace fk
