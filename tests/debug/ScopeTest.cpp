// The scope's recording, its time-axis window, its CSV files and the legend file, fed with
// debug records on a scripted line in virtual time.
#include <gtest/gtest.h>

#include <QBuffer>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <random>

#include "DebugRig.h"
#include "debug/ChartDecimation.h"
#include "debug/SampleStore.h"
#include "debug/ScopeCsv.h"
#include "debug/ScopeFiles.h"

using namespace fk;

namespace {

// Checks what a scope keeps, shows and writes to disk by feeding it records whose values follow a
// simple formula, so each expected number can be worked out by hand. Most recording, CSV and
// legend tests go through a connected rig: a START comes first, scripted 'D' replies then add
// samples, and the window, scroll bar or stored values are read back. The chart and range tests
// skip the line, filling a scope or a store directly and comparing its answers with a plain walk
// over the same values. File tests queue the dialog's file name and answer before they call export
// or load, and then read the bytes or the message that came out.
struct ScopeRig : test::DebugRig {
  explicit ScopeRig(const QString& legend = QStringLiteral("/nonexistent/legend.txt"))
      : DebugRig(legend) {
    showAndConnect();
  }
  Scope& scope() { return session.scope(); }
  // One "D" record whose channel i carries base + i.
  void record(int base) {
    std::vector<std::int16_t> v(32);
    for (int i = 0; i < 32; ++i) v[std::size_t(i)] = std::int16_t(base + i);
    reply('D', debugRecord(v));
  }
  // Record k starts at base + 100 * k, so channel i of sample k reads base + 100 * k + i. Channels
  // stay below 100, so two records never share a value and a mix-up of sample or channel shows.
  void records(int count, int base = 0) {
    for (int k = 0; k < count; ++k) record(base + 100 * k);
  }
  // The x of the newest sample. It needs at least one sample: with none the result would be
  // firstX() - 1.
  double lastX() const {
    const Scope& s = session.scope();
    return double(s.firstX() + s.sampleCount() - 1);
  }
};

// A file that can't be opened gives the same empty array as an empty one, so tests that need the
// difference check for existence separately.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void and leaves just this helper: after a failed open the
// caller still runs on. The file is closed, and so flushed, when f goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST(ScopeRecording, startFiveRecordsPauseThenStartContinuesAndStoppStartClears) {
  ScopeRig r;
  EXPECT_EQ(r.scope().startCaption(), QStringLiteral("START"));
  EXPECT_TRUE(r.scope().NewRecordingPending());
  r.records(3);  // not recording: nothing is kept
  EXPECT_EQ(r.scope().sampleCount(), 0);

  r.scope().startOrPause();
  EXPECT_EQ(r.scope().startCaption(), QStringLiteral("PAUSE"));
  EXPECT_TRUE(r.scope().Recording());
  EXPECT_FALSE(r.scope().scrollBar().enabled);
  r.records(5);
  r.scope().startOrPause();  // PAUSE
  EXPECT_FALSE(r.scope().Recording());
  EXPECT_FALSE(r.scope().NewRecordingPending());
  // A recording starts at x = 2, so five records occupy x = 2 to 6.
  EXPECT_EQ(r.scope().firstX(), 2);
  EXPECT_EQ(r.lastX(), 6);
  // The second argument counts samples from 0, not x: x = 6 is sample 4, and 100 * 4 + 7 = 407.
  EXPECT_EQ(r.scope().value(7, 4), 407);  // x = 6, channel 7
  const ScrollBarState paused = r.scope().scrollBar();
  EXPECT_TRUE(paused.enabled);
  // While paused the bar reaches one past the newest sample, 6 + 1 = 7.
  EXPECT_EQ(paused.max, 7);
  EXPECT_EQ(paused.position, 7);
  r.records(2);  // paused: no point
  EXPECT_EQ(r.scope().sampleCount(), 5);

  r.scope().startOrPause();  // continues
  r.record(0);
  EXPECT_EQ(r.scope().sampleCount(), 6);
  // The two records sent during the pause used up no x, so the next sample follows 6 directly.
  EXPECT_EQ(r.lastX(), 7);

  r.scope().stop();
  EXPECT_EQ(r.scope().startCaption(), QStringLiteral("START"));
  EXPECT_TRUE(r.scope().NewRecordingPending());
  // After STOP the bar ends at the newest sample itself, 7, not one beyond it as in the pause
  // above.
  EXPECT_EQ(r.scope().scrollBar().max, 7);
  EXPECT_EQ(r.scope().sampleCount(), 6);  // kept until the next START
  r.scope().startOrPause();
  EXPECT_EQ(r.scope().sampleCount(), 0);
  r.record(0);
  // A cleared recording numbers its samples from 2 again.
  EXPECT_EQ(r.lastX(), 2);
}

TEST(ScopeRecording, windowFollowsTheRecordingOneSampleBehind) {
  ScopeRig r;
  r.scope().startOrPause();
  EXPECT_EQ(r.scope().axisMin(), 1);
  EXPECT_EQ(r.scope().axisMax(), 200);
  r.records(199);  // x = 2 .. 200
  // At x = 200 the newest sample still fits the first window, which has not moved since START.
  EXPECT_EQ(r.scope().axisMax(), 200);
  r.record(0);  // x = 201
  EXPECT_EQ(r.scope().axisMin(), 1);
  // Sample 201 lies just outside, because the window's right edge trails by one sample while
  // recording.
  EXPECT_EQ(r.scope().axisMax(), 200);
  for (int x = 202; x <= 260; ++x) {
    r.record(0);
    // With the default 200 points the window spans x - 201 to x - 1: sample 202 gives 1 to 201 and
    // sample 260 gives 59 to 259.
    ASSERT_EQ(r.scope().axisMin(), x - 201) << x;
    ASSERT_EQ(r.scope().axisMax(), x - 1) << x;
  }
  // A START after a pause places the window at the newest sample.
  r.scope().startOrPause();
  // The first call pauses and the second continues. No record arrives in between, so the move from
  // 59..259 to 60..260 comes from the restart alone.
  r.scope().startOrPause();
  EXPECT_EQ(r.scope().axisMax(), 260);
  EXPECT_EQ(r.scope().axisMin(), 60);
}

TEST(ScopeRecording, pointCountChangeWhileRecordingAndPaused) {
  ScopeRig r;
  r.scope().startOrPause();
  r.records(501);  // x = 2 .. 502, window 301 .. 501
  r.scope().choosePointCount(50);
  EXPECT_EQ(r.scope().axisMin(), 301);  // nothing until the window is next placed
  EXPECT_EQ(r.scope().axisMax(), 501);
  r.record(0);
  // Record x = 503 places the window again: its right edge is 503 - 1 = 502 and its left edge 502
  // - 50 = 452.
  EXPECT_EQ(r.scope().axisMin(), 452);
  EXPECT_EQ(r.scope().axisMax(), 502);

  r.scope().startOrPause();  // paused
  r.scope().setAxisWindow(100, 500);
  r.scope().choosePointCount(50);
  // When paused the change acts at once and keeps the right edge: 500 - 50 = 450.
  EXPECT_EQ(r.scope().axisMin(), 450);
  EXPECT_EQ(r.scope().axisMax(), 500);
  r.scope().choosePointCount(800);
  // 500 - 800 would fall below 1, so the left edge is held at 1 and the right edge moves out to
  // 800.
  EXPECT_EQ(r.scope().axisMin(), 1);
  EXPECT_EQ(r.scope().axisMax(), 800);
  // Undo zoom applies the same rule, recording or not.
  r.scope().setAxisWindow(10, 20);
  r.scope().undoZoom();
  EXPECT_EQ(r.scope().axisMin(), 1);
  EXPECT_EQ(r.scope().axisMax(), 800);
}

// Hiding a series affects drawing and the stored mask, not storage. Channel 3 is switched off
// while its samples arrive and channel 20 is off from the start, yet both hold their full data
// afterwards.
TEST(ScopeRecording, inactiveSeriesKeepsEveryPointAndTheMaskIsStoredAtClose) {
  ScopeRig r;
  EXPECT_TRUE(r.scope().active(3));
  EXPECT_FALSE(r.scope().active(20));
  r.scope().setActive(3, false);
  r.scope().startOrPause();
  r.records(4);
  r.scope().setActive(3, true);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r.scope().value(3, k), 3 + 100 * k);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r.scope().value(20, k), 20 + 100 * k);
  r.scope().setActive(20, true);
  DebugSettings s;
  r.session.storeVisibilityMask(s);
  // Bits 0 to 15 are the series shown by default, with bit 3 back on after the switch above, and
  // bit 20 is the one added here.
  EXPECT_EQ(s.activeSeries, 65535 | (1 << 20));
}

TEST(ScopeRecording, scrollBarMovesTheWindowKeepingItsWidth) {
  ScopeRig r;
  r.scope().startOrPause();
  r.records(400);
  r.scope().stop();
  // 400 records occupy x = 2 to 401.
  EXPECT_EQ(r.scope().scrollBar().max, 401);
  r.scope().scrollTo(250);
  // The position is the window's right edge: 250 - 200 = 50.
  EXPECT_EQ(r.scope().axisMin(), 50);
  EXPECT_EQ(r.scope().axisMax(), 250);
  r.scope().scrollTo(1);  // near the start the window stays whole
  EXPECT_EQ(r.scope().axisMin(), 1);
  // A right edge at 1 would put the left one at -199. The window is shifted instead of cut, so it
  // keeps its width of 200.
  EXPECT_EQ(r.scope().axisMax(), 201);
}

// ---- What the chart is given

TEST(ScopeChartColumns, eachColumnHoldsTheExtremesOfTheSamplesNearestToItsPixel) {
  Scope scope;
  scope.setLegendPaths(QStringLiteral("/nonexistent/legend.txt"), QString());
  scope.setUpSeries();
  scope.startOrPause();
  std::vector<std::int16_t> v(32);
  for (int k = 0; k < 70000; ++k) {
    // Channel values stay within -1000 to 1000 and jump from sample to sample, so a column that
    // misses a sample or takes in a neighbour's is likely to show a wrong extreme. The largest
    // product, 69999 * 7919, still fits an int.
    for (int i = 0; i < 32; ++i)
      v[std::size_t(i)] = std::int16_t((k * 7919 + i * 31) % 2001 - 1000);
    // Each sample needs its own advance before its points are added, otherwise the samples would
    // not get successive x values.
    scope.AdvanceScope();
    scope.addPoints(v.data());
  }
  const double x0 = double(scope.firstX());
  struct Case {
    double min, max;
    int columns;
  };
  // Whole recording, inner windows with fractional limits (columns wide enough for every
  // level of summaries), a window past the last sample.
  for (const Case c : {Case{1, 70001, 1000}, Case{100.3, 4321.7, 997}, Case{1000.2, 69000.5, 3},
                       Case{65000, 71001, 700}}) {
    SCOPED_TRACE(c.columns);
    EXPECT_TRUE(ChartDecimation::Dense(scope, c.min, c.max, c.columns));
    ChartDecimation::SeriesColumns all;
    ChartDecimation::Columns(scope, c.min, c.max, c.columns, all);
    const std::vector<ChartColumn>& cols = all[3];
    // Two more than the visible columns: one on each side, so that lines can run to the window's
    // edges. Entry i stands for column i - 1.
    ASSERT_EQ(cols.size(), std::size_t(c.columns) + 2);
    // By hand: the column whose pixel a sample's x rounds to, as the axis maps it.
    std::vector<ChartColumn> want(cols.size());
    const double perColumn = (c.max - c.min) / c.columns;
    for (std::int64_t k = 0; k < scope.sampleCount(); ++k) {
      // Rounds to the nearest column. In the first case a column is 70000 / 1000 = 70 wide: x = 35
      // gives floor(0.49 + 0.5) = 0, while x = 36 gives floor(0.5 + 0.5) = 1.
      const double column = std::floor((x0 + double(k) - c.min) / perColumn + 0.5);
      if (column < -1 || column > c.columns) continue;
      ChartColumn& w = want[std::size_t(column + 1)];
      const double y = scope.value(3, k);
      w.lo = w.any ? std::min(w.lo, y) : y;
      w.hi = w.any ? std::max(w.hi, y) : y;
      w.any = true;
    }
    for (std::size_t i = 0; i < cols.size(); ++i) {
      ASSERT_EQ(cols[i].any, want[i].any) << i;
      if (!want[i].any) continue;
      EXPECT_EQ(cols[i].lo, want[i].lo) << i;
      EXPECT_EQ(cols[i].hi, want[i].hi) << i;
    }
  }
  // Two samples per column or fewer are drawn as points.
  EXPECT_FALSE(ChartDecimation::Dense(scope, 1, 1998, 1000));
  // A window of zero width must not count as dense, as its columns would have no width to divide
  // by.
  EXPECT_FALSE(ChartDecimation::Dense(scope, 10, 10, 1000));
}

// Every channel's extremes over ranges that start and end anywhere against the summaries'
// boundaries, in both stores, against a walk over every value; single-sample spikes on
// random channels must show in the range that holds them and in no other.
template <typename T>
void CheckRangesAgainstEveryValue(bool withGaps) {
  SCOPED_TRACE(withGaps ? "float" : "int16");
  // A fixed seed makes a failing run repeatable.
  std::mt19937 random(20240611);
  constexpr int kChannels = SampleStore<T>::kChannels;
  constexpr std::int64_t kSamples = 3 * 32768 + 1234;  // every level, and a partial top entry
  SampleStore<T> store;
  std::vector<T> all(std::size_t(kSamples) * kChannels);
  std::uniform_int_distribution<int> value(-1000, 1000), channel(0, kChannels - 1), gap(0, 9);
  for (std::int64_t k = 0; k < kSamples; ++k) {
    // The copy is laid out sample by sample: channel c of sample k sits at k * kChannels + c, the
    // same order append() takes.
    T* v = &all[std::size_t(k) * kChannels];
    for (int c = 0; c < kChannels; ++c) v[c] = T(value(random));
    // Far outside the normal -1000 to 1000, so a spike decides the extreme of any range that holds
    // it. Odd k gives an upward spike and even k a downward one, which tests both hi and lo.
    if (k % 997 == 0) v[channel(random)] = T(k % 2 ? 30000 : -30000);  // a spike
    // withGaps is tested at run time, so this conversion is compiled for int16 too. It must not
    // run there, because converting NaN to an integer is undefined.
    if (withGaps && gap(random) == 0) v[channel(random)] = T(NAN);
    if (withGaps && k >= 40000 && k < 41100) v[7] = T(NAN);  // no value over whole summaries
    if (withGaps && k >= 50000 && k < 70000)
      std::fill(v, v + kChannels, T(NAN));  // whole blocks empty
    store.append(v);
  }
  // Ranges are half open, [from, to). The list holds single samples, the empty range 5..5, ranges
  // reaching past either end of the data, and ranges inside, across and around the gaps made
  // above.
  std::vector<std::pair<std::int64_t, std::int64_t>> windows = {{0, kSamples},
                                                                {0, 1},
                                                                {kSamples - 1, kSamples},
                                                                {31, 33},
                                                                {32, 64},
                                                                {1023, 32769},
                                                                {32767, 65537},
                                                                {5, 5},
                                                                {-3, 40},
                                                                {kSamples - 40, kSamples + 10},
                                                                {40000, 41100},
                                                                {40010, 40970},
                                                                {50000, 70000},
                                                                {49990, 70010},
                                                                {53000, 61000},
                                                                {60000, 66000}};
  std::uniform_int_distribution<std::int64_t> start(0, kSamples - 1), width(1, 70000);
  for (int i = 0; i < 300; ++i) {
    const std::int64_t a = start(random);
    // One window in three is short, 1 to 97 samples; the others run up to 70000 and are cut at the
    // end of the data.
    windows.emplace_back(a, std::min(kSamples,
                                     a + (i % 3 == 0 ? width(random) % 97 + 1 : width(random))));
  }
  for (const auto& [from, to] : windows) {
    SCOPED_TRACE(testing::Message() << from << ".." << to);
    // Entries are set only where any[c] is true, so they must not be read for a channel without
    // values.
    T want_lo[kChannels], want_hi[kChannels];
    bool any[kChannels] = {};
    // Clamped on both sides, so that -3..40 means 0..40: the store is expected to ignore the part
    // outside its data rather than fail.
    for (std::int64_t k = std::max<std::int64_t>(from, 0); k < std::min(to, kSamples); ++k)
      for (int c = 0; c < kChannels; ++c) {
        const T v = all[std::size_t(k) * kChannels + std::size_t(c)];
        // NaN is the one value that differs from itself; for int16 the test is never true.
        if (v != v) continue;  // NaN
        want_lo[c] = any[c] ? std::min(want_lo[c], v) : v;
        want_hi[c] = any[c] ? std::max(want_hi[c], v) : v;
        any[c] = true;
      }
    T lo[kChannels], hi[kChannels];
    store.ranges(from, to, lo, hi);
    for (int c = 0; c < kChannels; ++c) {
      SCOPED_TRACE(c);
      T l, h;
      ASSERT_EQ(store.range(c, from, to, l, h), any[c]);
      // ranges() hands back no flag per channel. A channel without values is recognised by lo <=
      // hi being false, and that must agree with what range() returns.
      ASSERT_EQ(lo[c] <= hi[c], any[c]);
      if (!any[c]) continue;
      ASSERT_EQ(lo[c], want_lo[c]);
      ASSERT_EQ(hi[c], want_hi[c]);
      ASSERT_EQ(l, want_lo[c]);
      ASSERT_EQ(h, want_hi[c]);
    }
  }
  // Sample 60000 lies in the stretch where the float store has no values at all, so the NaN branch
  // below is reached there.
  for (std::int64_t k : {std::int64_t{0}, std::int64_t{12345}, std::int64_t{60000}, kSamples - 1})
    for (int c = 0; c < kChannels; ++c) {
      const T v = all[std::size_t(k) * kChannels + std::size_t(c)];
      if (v == v) {
        ASSERT_EQ(store.value(c, k), v);
      } else {
        ASSERT_TRUE(std::isnan(double(store.value(c, k))));
      }
    }
}

TEST(ScopeChartColumns, summariesGiveEveryChannelsExactExtremesOfAnyRange) {
  // int16 has no NaN to mark a missing value, so the gaps are tried with the float store alone.
  CheckRangesAgainstEveryValue<std::int16_t>(false);
  CheckRangesAgainstEveryValue<float>(true);
}

// ---- CSV files

struct CsvRig : ScopeRig {
  QTemporaryDir dir;
  ScopeFiles files{dialogs, scope()};
  // The C locale fixes the decimal point, so results don't depend on the machine's settings.
  CsvRig() { files.setLocale(QLocale::c()); }
  QString path(const char* name) { return dir.filePath(QLatin1String(name)); }
  // Queues the file name and the answer to the series question first, since the dialogs are
  // answered from these lists during the export. Splitting at \n leaves the \r on each line and an
  // empty last element.
  QByteArrayList exportLines(bool onlyVisible) {
    dialogs.files << path("out.csv");
    dialogs.answers.push_back(onlyVisible ? DlgAnswer::Yes : DlgAnswer::No);
    files.exportCsv();
    return ReadAll(path("out.csv")).split('\n');
  }
  // Loads text and returns the "Info" text.
  QString load(const QByteArray& text) {
    WriteFile(path("in.csv"), text);
    dialogs.files << path("in.csv");
    dialogs.asked.clear();
    files.loadCsv();
    return dialogs.asked.empty() ? QString() : dialogs.asked.back().text;
  }
};

TEST(ScopeCsv, exportOfThreeRecordsWithAllOrOnlyVisibleSeries) {
  CsvRig r;
  r.dialogs.asked.clear();
  r.files.exportCsv();  // nothing recorded
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("FEHLER / ERROR"));
  EXPECT_EQ(r.dialogs.asked[0].text, QStringLiteral("Keine Werte zum Exportieren.\n\nNo data."));
  // The export gives up before a file name is asked for.
  EXPECT_TRUE(r.dialogs.fileCaptions.isEmpty());

  r.scope().setTitle(1, QStringLiteral("Gier;Nick"));
  r.scope().startOrPause();
  r.records(3, -2);
  QByteArrayList lines = r.exportLines(false);
  EXPECT_EQ(r.dialogs.fileCaptions.last(), QStringLiteral("Save as..."));
  EXPECT_EQ(r.dialogs.asked.back().caption, QStringLiteral("Export CSV..."));
  ASSERT_EQ(lines.size(), 5);  // 4 lines, each ended by CRLF
  EXPECT_TRUE(lines[4].isEmpty());
  EXPECT_TRUE(lines[0].startsWith("\"Index\";\"Analog0\";\"Gier;Nick\";\"Analog2\";"));
  EXPECT_TRUE(lines[0].endsWith(";\"Analog31\"\r"));
  // 33 columns need 32 separators; the 33rd semicolon is the one inside the quoted title.
  EXPECT_EQ(lines[0].count(";"), 33);
  EXPECT_TRUE(lines[1].startsWith("0;-2;-1;0;1;"));
  EXPECT_TRUE(lines[3].startsWith("2;198;199;"));

  for (int i = 0; i < 32; ++i) r.scope().setActive(i, i == 0 || i == 3);
  lines = r.exportLines(true);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], "\"Index\";\"Analog0\";\"Analog3\"\r");
  EXPECT_EQ(lines[2], "1;98;101\r");
}

TEST(ScopeCsv, reloadingTheExportGivesThreeRecordsAndTheSemicolonSplitsTheTitle) {
  CsvRig r;
  r.scope().setTitle(1, QStringLiteral("Gier;Nick"));
  r.scope().startOrPause();
  r.records(3);
  r.exportLines(false);
  r.dialogs.files << r.path("out.csv");
  r.dialogs.asked.clear();
  r.files.loadCsv();
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("Info"));
  EXPECT_EQ(r.dialogs.asked[0].icon, DlgIcon::Information);
  // 34 header tokens: the 33rd column has no series and every value of it is skipped.
  EXPECT_EQ(r.dialogs.asked[0].text, QStringLiteral("3 records loaded.\n3 values skipped."));
  EXPECT_EQ(r.scope().titles()[1], QStringLiteral("Gier"));
  EXPECT_EQ(r.scope().titles()[2], QStringLiteral("Nick"));
  EXPECT_EQ(r.scope().titles()[3], QStringLiteral("Analog2"));
  EXPECT_FALSE(r.scope().TitlesFromLegend());
  EXPECT_EQ(r.scope().firstX(), 1);
  EXPECT_EQ(r.scope().sampleCount(), 3);
  // The values have no stray semicolon, so they stay in their columns while the titles after
  // "Gier" move one place right.
  EXPECT_EQ(r.scope().value(0, 2), 200);
  // A loaded table starts at x = 1, unlike a recording, so three records fill 1 to 3 and the next
  // index is 4.
  EXPECT_EQ(r.scope().SampleIndex(), 4);
  EXPECT_EQ(r.scope().axisMax(), 200);
  EXPECT_TRUE(r.scope().scrollBar().enabled);
  EXPECT_TRUE(r.scope().NewRecordingPending());

  // Without the semicolon in the title the header matches the data again, and nothing is skipped.
  r.scope().setTitle(1, QStringLiteral("Gier"));
  r.exportLines(false);
  EXPECT_EQ(r.load(ReadAll(r.path("out.csv"))),
            QStringLiteral("3 records loaded.\n0 values skipped."));
}

TEST(ScopeCsv, loadCountsSkippedValuesAndTakesAnXForEveryLine) {
  CsvRig r;
  struct Case {
    const char* name;
    QByteArray text;
    QString info;
  };
  const Case cases[] = {
      {"short and empty lines", "\"Index\";\"A\";\"B\";\"C\"\r\n0;1;2\r\n\r\n2;7;8;9\r\n",
       "3 records loaded.\n4 values skipped."},
      {"not a number", "Index;A;B\n0;x;2\n1;3;\"4\"\n", "2 records loaded.\n2 values skipped."},
      {"decimal comma splits", "Index;A;B\n0;1,5\n", "1 records loaded.\n0 values skipped."},
      {"more than 33 header tokens",
       "I" + QByteArray(";T").repeated(34) + "\r\n0" + QByteArray(";1").repeated(34) + "\r\n",
       "1 records loaded.\n2 values skipped."},
      // 100 columns: a short line misses 30 of the 32 series' values and all 68 beyond them,
      // a full one only those 68, an empty one all 100.
      {"wide",
       "I" + QByteArray(";T").repeated(100) + "\n0;1;2\n1" + QByteArray(";3").repeated(100) + "\n\n",
       "3 records loaded.\n266 values skipped."},
  };
  for (const Case& c : cases) EXPECT_EQ(r.load(c.text), c.info) << c.name;

  r.load("\"Index\";\"A\";\"B\";\"C\"\r\n0;1;2\r\n\r\n2;7;8;9\r\n");
  EXPECT_EQ(r.scope().value(1, 0), 2);
  // A missing cell is kept as NaN, so the chart can tell it from a measured 0.
  EXPECT_TRUE(std::isnan(r.scope().value(2, 0)));
  EXPECT_TRUE(std::isnan(r.scope().value(0, 1)));
  EXPECT_EQ(r.scope().value(2, 2), 9);
  EXPECT_TRUE(r.scope().active(2));
  // The header names three columns, for series 0 to 2; series without a column are switched off
  // and left out of the legend.
  EXPECT_FALSE(r.scope().active(3));
  EXPECT_FALSE(r.scope().shownInLegend(3));
  // Missing cells are written as "" so the columns stay in place when read back.
  const QByteArrayList lines = r.exportLines(true);
  EXPECT_EQ(lines[1], "0;1;2;\"\"\r");
  // The empty input line comes back with its own index, so later records keep their x.
  EXPECT_EQ(lines[2], "1;\"\";\"\";\"\"\r");

  r.load("Index;A\n0;1,5\n");
  EXPECT_EQ(r.scope().value(0, 0), 1);  // "1,5": two tokens, the second without a column
  EXPECT_TRUE(r.scope().active(0));
  EXPECT_FALSE(r.scope().active(1));
  EXPECT_EQ(r.scope().sampleCount(), 1);
}

TEST(ScopeCsv, aNameTypedWithoutTheSuffixIsAskedAboutAsTheFileItWillReplace) {
  CsvRig r;
  r.scope().startOrPause();
  r.records(3);
  const QByteArray earlier = "\"Index\";\"Gier\"\r\n0;732\r\n";
  WriteFile(r.path("flight.csv"), earlier);
  // The person types "flight" and answers No to replacing flight.csv.
  r.dialogs.replaceExisting = false;
  r.dialogs.files << r.path("flight");
  r.dialogs.asked.clear();
  r.files.exportCsv();
  // The suffix is added before the question, so it names the file that would really be
  // overwritten.
  EXPECT_EQ(r.dialogs.replaceQuestions, QStringList{r.path("flight.csv")});
  EXPECT_EQ(ReadAll(r.path("flight.csv")), earlier);
  EXPECT_FALSE(QFileInfo::exists(r.path("flight")));
  EXPECT_TRUE(r.dialogs.asked.empty());  // cancelled: not asked which series either

  r.dialogs.replaceExisting = true;
  r.dialogs.files << r.path("flight");
  r.dialogs.answers.push_back(DlgAnswer::No);
  r.files.exportCsv();
  // One header line and three records.
  EXPECT_EQ(ReadAll(r.path("flight.csv")).count("\r\n"), 4);
  EXPECT_FALSE(QFileInfo::exists(r.path("flight")));
}

TEST(ScopeCsv, headerOnlyFileLeavesTheSeriesAsTheyWere) {
  CsvRig r;
  r.scope().startOrPause();
  r.records(3);
  r.scope().startOrPause();
  EXPECT_EQ(r.load("\"Index\";\"A\"\r\n"), QStringLiteral("0 records loaded.\n0 values skipped."));
  EXPECT_EQ(r.scope().sampleCount(), 3);
  // The header's "A" is not taken over, since a file without records must not replace what is on
  // the chart.
  EXPECT_EQ(r.scope().titles()[0], QStringLiteral("Analog0"));
  EXPECT_TRUE(r.scope().TitlesFromLegend());
}

TEST(ScopeCsv, numbersInTheUsersLocale) {
  const QLocale german(QLocale::German, QLocale::Germany);
  EXPECT_EQ(ScopeCsv::FormatValue(123, QChar(',')), "123");
  EXPECT_EQ(ScopeCsv::FormatValue(-45, QChar(',')), "-45");
  EXPECT_EQ(ScopeCsv::FormatValue(1.25, QChar(',')), "1,25");
  // A float widened to double shows its rounding error; it is written with 15 significant digits.
  EXPECT_EQ(ScopeCsv::FormatValue(0.1f, QChar('.')), "0.100000001490116");
  float v = 0;
  EXPECT_TRUE(ScopeCsv::ParseValue("2,5", german, v));
  EXPECT_EQ(v, 2.5f);
  EXPECT_TRUE(ScopeCsv::ParseValue("-32768", german, v));
  EXPECT_EQ(v, -32768.f);
  // Thousands separators are not part of a number here.
  EXPECT_EQ(ScopeCsv::Read("I;A\n0;1.000\n1;7\n", german).skipped, 1);
  EXPECT_FALSE(ScopeCsv::ParseValue("inf", QLocale::c(), v));
  EXPECT_FALSE(ScopeCsv::ParseValue("\"3\"", QLocale::c(), v));
  // Empty fields vanish, which would shift later values to the left. That is why the export writes
  // "" for a missing cell.
  EXPECT_EQ(ScopeCsv::Tokens(";a,,b;;c;"), (QByteArrayList{"a", "b", "c"}));
  // \r\n is one break and a lone \r is one too, but an empty line is kept because it counts as a
  // record.
  EXPECT_EQ(ScopeCsv::Lines("a\r\nb\rc\n\nd"), (QByteArrayList{"a", "b", "c", "", "d"}));
}

TEST(ScopeCsv, anExportWithDecimalCommasLoadsBackWithTheSameValues) {
  const QLocale german(QLocale::German, QLocale::Germany);
  // The second record holds values at the two ends of float's range, where too few digits or a
  // careless range check would lose them.
  const QByteArray file = "I;A;B\r\n0;1,5;-0,25\r\n1;-3,4028234e38;1,4e-45\r\n";
  ScopeTable table = ScopeCsv::Read(file, german);
  EXPECT_EQ(table.columns, 2);
  EXPECT_EQ(table.skipped, 0);
  Scope scope;
  // The table is moved into the scope, so the later comparison has to use the scope's values.
  scope.takeTable(std::move(table));
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  ASSERT_TRUE(ScopeCsv::Write(out, scope, true, german));
  EXPECT_TRUE(out.data().contains("\r\n0;1,5;-0,25\r\n")) << out.data().constData();
  const ScopeTable back = ScopeCsv::Read(out.data(), german);
  ASSERT_EQ(back.values.size(), 2);
  EXPECT_EQ(back.skipped, 0);
  for (int s = 0; s < 2; ++s)
    for (int r = 0; r < 2; ++r) EXPECT_EQ(back.values.value(s, r), scope.value(s, r)) << s << r;
  float v = 0;
  // Numbers float can't hold are refused, instead of turning into infinity (1e39) or zero (1e-50).
  EXPECT_FALSE(ScopeCsv::ParseValue("1e39", QLocale::c(), v));
  EXPECT_FALSE(ScopeCsv::ParseValue("1e-50", QLocale::c(), v));
  // Files without a semicolon are still split at commas, and in the C locale always.
  EXPECT_EQ(ScopeCsv::Tokens("1,5,x", true), (QByteArrayList{"1", "5", "x"}));
  // Even in a German locale "0,7" is index 0 and value 7 here, because the line has no semicolon.
  EXPECT_EQ(ScopeCsv::Read("I,A\n0,7\n", german).values.value(0, 0), 7.0f);
  // With a decimal point locale the comma separates even beside semicolons: A gets 1 and B gets 5.
  EXPECT_EQ(ScopeCsv::Read("I;A;B\n0;1,5\n", QLocale::c()).values.value(1, 0), 5.0f);
}

TEST(ScopeCsv, failedExportLeavesThePreviousFileWholeAndSaysSoOnce) {
  CsvRig r;
  r.scope().startOrPause();
  r.records(2);
  const QString target = r.path("sub/out.csv");  // its folder does not exist
  r.dialogs.files << target;
  r.dialogs.asked.clear();
  r.files.exportCsv();
  ASSERT_EQ(r.dialogs.asked.size(), 2u);  // the question, then one error
  EXPECT_EQ(r.dialogs.asked[1].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(r.scope().sampleCount(), 2);

  // An open that fails leaves the chart as it was.
  r.dialogs.files << r.path("missing.csv");
  r.dialogs.asked.clear();
  r.files.loadCsv();
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(r.scope().sampleCount(), 2);
  EXPECT_TRUE(r.scope().TitlesFromLegend());
}

// ---- Legend file

TEST(ScopeLegend, startAfterALoadRestoresLegendTitlesAndTheStoredMask) {
  QTemporaryDir dir;
  const QString legend = dir.filePath("legend.txt");
  WriteFile(legend, "Nick\r\n\r\nRoll\r\n");
  CsvRig r;
  r.session.setLegendPath(legend);
  // A second rig reads the file when its window is shown, which checks the parsing apart from the
  // load and START below. The empty second line leaves the default name Analog1.
  test::DebugRig fresh(legend);
  fresh.session.windowShown();
  const auto& t = fresh.session.seriesTitles();
  EXPECT_EQ(t[0], QStringLiteral("Nick"));
  EXPECT_EQ(t[1], QStringLiteral("Analog1"));
  EXPECT_EQ(t[2], QStringLiteral("Roll"));
  EXPECT_EQ(t[3], QStringLiteral("Analog3"));

  r.load("Index;A;B\n0;1;2\n");
  EXPECT_FALSE(r.scope().active(5));
  // While the titles are the file's, the close writes no legend and stores no mask.
  DebugSettings s;
  // A value the scope would not produce by itself, so finding it unchanged shows that nothing was
  // stored.
  s.activeSeries = 7;
  r.session.storeVisibilityMask(s);
  EXPECT_EQ(s.activeSeries, 7);
  r.session.windowClosed(false);
  EXPECT_EQ(ReadAll(legend), "Nick\r\n\r\nRoll\r\n");

  // This START reads the legend path set above, drops the loaded table and brings back the series
  // the load had switched off.
  r.scope().startOrPause();
  EXPECT_TRUE(r.scope().TitlesFromLegend());
  EXPECT_EQ(r.scope().titles()[0], QStringLiteral("Nick"));
  EXPECT_EQ(r.scope().titles()[1], QStringLiteral("Analog1"));
  EXPECT_TRUE(r.scope().active(5));
  EXPECT_TRUE(r.scope().shownInLegend(20));
  EXPECT_EQ(r.scope().sampleCount(), 0);
  EXPECT_EQ(r.session.nameText(0), QStringLiteral("Nick"));
}

TEST(ScopeLegend, unwritableProgramFolderFallsBackToTheUserFolderAndTheCloseEnds) {
  QTemporaryDir dir;
  const QString user = dir.filePath("config/Legend.txt");
  test::DebugRig r(QStringLiteral("/nonexistent-dir/legend.txt"));
  r.session.setLegendPath(QStringLiteral("/nonexistent-dir/legend.txt"), user);
  r.session.windowShown();
  r.session.setSeriesTitle(0, QStringLiteral("Höhe"));
  EXPECT_TRUE(r.session.windowClosed(false));
  EXPECT_TRUE(r.dialogs.asked.empty());
  // The file holds one byte per character, ö being F6 as in Windows-1252, and not UTF-8.
  EXPECT_TRUE(ReadAll(user).startsWith("H\xF6he\r\nAnalog1\r\n"));

  // The next run reads the names back from there.
  test::DebugRig next(QStringLiteral("/nonexistent-dir/legend.txt"));
  // Both paths must be set before windowShown(), which reads the names.
  next.session.setLegendPath(QStringLiteral("/nonexistent-dir/legend.txt"), user);
  next.session.windowShown();
  EXPECT_EQ(next.session.seriesTitles()[0], QStringLiteral("Höhe"));
}
