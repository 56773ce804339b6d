#pragma once
// The scope without its chart: the recording state (START, PAUSE, STOPP), the samples, the
// time-axis window and its rules, the series' titles and active flags, and the legend file.
// The chart and the series list draw and edit what this holds.
#include <QObject>
#include <QString>
#include <array>
#include <cmath>
#include <cstdint>

#include "LegendFile.h"
#include "SampleStore.h"

namespace fk {

struct ScrollBarState {
  bool enabled = false;
  int min = 1;
  int max = 1;
  int position = 1;
};

// A loaded CSV file: one sample per data line, NaN where a value was skipped.
struct ScopeTable {
  QStringList titles;  // header tokens after the index column's name
  qint64 columns = 0;  // header tokens - 1
  int lines = 0;       // all lines, the header included
  SampleStore<float> values;
  qint64 skipped = 0;
  bool cancelled = false;
};

// Told of a recording as it grows, for the journal on the disk.
class RecordingSink {
 public:
  virtual ~RecordingSink() = default;
  // The samples are gone: a new recording begins, or a file's values replace them.
  virtual void samplesCleared() = 0;
  // Sample row of the recording (0 for its first) was appended: one value per channel.
  virtual void sampleAdded(std::int64_t row, const std::int16_t* values) = 0;
  // PAUSE (stopped false) or STOPP (true).
  virtual void recordingHalted(bool stopped) = 0;
};

class Scope : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSeries = kChannelCount;
  static constexpr int kDefaultActive = 65535;

  explicit Scope(QObject* parent = nullptr);

  // --- Recording state ---
  std::int32_t SampleIndex() const { return sampleIndex_; }
  bool Recording() const { return recording_; }
  bool NewRecordingPending() const { return newRecordingPending_; }
  bool ChartReady() const { return chartReady_; }
  bool TitlesFromLegend() const { return titlesFromLegend_; }
  // "START" or "PAUSE".
  QString startCaption() const;
  const ScrollBarState& scrollBar() const { return scrollBar_; }

  void startOrPause();
  void stop();
  // Per "D" record while recording, before the points are added.
  void AdvanceScope();
  // The point step of a debug record: one value per channel.
  void addPoints(const std::int16_t* values);

  // --- Time axis ---
  double axisMin() const { return axisMin_; }
  double axisMax() const { return axisMax_; }
  // The user zoomed, panned or scrolled.
  void setAxisWindow(double min, double max);
  // Moving the scroll bar: its position p keeps the window's width and ends it at p (or
  // at the width, near the start).
  void scrollTo(int position);
  int pointCount() const { return pointCount_; }
  // The restored count, without placing the window.
  void setPointCount(int count) { pointCount_ = count; }
  void choosePointCount(int count);
  void undoZoom();
  // The debug interval; sample x was taken (x - 1) intervals after START.
  int sampleIntervalMs() const { return sampleIntervalMs_; }
  void setSampleIntervalMs(int ms);
  double secondsAt(double x) const { return (x - 1) * sampleIntervalMs_ / 1000.0; }
  // The time axis is labelled in seconds instead of sample indexes.
  bool timeInSeconds() const { return timeInSeconds_; }
  void setTimeInSeconds(bool on);

  // --- Series ---
  const SeriesTitles& titles() const { return titles_; }
  void setTitle(int series, const QString& title);
  bool active(int series) const { return active_[std::size_t(series)]; }
  void setActive(int series, bool on);
  bool shownInLegend(int series) const { return inLegend_[std::size_t(series)]; }
  int activeMask() const;
  // The stored mask (ActiveSeries) that the set-up and a START after a load apply.
  void setStoredMask(int mask) { storedMask_ = mask; }

  // Once, at the window's first paint: titles from the legend, active flags from the
  // stored mask.
  void setUpSeries();

  // --- Legend file ---
  // path: the legend in the program folder; fallback: where it goes when that folder
  // cannot be written (the per-user configuration folder).
  void setLegendPaths(const QString& path, const QString& fallback);
  const QString& legendPath() const { return legendPath_; }
  // Where the legend was last read from or written to.
  QString legendReadPath() const;
  // false with the reason when neither place could be written.
  bool writeLegend(QString* error);

  // --- Samples ---
  // x of sample k is firstX() + k; a recording starts at 2, a loaded file at 1.
  std::int64_t sampleCount() const { return loaded_ ? floats_.size() : ints_.size(); }
  std::int64_t firstX() const { return firstX_; }
  // NaN where a loaded file had no value.
  double value(int series, std::int64_t k) const {
    return loaded_ ? double(floats_.value(series, k)) : double(ints_.value(series, k));
  }
  bool range(int series, std::int64_t from, std::int64_t to, double& lo, double& hi) const;
  // Every series at once: lo[i] > hi[i] where series i has no value.
  void ranges(std::int64_t from, std::int64_t to, double* lo, double* hi) const;
  std::size_t sampleBytes() const { return ints_.bytes() + floats_.bytes(); }

  // Told of every sample a recording adds; none by default.
  void setRecordingSink(RecordingSink* sink) { sink_ = sink; }

  // The load after its file was read (STOPP, titles, active flags, points, SampleIndex).
  void takeTable(ScopeTable&& table);
  // A file with fewer than two lines: only the axis and the scroll bar change.
  void showEmptyLoad();

 signals:
  void stateChanged();   // caption, flags, scroll bar
  void axisChanged();    // the time-axis window was placed
  void pointsChanged();  // samples added or cleared
  void seriesChanged();  // titles, active flags, legend entries

 private:
  void setAxis(double min, double max);
  void applyWindowRule(int count);
  void readLegendTitles();
  void applyMask(int mask);
  void clearSamples();

  std::int32_t sampleIndex_ = 1;
  bool recording_ = false;
  bool newRecordingPending_ = true;
  bool chartReady_ = false;
  bool titlesFromLegend_ = true;
  bool pauseCaption_ = false;
  ScrollBarState scrollBar_;

  double axisMin_ = 1;
  double axisMax_ = 20;
  int pointCount_ = 200;
  int sampleIntervalMs_ = 100;
  bool timeInSeconds_ = false;

  SeriesTitles titles_;
  std::array<bool, kSeries> active_{};
  std::array<bool, kSeries> inLegend_{};
  int storedMask_ = kDefaultActive;
  QString legendPath_;
  QString legendFallback_;

  bool loaded_ = false;
  std::int64_t firstX_ = 2;
  SampleStore<std::int16_t> ints_;
  SampleStore<float> floats_;
  RecordingSink* sink_ = nullptr;
};

}  // namespace fk
