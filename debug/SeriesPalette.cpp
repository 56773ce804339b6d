/*
 * Picks a channel's colour from a fixed table, then lets a second step replace colours.
 */
#include "SeriesPalette.h"

#include <array>

namespace fk {
namespace {
constexpr std::array<std::uint32_t, 16> kSequence = {0xFF0000, 0x00FF00, 0xFFFF00, kNavy,
                                                     0xFF00FF, 0x00FFFF, 0xFFFFFF, 0xC0C0C0,
                                                     0xFF8080, 0x80FF80, 0x8080FF, 0xFFC040,
                                                     0x40C0C0, 0xC040C0, 0xA0A000, 0x808080};
}  // namespace

// The mask keeps the index within 0 to 15: channel 19 reads entry 3, navy, which OverriddenColor
// turns into 0xFF8000.
std::uint32_t SeriesBaseColor(int channel) { return kSequence[std::size_t(channel & 15)]; }

std::uint32_t OverriddenColor(int channel, std::uint32_t color) {
  if (channel == 15) return kChannel15;
  return color == kNavy ? kOrange : color;
}

}  // namespace fk
