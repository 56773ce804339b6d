#pragma once
// The scope's samples: 32 values per sample. Samples are kept in fixed blocks, so appending
// never moves what is stored and a day of records costs no copy, and min/max summaries over
// 32, 1024 and 32768 samples find the extremes of any range in a few dozen steps however long
// the recording is. A sample's 32 values lie side by side, as do the 32 lows and the 32 highs
// of a summary entry: the chart asks for all channels of a range at once, and so it walks
// contiguous rows the compiler turns into vector min/max. In a float store a block whose
// samples have no value at all is not allocated: a loaded file of empty lines costs nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace fk {

template <typename T>
class SampleStore {
 public:
  static constexpr int kChannels = 32;

  void clear();
  std::int64_t size() const { return size_; }
  // values: one per channel.
  void append(const T* values);
  T value(int channel, std::int64_t k) const {
    const T* b = blocks_[std::size_t(k >> kBlockBits)].get();
    return b ? b[std::size_t(k & kBlockMask) * kChannels + std::size_t(channel)] : Missing();
  }
  // Lowest and highest value of channel over the samples [from, to). Missing values (NaN
  // in a float store) do not count; false when there is no value.
  bool range(int channel, std::int64_t from, std::int64_t to, T& lo, T& hi) const;
  // The same for every channel at once, in one pass over the summaries; lo[c] > hi[c] (or
  // NaN) where channel c has no value.
  void ranges(std::int64_t from, std::int64_t to, T* lo, T* hi) const;
  // Heap bytes held.
  std::size_t bytes() const;

 private:
  static constexpr int kBlockBits = 12;
  static constexpr std::int64_t kBlockSize = std::int64_t{1} << kBlockBits;
  static constexpr std::int64_t kBlockMask = kBlockSize - 1;
  static constexpr int kLevels = 3;
  static constexpr int kSpanBits = 5;  // each level spans 32 times the one below
  static constexpr std::size_t kEntry = 2 * kChannels;
  // A block: its rows, then the entries of levels 1 and 2 that cover them; level 3 spans
  // several blocks and is kept apart.
  static constexpr std::size_t kLevel1At = std::size_t(kChannels * kBlockSize);
  static constexpr std::size_t kLevel2At = kLevel1At + std::size_t(kBlockSize >> kSpanBits) * kEntry;
  static constexpr std::size_t kBlockValues =
      kLevel2At + std::size_t(kBlockSize >> (2 * kSpanBits)) * kEntry;

  static std::int64_t span(int level) { return std::int64_t{1} << (kSpanBits * level); }
  static T Missing();
  // Entry e of a level: the lows of every channel, then the highs, [e][lo, hi][channel].
  // Within a block that holds no value, an entry with no value.
  const T* entry(int level, std::int64_t e) const;
  T* entry(int level, std::int64_t e) {
    return const_cast<T*>(std::as_const(*this).entry(level, e));
  }
  void allocateLastBlock();

  std::vector<std::unique_ptr<T[]>> blocks_;  // null: every value of the block is missing
  std::vector<T> top_;                        // the entries of level 3
  std::int64_t size_ = 0;
};

extern template class SampleStore<std::int16_t>;
extern template class SampleStore<float>;

}  // namespace fk
