#pragma once
// The screen as the adapter would show it: one RGB value per pixel. The colour build's graphics
// screen is 320x200, the high-resolution screen and the text screen (8x8 glyphs) 640x200.

#include <cstdint>
#include <vector>

#include "console/screen.h"

namespace zorv {

struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row from the top
};

// The shade of a stored pixel value on a graphics screen of this mode and colour set.
std::uint32_t graphicsShade(ScreenMode mode, int colourSet, std::uint8_t value);

// The adapter's standard shades: colour sets 0 (green, red, brown) and 1 (cyan, magenta, light
// grey) over black; the high-resolution screen black and white; text mode in its 16 colours.
// showTextCursor draws the text cursor mark in its current shape (text mode only).
void renderScreen(const ScreenState& screen, bool showTextCursor, ScreenImage& image);

}  // namespace zorv
