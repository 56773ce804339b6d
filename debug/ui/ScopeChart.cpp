#include "ScopeChart.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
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
const QColor kHiddenEntry(90, 90, 90);
constexpr int kMinDrag = 4;  // pixels; less is a click

// A legend entry that lays out its text once, not at every replot: the chart replots at every
// record, and shaping 32 titles twice a replot took longer than drawing a day of samples.
class LegendEntry : public QCPPlottableLegendItem {
 public:
  LegendEntry(QCPLegend* legend, QCPAbstractPlottable* plottable)
      : QCPPlottableLegendItem(legend, plottable) {}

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
    // A series hidden by a click stays listed, greyed, until it is shown again.
    const bool shown = mPlottable->visible();
    // Struck through as well as grey: not told by its colour alone.
    QFont font = font_;
    font.setStrikeOut(!shown);
    painter->setFont(font);
    painter->setPen(QPen(shown ? getTextColor() : kHiddenEntry));
    const int textY = mRect.y() + std::max(0, icon.height() - text.height()) / 2;
    painter->drawStaticText(QPointF(mRect.x() + icon.width() + mParentLegend->iconTextPadding(),
                                    textY),
                            text_);
    // The swatch: the series' line through the middle of the row.
    painter->setPen(shown ? mPlottable->pen() : QPen(kHiddenEntry, 1, Qt::DotLine));
    const double middle = mRect.top() + std::max(icon.height(), text.height()) / 2.0;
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
  // The line's full height, descenders included, whatever the font reports for the text.
  QSize textSize() const {
    return QSize(qCeil(text_.size().width()), std::max(qCeil(text_.size().height()), lineHeight_));
  }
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
    lineHeight_ = QFontMetrics(font_).height();
  }

  mutable bool prepared_ = false;
  mutable QFont font_;
  mutable QStaticText text_;
  mutable int lineHeight_ = 0;
};

// The time axis in seconds since START: ticks on round seconds, labels like "2,5 s".
class SecondsTicker : public QCPAxisTicker {
 public:
  explicit SecondsTicker(const Scope& scope) : scope_(scope) { setTickOrigin(1); }

 protected:
  double perSample() const { return scope_.sampleIntervalMs() / 1000.0; }
  double getTickStep(const QCPRange& range) override {
    step_ = cleanMantissa(range.size() * perSample() / (mTickCount + 1e-10));
    if (!(step_ > 0)) step_ = perSample();
    return step_ / perSample();
  }
  QString getTickLabel(double tick, const QLocale&, QChar, int) override {
    return SecondsText(scope_.secondsAt(tick), step_);
  }

 private:
  const Scope& scope_;
  double step_ = 1;
};

// The line under the mouse and the values there, painted over the chart's picture: moving
// the mouse costs no replot, and a saved picture holds no readout.
void PaintReadout(QPainter& p, const QFont& font, int x, const QRect& plot,
                  const QStringList& lines, const QList<QColor>& colors) {
  p.setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DashLine));
  p.drawLine(x, plot.top(), x, plot.bottom());
  if (lines.isEmpty()) return;
  p.setFont(font);
  const QFontMetrics fm(font);
  const int rowHeight = fm.height();
  const int pad = 4;
  // As many columns as the plot's height needs.
  const int rows =
      std::max(1, std::min<int>(int(lines.size()), (plot.height() - 2 * pad - 8) / rowHeight));
  const int columns = int((lines.size() + rows - 1) / rows);
  int columnWidth = 0;
  for (const QString& line : lines) columnWidth = std::max(columnWidth, fm.horizontalAdvance(line));
  const QSize box(columns * columnWidth + (columns - 1) * 2 * pad + 2 * pad,
                  rows * rowHeight + 2 * pad);
  // Beside the line, on the side with room.
  int left = x + 8;
  if (left + box.width() > plot.right()) left = std::max(plot.left(), x - 8 - box.width());
  const QRect frame(QPoint(left, plot.top() + 4), box);
  p.setPen(QColor(96, 96, 96));
  p.setBrush(QColor(0, 0, 0, 210));
  p.drawRect(frame);
  for (int k = 0; k < lines.size(); ++k) {
    const int column = k / rows, row = k % rows;
    p.setPen(colors.value(k, QColor(192, 192, 192)));
    p.drawText(QPoint(frame.left() + pad + column * (columnWidth + 2 * pad),
                      frame.top() + pad + row * rowHeight + fm.ascent()),
               lines[k]);
  }
}
}  // namespace

QString SecondsText(double seconds, double step) {
  // As many decimals as the step has, at most three.
  int decimals = 0;
  for (double scaled = step; decimals < 3 && std::fabs(scaled - std::round(scaled)) > 1e-6;
       scaled *= 10)
    ++decimals;
  return QLocale(QLocale::German).toString(seconds, 'f', decimals) + QStringLiteral(" s");
}

ScopeChart::ScopeChart(Scope& scope, QWidget* parent) : QCustomPlot(parent), scope_(scope) {
  setObjectName(QStringLiteral("Chart1"));
  setCursor(Qt::CrossCursor);
  // The chart covers itself: what changes over it (the readout) repaints the chart's
  // picture only, not the window behind it, whose repaint restores the caption.
  setAttribute(Qt::WA_OpaquePaintEvent);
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
  // Rows as high as the font's lines, so descenders stay whole ("Analog", not "Analoa").
  legend->setRowSpacing(0);
  // The legend sits right of the plot, from its top, its rows as high as they need and no
  // higher: the space below it stays empty.
  auto* side = new QCPLayoutGrid;
  plotLayout()->addElement(0, 1, side);
  plotLayout()->setColumnStretchFactor(1, 0.001);
  side->addElement(0, 0, legend);
  side->addElement(1, 0, new QCPLayoutElement(this));
  side->setRowStretchFactor(0, 0.001);
  side->setRowSpacing(0);
  legend->setMargins(QMargins(4, 5, 4, 4));
  legend->setFillOrder(QCPLayoutGrid::foRowsFirst);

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

  back_ = new QPushButton(tr("&BACK"), this);
  back_->setAutoDefault(false);
  back_->hide();
  band_ = new QRubberBand(QRubberBand::Rectangle, this);
  sampleTicker_ = xAxis->ticker();
  secondsTicker_ = QSharedPointer<SecondsTicker>::create(scope_);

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
    const bool active = scope_.active(i);
    if (active || !scope_.shownInLegend(i)) hiddenByClick_[std::size_t(i)] = false;
    g->setName(scope_.titles()[std::size_t(i)]);
    g->setVisible(active);
    // The active series, and those a click on their entry hid.
    if (scope_.shownInLegend(i) && (active || hiddenByClick_[std::size_t(i)]))
      legend->addItem(new LegendEntry(legend, g));
  }
  legendRows_ = -1;
  arrangeLegend();
}

void ScopeChart::arrangeLegend() {
  // Rows that do not fit under each other go on in a further column, never squeezed.
  int rows = Scope::kSeries;
  // Not before the chart has its height: a child widget starts 30 pixels high, and a legend
  // of one row per column would make the window as wide as the screen.
  if (legend->itemCount() > 0 && isVisible()) {
    const int rowHeight =
        std::max(1, legend->item(0)->minimumOuterSizeHint().height() + legend->rowSpacing());
    const int room = height() - legend->margins().top() - legend->margins().bottom();
    rows = std::clamp(room / rowHeight, 1, Scope::kSeries);
  }
  if (rows != legendRows_) {
    legendRows_ = rows;
    legend->setWrap(rows);
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst, true);
  }
  // The plot's width changes with the legend's: the next refresh reduces to the new one.
  layoutChanged_ = true;
}

int ScopeChart::legendSeriesAt(const QPoint& pos) const {
  if (!legend->visible()) return -1;
  for (int k = 0; k < legend->itemCount(); ++k) {
    auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(k));
    if (!item || !item->outerRect().contains(pos)) continue;
    for (int i = 0; i < graphCount(); ++i)
      if (graph(i) == item->plottable()) return i;
  }
  return -1;
}

void ScopeChart::toggleSeries(int series) {
  // Marked before the change: the legend is rebuilt from it at once.
  const bool hide = scope_.active(series);
  hiddenByClick_[std::size_t(series)] = hide;
  scope_.setActive(series, !hide);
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
  applyTimeAxis();
  if (layoutChanged_) {
    layoutChanged_ = false;
    updateLayout();
  }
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
  if (readoutOn_) showReadout();  // new samples, or the window moved under the mouse
}

void ScopeChart::applyTimeAxis() {
  const QSharedPointer<QCPAxisTicker>& wanted =
      scope_.timeInSeconds() ? secondsTicker_ : sampleTicker_;
  if (xAxis->ticker() != wanted) xAxis->setTicker(wanted);
}

// ---- mouse

void ScopeChart::mousePressEvent(QMouseEvent* event) {
  pressPos_ = event->pos();
  legendPress_ = -1;
  if (event->button() == Qt::LeftButton && (legendPress_ = legendSeriesAt(event->pos())) >= 0) {
    // A click on an entry hides or shows its series, at the release.
  } else if (event->button() == Qt::LeftButton && axisRect()->rect().contains(event->pos())) {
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
  const Qt::CursorShape shape = !zooming_ && !panning_ && legendSeriesAt(event->pos()) >= 0
                                    ? Qt::PointingHandCursor
                                    : Qt::CrossCursor;
  if (cursor().shape() != shape) setCursor(shape);
  if (zooming_) band_->setGeometry(QRect(pressPos_, event->pos()).normalized());
  if (panning_) {
    // Horizontal panning: the window follows the mouse.
    const double perPixel = (panMax_ - panMin_) / std::max(1, axisRect()->width());
    const double shift = (pressPos_.x() - event->pos().x()) * perPixel;
    scope_.setAxisWindow(panMin_ + shift, panMax_ + shift);
  }
  followMouse(event->pos());
  event->accept();
}

void ScopeChart::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && legendPress_ >= 0) {
    const int series = legendPress_;
    legendPress_ = -1;
    if (legendSeriesAt(event->pos()) == series) toggleSeries(series);
  }
  if (zooming_ && event->button() == Qt::LeftButton) {
    zooming_ = false;
    band_->hide();
    const QPoint d = event->pos() - pressPos_;
    if (d.x() > kMinDrag && d.y() > kMinDrag) {
      // Dragged right and down: zoom into the rectangle.
      const double x0 = xAxis->pixelToCoord(pressPos_.x()),
                   x1 = xAxis->pixelToCoord(event->pos().x());
      const double y0 = yAxis2->pixelToCoord(event->pos().y()),
                   y1 = yAxis2->pixelToCoord(pressPos_.y());
      autoValueAxis_ = false;
      yAxis2->setRange(y0, y1);
      scope_.setAxisWindow(x0, x1);
      scheduleRefresh();
    } else if (d.x() < -kMinDrag || d.y() < -kMinDrag) {
      undoZoom();  // dragged left or up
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

void ScopeChart::undoZoom() {
  autoValueAxis_ = true;
  scope_.undoZoom();
  scheduleRefresh();
}

void ScopeChart::mouseDoubleClickEvent(QMouseEvent* event) {
  // Quick clicks on an entry each hide or show it (each comes with its press and release);
  // the full chart view stays as it is.
  if (event->button() == Qt::LeftButton && legendSeriesAt(event->pos()) >= 0) {
    event->accept();
    return;
  }
  zooming_ = false;
  band_->hide();
  emit doubleClicked();
  event->accept();
}

void ScopeChart::wheelEvent(QWheelEvent* event) { event->ignore(); }

void ScopeChart::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse's comes at the press, while it may still become a pan: the release decides.
  if (event->reason() != QContextMenuEvent::Mouse) emit contextMenuRequested(event->globalPos());
  event->accept();
}

void ScopeChart::followMouse(const QPoint& pos) {
  if (!scope_.ChartReady() || graphCount() == 0) return;
  if (havePos_ && pos == lastPos_) return;
  if (!axisRect()->rect().contains(pos)) {
    havePos_ = false;  // the next movement inside is always shown
    hideReadout();
    return;
  }
  havePos_ = true;
  lastPos_ = pos;
  readoutOn_ = true;
  readoutPos_ = pos;
  showReadout();
  const double x = xAxis->pixelToCoord(pos.x());
  const double y = yAxis2->pixelToCoord(pos.y());
  emit captionRequested(tr("X:%1  Y:%2")
                            .arg(static_cast<long long>(std::trunc(x)))
                            .arg(static_cast<long long>(std::trunc(y))));
}

void ScopeChart::leaveEvent(QEvent* event) {
  havePos_ = false;
  hideReadout();
  QCustomPlot::leaveEvent(event);
}

void ScopeChart::showReadout() {
  const double x = xAxis->pixelToCoord(readoutPos_.x());
  const auto k = static_cast<std::int64_t>(std::llround(x));
  const QLocale german(QLocale::German);
  readoutLines_.clear();
  QList<QColor> colors;
  readoutLines_ << tr("Punkt %1").arg(k)
                << tr("%1 seit START")
                       .arg(SecondsText(scope_.secondsAt(double(k)),
                                        scope_.sampleIntervalMs() / 1000.0));
  colors << kSilver << kSilver;
  const std::int64_t sample = k - scope_.firstX();
  if (sample >= 0 && sample < scope_.sampleCount()) {
    for (int i = Scope::kSeries - 1; i >= 0; --i) {  // in the legend's order
      if (!scope_.active(i)) continue;
      const double v = scope_.value(i, sample);
      const QString title = scope_.titles()[std::size_t(i)];
      readoutLines_ << (title.isEmpty() ? QStringLiteral("Analog%1").arg(i) : title) +
                           QStringLiteral(": ") +
                           (std::isnan(v) ? QStringLiteral("–") : german.toString(v, 'g', 7));
      colors << graph(i)->pen().color();
    }
  }
  // The line sits on the sample the values are read from.
  const int px = int(std::lround(xAxis->coordToPixel(double(k))));
  readoutX_ = px;
  readoutColors_ = colors;
  update();
}

void ScopeChart::hideReadout() {
  readoutOn_ = false;
  readoutLines_.clear();
  if (readoutX_ >= 0) update();
  readoutX_ = -1;
}

void ScopeChart::paintEvent(QPaintEvent* event) {
  QCustomPlot::paintEvent(event);
  if (readoutX_ < 0) return;
  QPainter painter(this);
  PaintReadout(painter, legend->font(), readoutX_, axisRect()->rect(), readoutLines_,
               readoutColors_);
}

void ScopeChart::resizeEvent(QResizeEvent* event) {
  arrangeLegend();
  QCustomPlot::resizeEvent(event);
  const QSize s = back_->sizeHint();
  back_->setGeometry(width() - s.width() - 4, height() - s.height() - 4, s.width(), s.height());
  scheduleRefresh();
}

}  // namespace fk
