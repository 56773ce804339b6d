#pragma once
// Colours of the 32 channels (0xRRGGBB). Channels 16 to 31 repeat 0 to 15. Navy is
// unreadable on the black chart and panel, so it shows as orange, and channel 15 gets its
// own pale blue.
#include <cstdint>

namespace fk {

inline constexpr std::uint32_t kNavy = 0x000080;
inline constexpr std::uint32_t kOrange = 0xFF8000;
inline constexpr std::uint32_t kChannel15 = 0x8080C0;

// The automatic sequence, before the overrides.
std::uint32_t SeriesBaseColor(int channel);
// Navy becomes orange; channel 15 becomes pale blue (31 keeps the colour 15 started with).
std::uint32_t OverriddenColor(int channel, std::uint32_t color);
// What the chart and the value labels show.
inline std::uint32_t SeriesColor(int channel) {
  return OverriddenColor(channel, SeriesBaseColor(channel));
}

}  // namespace fk
