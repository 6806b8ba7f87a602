#pragma once
// The virtual screen as a PNG file. With the monitor's block every virtual pixel becomes an
// exact block of the old monitor's pixel shape, so the picture has the 4:3 shape the screen
// had: 320x200 in 5x6 blocks is 1600x1200, 640x200 in 5x12 blocks is 3200x2400. A text screen
// is 640 pixels wide in both builds and so always gets 5x12 blocks.

#include <string>

#include "console/screen_image.h"

namespace zorv::image {

struct PixelBlock {
  int wide = 1;
  int tall = 1;
  friend bool operator==(const PixelBlock&, const PixelBlock&) = default;
};

// 5x6 for a screen 320 pixels wide, 5x12 for one 640 wide.
PixelBlock monitorBlock(int screenWidth);

// Writes the image with each pixel as a block of whole picture pixels. Empty on success,
// otherwise what went wrong.
std::string writePng(const ScreenImage& image, PixelBlock block, const std::string& path);

}  // namespace zorv::image
