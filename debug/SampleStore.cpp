#include "SampleStore.h"

#include <algorithm>
#include <limits>

namespace fk {
namespace {
template <typename T>
T Highest() {
  if constexpr (std::numeric_limits<T>::has_infinity) return std::numeric_limits<T>::infinity();
  else return std::numeric_limits<T>::max();
}
template <typename T>
T Lowest() {
  if constexpr (std::numeric_limits<T>::has_infinity) return -std::numeric_limits<T>::infinity();
  else return std::numeric_limits<T>::lowest();
}
// NaN compares false both ways, so it never widens a range.
template <typename T>
void Widen(T v, T& lo, T& hi) {
  if (v < lo) lo = v;
  if (v > hi) hi = v;
}
}  // namespace

template <typename T>
void SampleStore<T>::clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  for (auto& s : summaries_) {
    s.clear();
    s.shrink_to_fit();
  }
  size_ = 0;
}

template <typename T>
void SampleStore<T>::append(const T* values) {
  const std::int64_t k = size_;
  if ((k & kBlockMask) == 0) blocks_.push_back(std::make_unique<T[]>(std::size_t(kChannels * kBlockSize)));
  std::copy(values, values + kChannels, blocks_.back().get() + std::size_t(k & kBlockMask) * kChannels);
  for (int level = 1; level <= kLevels; ++level) {
    const std::int64_t e = k >> (kSpanBits * level);
    if ((k & (span(level) - 1)) == 0) {
      auto& s = summaries_[std::size_t(level - 1)];
      s.resize(s.size() + kChannels * 2);
      T* fresh = entry(level, e);
      std::fill(fresh, fresh + kChannels, Highest<T>());
      std::fill(fresh + kChannels, fresh + 2 * kChannels, Lowest<T>());
    }
    T* m = entry(level, e);
    for (int c = 0; c < kChannels; ++c) Widen(values[c], m[c], m[kChannels + c]);
  }
  ++size_;
}

template <typename T>
bool SampleStore<T>::range(int channel, std::int64_t from, std::int64_t to, T& lo, T& hi) const {
  lo = Highest<T>();
  hi = Lowest<T>();
  if (from < 0) from = 0;
  if (to > size_) to = size_;
  std::int64_t k = from;
  while (k < to) {
    int level = kLevels;
    while (level > 0 && ((k & (span(level) - 1)) != 0 || k + span(level) > to)) --level;
    if (level == 0) {
      // Raw values up to the next boundary of level 1, within one block.
      const std::int64_t end = std::min(to, (k | (span(1) - 1)) + 1);
      const T* p = blocks_[std::size_t(k >> kBlockBits)].get() + channel;
      for (; k < end; ++k) Widen(p[std::size_t(k & kBlockMask) * kChannels], lo, hi);
      continue;
    }
    const T* m = entry(level, k >> (kSpanBits * level));
    // An entry with no value holds lo > hi: each bound widens only its own side.
    if (m[channel] < lo) lo = m[channel];
    if (m[kChannels + channel] > hi) hi = m[kChannels + channel];
    k += span(level);
  }
  return !(lo > hi) && from < to;
}

template <typename T>
void SampleStore<T>::ranges(std::int64_t from, std::int64_t to, T* lo, T* hi) const {
  // Local rows: the compiler need not fear they alias the store, and vectorises the widening.
  alignas(64) T l[kChannels], h[kChannels];
  std::fill(l, l + kChannels, Highest<T>());
  std::fill(h, h + kChannels, Lowest<T>());
  // The comparison's order keeps a NaN from widening, as in Widen.
  const auto widen = [&](const T* low, const T* high) {
    for (int c = 0; c < kChannels; ++c) l[c] = low[c] < l[c] ? low[c] : l[c];
    for (int c = 0; c < kChannels; ++c) h[c] = high[c] > h[c] ? high[c] : h[c];
  };
  const auto raw = [&](std::int64_t a, std::int64_t b) {  // within one block
    if (a >= b) return;
    const T* row = blocks_[std::size_t(a >> kBlockBits)].get() + std::size_t(a & kBlockMask) * kChannels;
    for (std::int64_t k = a; k < b; ++k, row += kChannels) widen(row, row);
  };
  const auto entries = [&](int level, std::int64_t a, std::int64_t b) {  // [a, b) of level's entries
    for (std::int64_t e = a; e < b; ++e) {
      const T* m = entry(level, e);
      widen(m, m + kChannels);
    }
  };
  if (from < 0) from = 0;
  if (to > size_) to = size_;
  // Up from the start to ever coarser boundaries while they lie before the end, then down.
  std::int64_t k = from;
  int level = 0;
  for (; level < kLevels && k < to; ++level) {
    const std::int64_t up = (k + span(level + 1) - 1) & ~(span(level + 1) - 1);
    if (up > to) break;
    if (level == 0) raw(k, up);
    else entries(level, k >> (kSpanBits * level), up >> (kSpanBits * level));
    k = up;
  }
  for (; level > 0 && k < to; --level) {
    const std::int64_t end = to & ~(span(level) - 1);
    if (end <= k) continue;
    entries(level, k >> (kSpanBits * level), end >> (kSpanBits * level));
    k = end;
  }
  if (k < to) raw(k, to);
  std::copy(l, l + kChannels, lo);
  std::copy(h, h + kChannels, hi);
}

template <typename T>
std::size_t SampleStore<T>::bytes() const {
  std::size_t n = blocks_.capacity() * sizeof(void*) + blocks_.size() * sizeof(T) * kChannels * kBlockSize;
  for (const auto& s : summaries_) n += s.capacity() * sizeof(T);
  return n;
}

template class SampleStore<std::int16_t>;
template class SampleStore<float>;

}  // namespace fk
