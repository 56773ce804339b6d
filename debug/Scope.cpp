/*
 * Runs the recording as a small state machine around pauseCaption_, which is true between START
 * and the next PAUSE or STOPP. For each record AdvanceScope() moves the sample index first and
 * addPoints() then stores the values at that index. Recorded samples are integers and loaded ones
 * floats; loaded_ selects which store the readers use. Changes go out as signals, and an optional
 * sink hears of added, cleared and halted recordings.
 */
#include "Scope.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace fk {

Scope::Scope(QObject* parent) : QObject(parent) {
  for (int i = 0; i < kSeries; ++i) titles_[std::size_t(i)] = LegendFile::DefaultTitle(i);
  inLegend_.fill(true);
  applyMask(storedMask_);
}

QString Scope::startCaption() const {
  return pauseCaption_ ? QStringLiteral("PAUSE") : QStringLiteral("START");
}

// --- Recording state ---

void Scope::startOrPause() {
  if (pauseCaption_) {
    pauseCaption_ = false;
    recording_ = false;
    scrollBar_ = {true, 1, sampleIndex_ + 1, sampleIndex_ + 1};
    // A pause withdraws the pending new recording, so the next START continues the old one; after
    // stop() it would begin afresh.
    newRecordingPending_ = false;
    if (sink_) sink_->recordingHalted(false);
    emit stateChanged();
    return;
  }
  // A loaded file replaced the titles and active flags; the first START after it brings back the
  // legend's and the stored mask's.
  if (!titlesFromLegend_) {
    readLegendTitles();
    applyMask(storedMask_);
    titlesFromLegend_ = true;
    emit seriesChanged();
  }
  if (newRecordingPending_) {
    // The first record raises the index to 2 before its point is added, which agrees with the
    // firstX_ that clearSamples() sets.
    sampleIndex_ = 1;
    inLegend_.fill(true);
    clearSamples();
    emit seriesChanged();
  }
  // The window ends at the current index once that exceeds the point count: 200 points at index
  // 500 show 300 to 500, at index 50 they show 1 to 200.
  if (pointCount_ < sampleIndex_) setAxis(sampleIndex_ - pointCount_, sampleIndex_);
  else setAxis(1, pointCount_);
  recording_ = true;
  scrollBar_ = {false, 1, sampleIndex_ + 1, sampleIndex_ + 1};
  pauseCaption_ = true;
  emit stateChanged();
}

void Scope::stop() {
  recording_ = false;
  scrollBar_ = {true, 1, sampleIndex_, sampleIndex_};
  newRecordingPending_ = true;
  pauseCaption_ = false;
  if (sink_) sink_->recordingHalted(true);
  emit stateChanged();
}

// Does nothing before setUpSeries() has run. The window follows one behind the index: with 200
// points and an axis of 1 to 200, index 202 stretches it to 1 to 201, and index 203 moves it to 2
// to 202.
void Scope::AdvanceScope() {
  if (!chartReady_) return;
  if (pauseCaption_) ++sampleIndex_;
  if (sampleIndex_ > axisMax_) {
    const double max = sampleIndex_ - 1;
    setAxis(pointCount_ < max ? max - pointCount_ : axisMin_, max);
  }
}

void Scope::addPoints(const std::int16_t* values) {
  if (!chartReady_ || !recording_ || !pauseCaption_) return;
  if (loaded_) clearSamples();  // a loaded file's points never mix with recorded ones
  if (ints_.size() == 0) firstX_ = sampleIndex_;
  // Sample k sits at firstX_ + k with no x of its own, so rows must be gapless. With firstX_ 2 and
  // ten samples stored, only index 12 is accepted.
  if (firstX_ + ints_.size() != sampleIndex_)
    return;  // not the next x: nothing is drawn out of order
  ints_.append(values);
  if (sink_) sink_->sampleAdded(ints_.size() - 1, values);
  emit pointsChanged();
}

// --- Time axis ---

void Scope::setAxis(double min, double max) {
  // An unchanged window emits nothing, which spares listeners a needless update.
  if (min == axisMin_ && max == axisMax_) return;
  axisMin_ = min;
  axisMax_ = max;
  emit axisChanged();
}

void Scope::setAxisWindow(double min, double max) {
  // Written as a negation so that NaN bounds are refused along with empty or reversed ones.
  if (!(max > min)) return;
  setAxis(min, max);
}

void Scope::scrollTo(int position) {
  const double width = axisMax_ - axisMin_;
  // Keeps the left edge at 1 or more: with a width of 200, position 50 gives 1 to 201 and position
  // 500 gives 300 to 500.
  const double max = std::max<double>(position, 1 + width);
  setAxis(max - width, max);
}

// Keeps the right edge if count fits before it: 200 points with the axis ending at 500 give 300 to
// 500, while an axis ending at 20 becomes 1 to 200.
void Scope::applyWindowRule(int count) {
  if (count > axisMax_) setAxis(1, count);
  else setAxis(axisMax_ - count, axisMax_);
}

void Scope::choosePointCount(int count) {
  pointCount_ = count;
  // While recording, the new count takes effect through AdvanceScope() when the index next passes
  // the window's end.
  if (recording_) return;
  applyWindowRule(count);
}

void Scope::undoZoom() { applyWindowRule(pointCount_); }

// --- Series ---

void Scope::setTitle(int series, const QString& title) {
  if (series < 0 || series >= kSeries || titles_[std::size_t(series)] == title) return;
  titles_[std::size_t(series)] = title;
  emit seriesChanged();
}

void Scope::setSampleIntervalMs(int ms) {
  if (ms <= 0 || ms == sampleIntervalMs_) return;
  sampleIntervalMs_ = ms;
  emit axisChanged();
}

void Scope::setTimeInSeconds(bool on) {
  if (on == timeInSeconds_) return;
  timeInSeconds_ = on;
  emit axisChanged();
}

void Scope::setActive(int series, bool on) {
  if (series < 0 || series >= kSeries || active_[std::size_t(series)] == on) return;
  active_[std::size_t(series)] = on;
  emit seriesChanged();
}

int Scope::activeMask() const {
  // Bit i stands for series i, so the default 65535 switches on the first sixteen. The mask is
  // unsigned because bit 31 would be the sign of an int.
  quint32 mask = 0;
  for (int i = 0; i < kSeries; ++i)
    if (active_[std::size_t(i)]) mask |= 1u << i;
  return int(mask);
}

void Scope::applyMask(int mask) {
  for (int i = 0; i < kSeries; ++i) active_[std::size_t(i)] = (quint32(mask) >> i) & 1u;
}

void Scope::setUpSeries() {
  // Later calls return here, so they cannot overwrite titles or flags edited since.
  if (chartReady_) return;
  readLegendTitles();
  applyMask(storedMask_);
  inLegend_.fill(true);
  chartReady_ = true;
  emit seriesChanged();
  emit stateChanged();
}

// --- Legend file ---

void Scope::setLegendPaths(const QString& path, const QString& fallback) {
  legendPath_ = path;
  legendFallback_ = fallback;
}

QString Scope::legendReadPath() const {
  // The copy in the configuration folder exists only because the program folder could not
  // be written; it counts while it is the newer one.
  const QFileInfo fallback(legendFallback_);
  if (legendFallback_.isEmpty() || !fallback.exists()) return legendPath_;
  const QFileInfo primary(legendPath_);
  if (!primary.exists() || fallback.lastModified() > primary.lastModified()) return legendFallback_;
  return legendPath_;
}

void Scope::readLegendTitles() { titles_ = LegendFile::Read(legendReadPath()); }

// Success in the fallback folder counts as success. If both writes fail, the reason reported is
// that of the first path.
bool Scope::writeLegend(QString* error) {
  QString reason;
  if (LegendFile::Write(legendPath_, titles_, &reason)) return true;
  if (!legendFallback_.isEmpty()) {
    QDir().mkpath(QFileInfo(legendFallback_).absolutePath());
    if (LegendFile::Write(legendFallback_, titles_, nullptr)) return true;
  }
  if (error) *error = reason;
  return false;
}

// --- Samples ---

void Scope::clearSamples() {
  ints_.clear();
  floats_.clear();
  loaded_ = false;
  firstX_ = 2;
  if (sink_) sink_->samplesCleared();
  emit pointsChanged();
}

bool Scope::range(int series, std::int64_t from, std::int64_t to, double& lo, double& hi) const {
  if (loaded_) {
    float l, h;
    if (!floats_.range(series, from, to, l, h)) return false;
    lo = l, hi = h;
    return true;
  }
  std::int16_t l, h;
  if (!ints_.range(series, from, to, l, h)) return false;
  lo = l, hi = h;
  return true;
}

void Scope::ranges(std::int64_t from, std::int64_t to, double* lo, double* hi) const {
  if (loaded_) {
    float l[kSeries], h[kSeries];
    // Channels without a value come back with lo > hi, and the conversion to double keeps that
    // order.
    floats_.ranges(from, to, l, h);
    for (int i = 0; i < kSeries; ++i) lo[i] = l[i], hi[i] = h[i];
    return;
  }
  std::int16_t l[kSeries], h[kSeries];
  ints_.ranges(from, to, l, h);
  for (int i = 0; i < kSeries; ++i) lo[i] = l[i], hi[i] = h[i];
}

// Order matters: stop() sets the scroll bar and marks a new recording as pending, so the file's
// own settings must follow it. The sink hears of the halt before the samples are cleared.
void Scope::takeTable(ScopeTable&& table) {
  stop();
  titlesFromLegend_ = false;
  scrollBar_ = {false, 1, table.lines - 1, 1};
  for (int i = 0; i < kSeries; ++i) {
    const bool used = i < table.columns;
    active_[std::size_t(i)] = used;
    inLegend_[std::size_t(i)] = used;
    // A column without a header title gets an empty one; series beyond the columns keep their
    // title but are switched off.
    if (used) titles_[std::size_t(i)] = i < table.titles.size() ? table.titles[i] : QString();
  }
  ints_.clear();
  if (sink_) sink_->samplesCleared();
  floats_ = std::move(table.values);
  loaded_ = true;
  firstX_ = 1;
  // The header is counted in lines: a file of 101 lines has samples at x 1 to 100 and leaves the
  // index at 101.
  sampleIndex_ = table.lines;
  emit seriesChanged();
  emit pointsChanged();
  // Also the last step of a full load: it shows the start of the data and enables the scroll bar
  // set up above.
  showEmptyLoad();
}

void Scope::showEmptyLoad() {
  setAxis(1, pointCount_);
  scrollBar_.enabled = true;
  emit stateChanged();
}

}  // namespace fk
