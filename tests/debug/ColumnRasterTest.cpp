// The scope chart's rasteriser: lines and column extremes as one run of rows per pixel column,
// and the column-major picture turned into image rows, each against a plain reference.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>

#include "debug/ColumnRaster.h"

using namespace fk;

namespace {

// A classic one-pixel aliased line: one pixel per step along its longer direction. Only the
// steps strictly between the ends, whose pixels lie on the line itself.
std::map<int, std::set<int>> SteppedLine(double x0, double y0, double x1, double y1) {
  std::map<int, std::set<int>> rows;  // column -> rows
  const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
  const double a0 = steep ? y0 : x0, a1 = steep ? y1 : x1, b0 = steep ? x0 : y0,
               b1 = steep ? x1 : y1;
  const double lo = std::min(a0, a1), hi = std::max(a0, a1);
  for (int a = PixelOf(lo) + 1; a < PixelOf(hi); ++a) {
    const int b = PixelOf(b0 + (a - a0) * (b1 - b0) / (a1 - a0));
    if (steep) rows[b].insert(a);
    else rows[a].insert(b);
  }
  return rows;
}

}  // namespace

TEST(ColumnRaster, aLineCoversWhatASteppedLineDrawsAndAtMostOneRowMore) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(-20, 120), y(-300, 300), slight(-3, 3);
  constexpr int kWidth = 100;
  for (int i = 0; i < 3000; ++i) {
    SCOPED_TRACE(i);
    // Steep, shallow and near-flat lines.
    const double x0 = x(random), x1 = x(random), y0 = y(random);
    const double y1 = i % 3 == 2 ? y0 + slight(random) : y(random);
    std::vector<PixelRun> runs(kWidth);
    AddLine(x0, y0, x1, y1, runs);
    const auto stepped = SteppedLine(x0, y0, x1, y1);
    const int first = PixelOf(std::min(x0, x1)), last = PixelOf(std::max(x0, x1));
    for (int c = 0; c < kWidth; ++c) {
      const PixelRun& run = runs[std::size_t(c)];
      if (c < first || c > last) {
        ASSERT_TRUE(run.empty()) << c;
        continue;
      }
      ASSERT_FALSE(run.empty()) << c;  // no column between the ends is left out
      const auto it = stepped.find(c);
      if (it == stepped.end()) continue;
      for (const int row : it->second) {
        ASSERT_TRUE(row >= run.top && row <= run.bottom) << c << " " << row;
      }
      if (c > first && c < last) {  // an end column also holds the end's own pixel
        ASSERT_LE(run.bottom - run.top + 1, int(it->second.size()) + 1) << c;
      }
    }
  }
}

TEST(ColumnRaster, aPolylineLeavesNoGapBetweenColumnsAndEndsOffThePicture) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(-1000, 1000), step(0, 4);
  for (int n : {1, 2, 7, 600}) {
    SCOPED_TRACE(n);
    std::vector<double> xs, ys;
    double at = n < 10 ? 5 : -30;  // the long one starts and ends off the picture
    for (int k = 0; k < n; ++k) {
      at += k % 5 == 0 ? 0 : step(random);  // equal x too: a column's low and high
      xs.push_back(at);
      ys.push_back(value(random));
    }
    std::vector<PixelRun> runs(250);
    AddPolyline(xs.data(), ys.data(), xs.size(), runs);
    const int first = std::max(PixelOf(xs.front()), 0), last = std::min(PixelOf(xs.back()), 249);
    for (int c = 0; c < 250; ++c) {
      const PixelRun& r = runs[std::size_t(c)];
      ASSERT_EQ(r.empty(), c < first || c > last) << c;
      if (c > first && c <= last) {
        const PixelRun& left = runs[std::size_t(c - 1)];
        ASSERT_TRUE(r.top <= left.bottom + 1 && left.top <= r.bottom + 1) << c;
      }
    }
    if (n == 1) {
      EXPECT_EQ(runs[std::size_t(first)].top, PixelOf(ys[0]));
    }
  }
  // A one-sample spike reaches its own row; the columns beside take the slopes.
  std::vector<PixelRun> runs(10);
  const double px[] = {2.0, 3.0, 4.0}, py[] = {50.0, 7.4, 50.0};
  AddPolyline(px, py, 3, runs);
  EXPECT_EQ(runs[3].top, 7);
  EXPECT_EQ(runs[3].bottom, 28);
  EXPECT_EQ(runs[2].top, 29);
  EXPECT_EQ(runs[2].bottom, 50);
}

TEST(ColumnRaster, columnExtremesKeepASpikeAndJoinNeighboursHalfway) {
  struct Case {
    const char* what;
    std::vector<PixelRun> extremes;  // left of the plot, the plot's columns, right of it
    std::vector<PixelRun> runs;
  };
  const PixelRun none;
  const std::vector<Case> cases = {
      {"one-sample spike",
       {{100, 100}, {100, 100}, {20, 100}, {100, 100}, {100, 100}},
       {{100, 100}, {20, 100}, {100, 100}}},
      {"step down, joined halfway",
       {{10, 10}, {10, 10}, {10, 10}, {90, 90}, {90, 90}},
       {{10, 10}, {10, 50}, {50, 90}}},
      {"step up", {{90, 90}, {90, 92}, {10, 12}, {10, 12}, none}, {{51, 92}, {10, 51}, {10, 12}}},
      {"no value beside: no join", {none, {40, 40}, none, {60, 60}, none}, {{40, 40}, {}, {60, 60}}},
      {"joined to the column off the plot",
       {{0, 0}, {40, 40}, {40, 40}, {40, 40}, {100, 100}},
       {{20, 40}, {40, 40}, {40, 70}}},
      {"overlapping columns are not widened",
       {none, {10, 50}, {40, 90}, {45, 60}, none},
       {{10, 50}, {40, 90}, {45, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PixelRun> runs;
    JoinColumns(c.extremes, runs);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].empty(), c.runs[i].empty()) << i;
      if (!c.runs[i].empty()) {
        EXPECT_EQ(runs[i].top, c.runs[i].top) << i;
        EXPECT_EQ(runs[i].bottom, c.runs[i].bottom) << i;
      }
    }
  }
}

TEST(ColumnRaster, paintsLayersInOrderClippedAndCopiesThemIntoRows) {
  std::mt19937 random(3);
  // Sizes off the tile size, a picture of one row or column, and rows with padding.
  // Thin runs, painted into the rows, and long ones stacked, painted once each pixel.
  for (const int length : {3, 1000})
    for (const auto& [width, height] : {std::pair{37, 45}, {1, 70}, {70, 1}, {100, 64}}) {
      SCOPED_TRACE(testing::Message() << width << "x" << height << " runs up to " << length);
      std::uniform_int_distribution<int> row(-10, height + 10), extent(-1, length);
      std::vector<std::vector<PixelRun>> series(9, std::vector<PixelRun>(std::size_t(width)));
      std::vector<ColumnRaster::Layer> layers;
      for (std::size_t s = 0; s < series.size(); ++s) {
        for (PixelRun& r : series[s])
          if (random() % 4) {  // some empty
            const int top = row(random);
            r = PixelRun{top, top + extent(random)};
          }
        layers.push_back({series[s].data(), 0xFF000000u | std::uint32_t(s + 1)});
      }
      ColumnRaster raster;
      const std::size_t bpl = std::size_t(width) * 4 + 12;
      std::vector<std::uint32_t> image(bpl / 4 * std::size_t(height), 0xDEADBEEF);
      raster.paint(width, height, layers, image.data(), bpl);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          std::uint32_t expected = 0;
          for (std::size_t s = 0; s < series.size(); ++s) {
            const PixelRun& r = series[s][std::size_t(x)];
            if (y >= r.top && y <= r.bottom) expected = layers[s].color;
          }
          ASSERT_EQ(image[std::size_t(y) * bpl / 4 + std::size_t(x)], expected) << x << "," << y;
        }
      // The padding beyond each row is left alone.
      EXPECT_EQ(image[bpl / 4 - 1], 0xDEADBEEFu);
    }
}
