#pragma once
// The 8x8 glyphs of all 256 code page 437 characters: glyph 0 first, top row first, bit 7 the
// leftmost pixel. Drawn for this project; the text art lives in console/font/cp437_8x8.txt.

#include <array>
#include <cstdint>

namespace zorv {

extern const std::array<std::uint8_t, 2048> glyphTable;

inline std::uint8_t glyphRow(std::uint8_t character, int row) {
  return glyphTable[character * 8u + static_cast<unsigned>(row & 7)];
}

}  // namespace zorv
