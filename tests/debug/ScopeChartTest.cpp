// The scope's chart on its own: a long recording drawn as columns, the legend, the readout
// under the mouse, the time axis in seconds, and the context menu that saves the chart as PNG
// or PDF, copies it, resets the zoom and switches the time axis (offscreen).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "FileSizeLimit.h"
#include "Recorders.h"
#include "debug/Scope.h"
#include "debug/SeriesPalette.h"
#include "debug/ui/ScopeChart.h"
#include "debug/ui/ScopeChartMenu.h"
#include "debug/ui/SeriesListBox.h"

using namespace fk;

namespace {

struct ChartRig {
  QTemporaryDir dir;
  Scope scope;
  ScopeChart chart{scope};
  test::ScriptedDialogs dialogs;
  ScopeChartMenu* menu = new ScopeChartMenu(dialogs, chart);

  ChartRig() {
    scope.setLegendPaths(QStringLiteral("/nonexistent/legend.txt"), QString());
    scope.setUpSeries();
    chart.resize(640, 400);
    chart.show();
  }
  // count records; value(k, i) for channel i of record k.
  void record(int count, const std::function<int(int, int)>& value) {
    scope.startOrPause();
    std::int16_t v[32];
    for (int k = 0; k < count; ++k) {
      for (int i = 0; i < 32; ++i) v[i] = std::int16_t(value(k, i));
      scope.AdvanceScope();
      scope.addPoints(v);
    }
    scope.stop();
  }
  void showAll() {
    scope.setAxisWindow(double(scope.firstX()), double(scope.firstX() + scope.sampleCount() - 1));
    chart.refresh();
  }
  QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
  QImage picture() { return chart.toPixmap().toImage().convertToFormat(QImage::Format_RGB32); }
  // The legend's titles from the top, after the layout the next replot makes.
  QStringList legendTitles() {
    chart.replot();
    QStringList titles;
    for (int k = 0; k < chart.legend->itemCount(); ++k)
      titles << static_cast<QCPPlottableLegendItem*>(chart.legend->item(k))->plottable()->name();
    return titles;
  }
  QPoint entry(int series) {
    chart.replot();
    for (int k = 0; k < chart.legend->itemCount(); ++k) {
      auto* item = static_cast<QCPPlottableLegendItem*>(chart.legend->item(k));
      if (item->plottable() == chart.series(series)) return item->outerRect().center();
    }
    ADD_FAILURE() << "no entry for series " << series;
    return {};
  }
  QStringList tickLabels() {
    chart.refresh();
    return chart.xAxis->tickVectorLabels().toList();
  }
};

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QRgb Color(int series) { return 0xFF000000u | SeriesColor(series % 16); }

}  // namespace

// ---- long recordings

TEST(ScopeChartColumns, aDayOfSamplesShowsEachSeriesEnvelopeInItsColourTheHigherOnTop) {
  ChartRig r;
  for (int i = 0; i < 32; ++i) r.scope.setActive(i, i < 3);
  // Series 0 swings between -100 and 100, series 1 and 2 lie on 50, series 2 drawn last.
  r.record(20000, [](int k, int i) { return i == 0 ? (k % 2 ? 100 : -100) : 50; });
  r.showAll();
  EXPECT_EQ(r.chart.series(0)->data()->size(), 0);  // drawn as columns, not points
  // The value axis spans the values from 1 % to 99 %.
  EXPECT_NEAR(r.chart.yAxis2->range().lower, -100 - 200 / 98.0, 1e-9);
  EXPECT_NEAR(r.chart.yAxis2->range().upper, 100 + 200 / 98.0, 1e-9);

  const QImage image = r.picture();
  const QRect plot = r.chart.axisRect()->rect();
  const auto row = [&](double v) { return int(std::floor(r.chart.yAxis2->coordToPixel(v) + 0.5)); };
  // The time axis' ticks reach up into the plot, where below the lowest value all is black:
  // sample columns where those rows are black on either side.
  const auto clearOfTicks = [&](int x) {
    for (int d = 0; d < 40; ++d)
      for (const int c : {x + d, x - d}) {
        bool clear = c - 1 >= plot.left() && c + 1 <= plot.right() - 7;
        for (int y = row(-100) + 2; clear && y < plot.bottom(); ++y)  // the bottom row: the axis
          for (int dx = -1; dx <= 1; ++dx) clear = clear && image.pixel(c + dx, y) == qRgb(0, 0, 0);
        if (clear) return c;
      }
    ADD_FAILURE() << "no column clear of ticks near " << x;
    return x;
  };
  // Clear of the value axis' ticks, which reach into the plot at its right.
  for (const int wanted : {plot.left() + 1, plot.center().x(), plot.right() - 8}) {
    const int x = clearOfTicks(wanted);
    SCOPED_TRACE(x);
    EXPECT_EQ(image.pixel(x, row(50)), Color(2));
    EXPECT_EQ(image.pixel(x, row(100)), Color(0));
    EXPECT_EQ(image.pixel(x, row(0)), Color(0));
    EXPECT_EQ(image.pixel(x, row(-100)), Color(0));
    EXPECT_EQ(image.pixel(x, row(-100) + 2), qRgb(0, 0, 0));
  }
  // The legend lists the active series only.
  EXPECT_EQ(r.chart.legend->itemCount(), 3);
}

TEST(ScopeChartColumns, aStepIsJoinedWithoutAGapAndFewSamplesAreDrawnAsPoints) {
  ChartRig r;
  for (int i = 0; i < 32; ++i) r.scope.setActive(i, i == 4);
  r.record(30000, [](int k, int) { return k < 15000 ? -500 : 500; });
  r.showAll();
  const QImage image = r.picture();
  const QRect plot = r.chart.axisRect()->rect();
  const double stepX = r.chart.xAxis->coordToPixel(double(r.scope.firstX()) + 15000);
  const int column = int(std::floor(stepX + 0.5));
  // Every row between the two levels is painted in the two columns around the step.
  const int top = int(std::floor(r.chart.yAxis2->coordToPixel(500) + 0.5));
  const int bottom = int(std::floor(r.chart.yAxis2->coordToPixel(-500) + 0.5));
  for (int y = top; y <= bottom - 8; ++y) {  // above the time axis' ticks
    const bool painted = image.pixel(column - 1, y) == Color(4) ||
                         image.pixel(column, y) == Color(4) ||
                         image.pixel(column + 1, y) == Color(4);
    ASSERT_TRUE(painted) << y;
  }
  EXPECT_EQ(image.pixel(plot.left() + 5, top), qRgb(0, 0, 0));

  // Zoomed in to 100 samples, the graph draws the points themselves.
  r.scope.setAxisWindow(14950, 15050);
  r.chart.refresh();
  EXPECT_EQ(r.chart.series(4)->data()->size(), 103);
  EXPECT_EQ(r.picture().pixel(plot.left() + 5, bottom), Color(4));
}

// ---- legend

// The longest run of inked pixels in a row of the entry's title: a struck-through title has
// one as long as the title.
int EntryStroke(ChartRig& r, int series) {
  const QImage image = r.picture();
  r.chart.replot();
  QRect title;
  for (int k = 0; k < r.chart.legend->itemCount(); ++k) {
    auto* item = static_cast<QCPPlottableLegendItem*>(r.chart.legend->item(k));
    if (item->plottable() == r.chart.series(series)) title = item->rect();
  }
  title.setLeft(title.left() + r.chart.legend->iconSize().width() +
                r.chart.legend->iconTextPadding());
  const QColor background = image.pixelColor(title.topLeft() + QPoint(-2, 0));
  int longest = 0;
  for (int y = title.top(); y <= title.bottom(); ++y) {
    int run = 0;
    for (int x = title.left(); x <= title.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const bool inked = std::abs(c.lightness() - background.lightness()) > 30;
      run = inked ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

TEST(ScopeChartLegend, listsTheActiveSeriesAndAClickHidesOrShowsOneInStepWithTheSeriesList) {
  ChartRig r;
  SeriesListBox list(r.scope);
  QStringList sixteen;
  for (int i = 15; i >= 0; --i) sixteen << QStringLiteral("Analog%1").arg(i);
  EXPECT_EQ(r.legendTitles(), sixteen);
  const int shownStroke = EntryStroke(r, 3);

  QTest::mouseClick(&r.chart, Qt::LeftButton, {}, r.entry(3));
  EXPECT_FALSE(r.scope.active(3));
  EXPECT_FALSE(r.chart.series(3)->visible());
  EXPECT_EQ(list.item(3)->checkState(), Qt::Unchecked);
  EXPECT_EQ(r.legendTitles(), sixteen) << "a series hidden by a click stays listed, greyed";
  EXPECT_GT(EntryStroke(r, 3), shownStroke) << "struck through: not told by its grey alone";
  QTest::mouseClick(&r.chart, Qt::LeftButton, {}, r.entry(3));
  EXPECT_TRUE(r.scope.active(3));
  EXPECT_EQ(list.item(3)->checkState(), Qt::Checked);
  // Two quick clicks hide and show it again; the full chart view is left alone.
  bool fullChart = false;
  QObject::connect(&r.chart, &ScopeChart::doubleClicked, [&] { fullChart = true; });
  QTest::mouseDClick(&r.chart, Qt::LeftButton, {}, r.entry(3));
  EXPECT_TRUE(r.scope.active(3));
  EXPECT_FALSE(fullChart);

  // The series list hides and shows them in the legend.
  list.item(5)->setCheckState(Qt::Unchecked);
  list.item(20)->setCheckState(Qt::Checked);
  QStringList shown = sixteen;
  shown.removeOne(QStringLiteral("Analog5"));
  shown.prepend(QStringLiteral("Analog20"));
  EXPECT_EQ(r.legendTitles(), shown);
  // A click hides a series the list showed, and the list follows.
  QTest::mouseClick(&r.chart, Qt::LeftButton, {}, r.entry(20));
  EXPECT_EQ(list.item(20)->checkState(), Qt::Unchecked);
  // A press on an entry and a release elsewhere changes nothing.
  QTest::mousePress(&r.chart, Qt::LeftButton, {}, r.entry(0));
  QTest::mouseRelease(&r.chart, Qt::LeftButton, {}, r.chart.axisRect()->rect().center());
  EXPECT_TRUE(r.scope.active(0));
}

TEST(ScopeChartLegend, rowsAreTallEnoughForDescendersInEachFontAndWrapIntoColumns) {
  ChartRig r;
  for (int i = 0; i < 32; ++i) r.scope.setActive(i, true);
  // As high as in the debug window: 32 rows do not fit under each other.
  r.chart.resize(1000, 330);
  // The program's own font (its "Arial" is DejaVu Sans here, as with fontconfig's defaults)
  // and the pinned test font in larger sizes.
  const QFont fonts[] = {r.chart.legend->font(), QFont(QStringLiteral("DejaVu Sans"), 10),
                         QFont(QStringLiteral("DejaVu Sans"), 13)};
  for (const QFont& font : fonts) {
    SCOPED_TRACE(font.toString().toStdString());
    r.chart.legend->setFont(font);
    // A new title rebuilds the legend, its entries in the new font.
    r.scope.setTitle(0, QStringLiteral("Analog0 %1").arg(font.pointSize()));
    r.chart.refresh();
    const QFontMetrics metrics(font);
    const QImage image = r.picture();
    QList<QRect> rows;
    for (int k = 0; k < r.chart.legend->itemCount(); ++k) {
      if (!r.chart.legend->item(k)) continue;  // the cells a last column leaves empty
      const QRect row = r.chart.legend->item(k)->rect();
      SCOPED_TRACE(k);
      EXPECT_GE(row.height(), metrics.height());
      EXPECT_TRUE(r.chart.rect().contains(row));
      for (const QRect& other : rows) EXPECT_FALSE(other.intersects(row)) << "rows overlap";
      rows << row;
      // The descender of the "g" in "Analog" is drawn: lit pixels below the baseline.
      const int textLeft =
          row.left() + r.chart.legend->iconSize().width() + r.chart.legend->iconTextPadding();
      const int baseline = row.top() + metrics.ascent();
      int lit = 0;
      for (int y = baseline; y < row.top() + metrics.height(); ++y)
        for (int x = textLeft; x < textLeft + metrics.horizontalAdvance(QStringLiteral("Analog"));
             ++x)
          lit += qRed(image.pixel(x, y)) > 60;
      EXPECT_GT(lit, 0) << "the descender is cut off";
    }
    EXPECT_EQ(rows.size(), 32);
    EXPECT_NE(rows.front().left(), rows.back().left()) << "a second column";
    EXPECT_GT(r.chart.axisRect()->width(), 500);
  }
}

TEST(ScopeChartLegend, aChartMadeInAWindowAsksForOneLegendColumnUntilItIsShown) {
  Scope scope;
  scope.setLegendPaths(QStringLiteral("/nonexistent/legend.txt"), QString());
  scope.setUpSeries();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* chart = new ScopeChart(scope, &window);  // 30 pixels high, as a child starts
  layout->addWidget(chart);
  EXPECT_LT(static_cast<QWidget*>(chart)->minimumSizeHint().width(), 300);
  window.resize(900, 400);
  window.show();
  chart->refresh();
  EXPECT_LT(static_cast<QWidget*>(chart)->minimumSizeHint().width(), 300);
  EXPECT_TRUE(chart->rect().contains(chart->legend->outerRect()));
}

// ---- readout and time axis

TEST(ScopeChartReadout, showsTheSampleItsTimeSinceStartAndTheActiveSeriesValues) {
  ChartRig r;
  r.scope.setSampleIntervalMs(250);
  for (int i = 0; i < 32; ++i) r.scope.setActive(i, i == 0 || i == 1 || i == 20);
  r.scope.setTitle(20, QStringLiteral("Spannung"));
  // Record k is sample x = k + 2.
  r.record(40, [](int k, int i) { return i == 0 ? k * 10 : i == 1 ? -k : 7; });
  r.scope.setAxisWindow(1, 41);
  r.chart.refresh();
  const int middle = r.chart.axisRect()->rect().center().y();
  const auto at = [&](double x) {
    return QPoint(int(std::lround(r.chart.xAxis->coordToPixel(x))), middle);
  };
  EXPECT_TRUE(r.chart.readout().isEmpty());

  QTest::mouseMove(&r.chart, at(12.2));
  EXPECT_EQ(r.chart.readout(),
            (QStringList{QStringLiteral("Punkt 12"), QStringLiteral("2,75 s seit START"),
                         QStringLiteral("Spannung: 7"), QStringLiteral("Analog1: -10"),
                         QStringLiteral("Analog0: 100")}));
  // New records or a hidden series change it under the resting mouse.
  r.scope.setActive(20, false);
  r.chart.refresh();
  EXPECT_EQ(r.chart.readout().size(), 4);
  // Before the first sample: the index and the time, no values.
  QTest::mouseMove(&r.chart, at(1));
  EXPECT_EQ(r.chart.readout(),
            (QStringList{QStringLiteral("Punkt 1"), QStringLiteral("0,00 s seit START")}));
  // Off the plot, and when the mouse leaves the chart, it goes.
  QTest::mouseMove(&r.chart, at(20));
  EXPECT_EQ(r.chart.readout().size(), 4);
  const QRect plot = r.chart.axisRect()->rect();
  QTest::mouseMove(&r.chart, QPoint(plot.right() + 3, plot.top() + 3));
  EXPECT_TRUE(r.chart.readout().isEmpty());
  QTest::mouseMove(&r.chart, at(20));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&r.chart, &leave);
  EXPECT_TRUE(r.chart.readout().isEmpty());
  // The picture saved from the chart holds no readout.
  QTest::mouseMove(&r.chart, at(20));
  const QImage withMouse = r.picture();
  QCoreApplication::sendEvent(&r.chart, &leave);
  EXPECT_EQ(r.picture(), withMouse);
}

TEST(ScopeChartTimeAxis, labelsSecondsSinceStartFromTheDebugIntervalWhenChosenInTheMenu) {
  ChartRig r;
  r.record(400, [](int k, int) { return k; });
  r.scope.setAxisWindow(1, 201);
  const QStringList samples = r.tickLabels();
  EXPECT_TRUE(samples.contains(QStringLiteral("100"))) << samples.join(' ').toStdString();

  r.menu->TimeInSeconds->trigger();
  EXPECT_TRUE(r.scope.timeInSeconds());
  // 100 ms a sample: x = 1 is 0 s, x = 201 is 20 s.
  EXPECT_EQ(r.tickLabels(),
            (QStringList{QStringLiteral("0 s"), QStringLiteral("5 s"), QStringLiteral("10 s"),
                         QStringLiteral("15 s"), QStringLiteral("20 s")}));
  EXPECT_EQ(r.chart.xAxis->tickVector().value(1), 51.0);
  // Zoomed in at 50 ms: fractions with a comma.
  r.scope.setSampleIntervalMs(50);
  r.scope.setAxisWindow(11, 31);
  EXPECT_EQ(r.tickLabels(),
            (QStringList{QStringLiteral("0,6 s"), QStringLiteral("0,8 s"), QStringLiteral("1,0 s"),
                         QStringLiteral("1,2 s"), QStringLiteral("1,4 s")}));
  r.menu->TimeInSeconds->trigger();
  EXPECT_FALSE(r.scope.timeInSeconds());
  EXPECT_FALSE(r.tickLabels().join(' ').contains(QStringLiteral("s")));
}

// ---- context menu

TEST(ScopeChartMenu, resetZoomBringsBackThePointCountsWindowAndTheAutomaticValueAxis) {
  ChartRig r;
  r.scope.setPointCount(100);
  r.record(500, [](int k, int i) { return i == 0 ? k : 0; });
  const QRect plot = r.chart.axisRect()->rect();
  const QPoint a = plot.topLeft() + QPoint(plot.width() / 4, 10);
  const QPoint b = plot.topLeft() + QPoint(plot.width() / 2, plot.height() - 10);
  QTest::mousePress(&r.chart, Qt::LeftButton, {}, a);
  QTest::mouseMove(&r.chart, b);
  QTest::mouseRelease(&r.chart, Qt::LeftButton, {}, b);
  ASSERT_FALSE(r.chart.valueAxisAutomatic());
  ASSERT_LT(r.scope.axisMax() - r.scope.axisMin(), 99);
  r.menu->ResetZoom->trigger();
  EXPECT_EQ(r.scope.axisMin(), 1);
  EXPECT_EQ(r.scope.axisMax(), 100);
  EXPECT_TRUE(r.chart.valueAxisAutomatic());
  // The value axis spans the window's values again (98 at x = 100).
  r.chart.refresh();
  EXPECT_NEAR(r.chart.yAxis2->range().upper, 98 + 98 / 98.0, 1e-9);
}

TEST(ScopeChartMenu, rightClickOpensTheMenuAndADragPansInstead) {
  ChartRig r;
  QStringList texts;
  for (QAction* a : r.menu->menu()->actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts,
            (QStringList{QStringLiteral("Diagramm als PNG speichern..."),
                         QStringLiteral("Diagramm als PDF speichern..."),
                         QStringLiteral("Diagramm kopieren"), QStringLiteral("Zoom zurücksetzen"),
                         QStringLiteral("Zeitachse in Sekunden")}));
  r.record(500, [](int k, int) { return k; });
  r.scope.setAxisWindow(100, 300);
  const QPoint c = r.chart.axisRect()->rect().center();
  QTest::mousePress(&r.chart, Qt::RightButton, {}, c);
  QTest::mouseMove(&r.chart, c - QPoint(40, 0));
  QTest::mouseRelease(&r.chart, Qt::RightButton, {}, c - QPoint(40, 0));
  EXPECT_FALSE(r.menu->menu()->isVisible());
  EXPECT_GT(r.scope.axisMin(), 100);

  QTest::mousePress(&r.chart, Qt::RightButton, {}, c);
  QTest::mouseRelease(&r.chart, Qt::RightButton, {}, c);
  EXPECT_TRUE(r.menu->menu()->isVisible());
  r.menu->menu()->hide();
}

TEST(ScopeChartMenu, savesPngOfTheChartsSizeAndPdfAndCopiesAPicture) {
  ChartRig r;
  r.record(3000, [](int k, int i) { return (k * (i + 1)) % 700 - 350; });
  r.showAll();

  r.dialogs.files << r.path("chart");  // the suffix is added
  r.menu->SavePng->trigger();
  EXPECT_EQ(r.dialogs.fileCaptions.value(0), QStringLiteral("Diagramm als PNG speichern..."));
  QImage png;
  ASSERT_TRUE(png.load(r.path("chart.png"), "PNG"));
  EXPECT_EQ(png.size(), r.chart.size());

  r.dialogs.files << r.path("chart.pdf");
  r.menu->SavePdf->trigger();
  EXPECT_TRUE(ReadAll(r.path("chart.pdf")).startsWith("%PDF"));
  EXPECT_TRUE(r.dialogs.asked.empty());

  // Cancelled: nothing written, nothing said.
  r.menu->SavePng->trigger();
  EXPECT_TRUE(r.dialogs.asked.empty());
  EXPECT_EQ(QDir(r.dir.path()).entryList(QDir::Files).size(), 2);

  r.menu->CopyPicture->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), r.chart.size());
}

TEST(ScopeChartMenu, aFailedSaveLeavesThePreviousFileWholeAndSaysSoOnce) {
  ChartRig r;
  r.record(300, [](int k, int) { return k; });
  r.showAll();
  for (const char* name : {"old.png", "old.pdf"}) {
    SCOPED_TRACE(name);
    QFile old(r.path(name));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    r.dialogs.asked.clear();
    r.dialogs.files << r.path(name);
    {
      const test::FileSizeLimit fullDisk(64);
      (QByteArray(name).endsWith("png") ? r.menu->SavePng : r.menu->SavePdf)->trigger();
    }
    ASSERT_EQ(r.dialogs.asked.size(), 1u);
    EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
    EXPECT_TRUE(r.dialogs.asked[0].text.startsWith(r.path(name)));
    EXPECT_EQ(ReadAll(r.path(name)), QByteArray("previous"));
  }
  EXPECT_EQ(QDir(r.dir.path()).entryList(QDir::Files).size(), 2);  // no leftovers
}
