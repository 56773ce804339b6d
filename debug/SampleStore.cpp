/*
 * Stores sample rows in blocks of 4096 and keeps lows and highs at three coarser levels, so that
 * extremes can be found without reading every row. append() writes the row and widens one entry
 * per level; range() and ranges() then cover a span with the largest entries that fit and read raw
 * rows only at its ragged ends. Levels 1 and 2 live inside the block they describe, while level 3
 * spans eight blocks and has its own vector. A block without storage stands for missing values
 * throughout, and readers must handle it.
 */
#include "SampleStore.h"

#include <algorithm>
#include <limits>

namespace fk {
namespace {
// Start value for a low: whatever is compared with it first either replaces it or equals it.
// Lowest() does the same for highs, and the pair together marks "no value" because lo > hi.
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

// An entry that holds no value: each bound widens only its own side.
template <typename T>
const T* NoValueEntry() {
  // One shared entry per T; ranges() recognises an unallocated block by this address.
  static const auto entry = [] {
    std::array<T, 2 * SampleStore<T>::kChannels> e;
    std::fill(e.begin(), e.begin() + SampleStore<T>::kChannels, Highest<T>());
    std::fill(e.begin() + SampleStore<T>::kChannels, e.end(), Lowest<T>());
    return e;
  }();
  return entry.data();
}
}  // namespace

template <typename T>
T SampleStore<T>::Missing() {
  if constexpr (std::numeric_limits<T>::has_quiet_NaN) return std::numeric_limits<T>::quiet_NaN();
  else return T{};
}

// Level 1 has 128 entries in a block and level 2 has 4. Level 1 entry 130 starts at sample 4160,
// so it lies in block 1 as its entry 2.
template <typename T>
const T* SampleStore<T>::entry(int level, std::int64_t e) const {
  if (level == kLevels) return top_.data() + std::size_t(e) * kEntry;
  const T* block = blocks_[std::size_t((e << (kSpanBits * level)) >> kBlockBits)].get();
  if (!block) return NoValueEntry<T>();
  const std::int64_t perBlock = kBlockSize >> (kSpanBits * level);
  return block + (level == 1 ? kLevel1At : kLevel2At) + std::size_t(e & (perBlock - 1)) * kEntry;
}

template <typename T>
void SampleStore<T>::allocateLastBlock() {
  // The memory comes uninitialised, so all three regions must be filled here. Rows before the
  // first real value then read as missing, since append() may allocate in the middle of a block.
  auto block = std::make_unique_for_overwrite<T[]>(kBlockValues);
  std::fill(block.get(), block.get() + kLevel1At, Missing());
  for (std::size_t e = kLevel1At; e < kBlockValues; e += kEntry) {
    std::fill(block.get() + e, block.get() + e + kChannels, Highest<T>());
    std::fill(block.get() + e + kChannels, block.get() + e + kEntry, Lowest<T>());
  }
  blocks_.back() = std::move(block);
}

template <typename T>
void SampleStore<T>::clear() {
  // Clearing alone would keep the vectors' capacity; the shrink requests ask for that memory back
  // as well.
  blocks_.clear();
  blocks_.shrink_to_fit();
  top_.clear();
  top_.shrink_to_fit();
  size_ = 0;
}

template <typename T>
void SampleStore<T>::append(const T* values) {
  const std::int64_t k = size_;
  if ((k & kBlockMask) == 0) blocks_.emplace_back();
  // Every 32768 samples a new level 3 entry begins. It must be set to "no value" before the
  // widening below, as the zeros from resize would count as a low and a high of 0.
  if ((k & (span(kLevels) - 1)) == 0) {
    top_.resize(top_.size() + kEntry);
    T* fresh = entry(kLevels, k >> (kSpanBits * kLevels));
    std::fill(fresh, fresh + kChannels, Highest<T>());
    std::fill(fresh + kChannels, fresh + kEntry, Lowest<T>());
  }
  // Counted before the early return: a row without values still takes its index, which keeps later
  // samples in place.
  ++size_;
  if (!blocks_.back()) {
    if constexpr (std::numeric_limits<T>::has_quiet_NaN) {
      // v != v holds only for NaN. One real value among the channels is enough to allocate the
      // block.
      if (std::all_of(values, values + kChannels, [](T v) { return v != v; })) return;
    }
    allocateLastBlock();
  }
  std::copy(values, values + kChannels,
            blocks_.back().get() + std::size_t(k & kBlockMask) * kChannels);
  for (int level = 1; level <= kLevels; ++level) {
    T* m = entry(level, k >> (kSpanBits * level));
    for (int c = 0; c < kChannels; ++c) Widen(values[c], m[c], m[kChannels + c]);
  }
}

// Walks greedily: at each k it takes the coarsest entry that starts there and ends within the
// range. For [30, 2100) that is raw rows to 32, level 1 to 1024, one level 2 entry to 2048, one
// level 1 entry to 2080, then raw rows to 2100.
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
      const T* p = blocks_[std::size_t(k >> kBlockBits)].get();
      if (!p) {
        k = end;
        continue;
      }
      for (p += channel; k < end; ++k) Widen(p[std::size_t(k & kBlockMask) * kChannels], lo, hi);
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

// Covers the range with the same pieces as range(), but groups neighbouring entries of a level
// into one run. For [30, 2100) the climb stops at 1024, because the next level 3 boundary, 32768,
// lies past the end; the descent then goes by 2048 and 2080 to the last 20 rows.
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
    const T* block = blocks_[std::size_t(a >> kBlockBits)].get();
    if (a >= b || !block) return;
    const T* row = block + std::size_t(a & kBlockMask) * kChannels;
    for (std::int64_t k = a; k < b; ++k, row += kChannels) widen(row, row);
  };
  const auto entries = [&](int level, std::int64_t a, std::int64_t b) {  // [a, b) of level's entries
    // Block by block: a block's entries lie side by side, and one without values adds none.
    const std::int64_t perBlock = level == kLevels ? b - a : kBlockSize >> (kSpanBits * level);
    while (a < b) {
      const std::int64_t end = level == kLevels ? b : std::min(b, (a | (perBlock - 1)) + 1);
      const T* m = entry(level, a);
      // The skip is needed for more than speed: the shared entry is a single one, and stepping
      // through a run from it would read past its end.
      if (m != NoValueEntry<T>())
        for (const T* last = m + std::size_t(end - a) * kEntry; m != last; m += kEntry)
          widen(m, m + kChannels);
      a = end;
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
  // Fewer than 32 rows remain here, between two level 1 boundaries, so they cannot cross a block.
  if (k < to) raw(k, to);
  std::copy(l, l + kChannels, lo);
  std::copy(h, h + kChannels, hi);
}

template <typename T>
std::size_t SampleStore<T>::bytes() const {
  std::size_t n = blocks_.capacity() * sizeof(void*) + top_.capacity() * sizeof(T);
  for (const auto& b : blocks_)
    if (b) n += kBlockValues * sizeof(T);
  return n;
}

// The member definitions are visible only here, so a further sample type needs an instantiation
// here and an extern declaration in the header.
template class SampleStore<std::int16_t>;
template class SampleStore<float>;

}  // namespace fk
