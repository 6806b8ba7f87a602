#pragma once
// The screen as the adapter would show it: one RGB value per pixel. The colour build's graphics
// screen is 320x200, the high-resolution screen and the text screen (8x8 glyphs) 640x200.

#include <array>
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

// A part of an image; empty when width or height is 0.
struct ImageRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const ImageRect&, const ImageRect&) = default;
};

// What renderScreen gives, kept up to date from frame to frame for a host that redraws only
// what changed: an update converts only the pixel rows the screen stamped since the last one,
// and the rows under a text cursor mark that moved, changed shape or blinked.
class ScreenPicture {
public:
  // Brings image() to renderScreen(screen, showTextCursor) and returns the smallest rectangle
  // holding every pixel whose colour changed: the whole image after a change of size or after
  // forget(), empty when nothing changed.
  ImageRect update(const ScreenState& screen, bool showTextCursor);
  const ScreenImage& image() const { return image_; }
  // The next update converts every row (the image's memory was lost, or is to be checked).
  void forget() { valid_ = false; }

  struct CursorMark {
    bool shown = false;
    int row = 0;
    int column = 0;
    int firstLine = 0;  // of the glyph's 8; the mark covers it to the bottom
    friend bool operator==(const CursorMark&, const CursorMark&) = default;
  };

private:
  ImageRect convertRow(const ScreenState& screen, int y);

  ScreenImage image_;
  bool valid_ = false;
  ScreenMode mode_ = ScreenMode::textMode;
  CursorMark mark_;
  std::array<std::uint64_t, ScreenState::height> seen_{};
  std::vector<std::uint32_t> row_;
};

}  // namespace zorv
