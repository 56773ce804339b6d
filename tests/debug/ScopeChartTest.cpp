// The scope's chart on its own: a long recording drawn as columns, and the context menu that
// saves the chart as PNG or PDF or copies it (offscreen).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "FileSizeLimit.h"
#include "Recorders.h"
#include "debug/Scope.h"
#include "debug/SeriesPalette.h"
#include "debug/ui/ScopeChart.h"
#include "debug/ui/ScopeChartMenu.h"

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
    scope.BStartClick();
    std::int16_t v[32];
    for (int k = 0; k < count; ++k) {
      for (int i = 0; i < 32; ++i) v[i] = std::int16_t(value(k, i));
      scope.AdvanceScope();
      scope.addPoints(v);
    }
    scope.BStopClick();
  }
  void showAll() {
    scope.setAxisWindow(double(scope.firstX()), double(scope.firstX() + scope.sampleCount() - 1));
    chart.refresh();
  }
  QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
  QImage picture() { return chart.toPixmap().toImage().convertToFormat(QImage::Format_RGB32); }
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
  // The legend keeps listing every series, the hidden ones too.
  EXPECT_EQ(r.chart.legend->itemCount(), 32);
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
    const bool painted = image.pixel(column - 1, y) == Color(4) || image.pixel(column, y) == Color(4) ||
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

// ---- context menu

TEST(ScopeChartMenu, rightClickOpensTheMenuAndADragPansInstead) {
  ChartRig r;
  QStringList texts;
  for (QAction* a : r.menu->menu()->actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Diagramm als PNG speichern..."),
                                QStringLiteral("Diagramm als PDF speichern..."),
                                QStringLiteral("Diagramm kopieren")}));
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
