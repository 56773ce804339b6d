#pragma once
// A 5 by 7 dot font for the remote display: five columns per character, bit 0 the top row.
#include <QChar>
#include <array>
#include <cstdint>

namespace fk {

using DotGlyph = std::array<std::uint8_t, 5>;

// Printable ASCII, the German letters and the degree sign have their own glyph; control
// characters are blank; anything else is shown as a hollow box.
DotGlyph GlyphFor(QChar ch);

}  // namespace fk
