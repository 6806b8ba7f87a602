#pragma once
// The virtual screen as a PNG file. With the monitor's block every virtual pixel becomes an
// exact block of the old monitor's pixel shape, so the picture has the 4:3 shape the screen
// had: 320x200 in 5x6 blocks is 1600x1200, 640x200 in 5x12 blocks is 3200x2400. A text screen
// is 640 pixels wide in both builds and so always gets 5x12 blocks.
// A picture of at most 256 colours (every screen) is written as a palette PNG of the fewest bits
// that hold them (1, 2, 4 or 8), its colours in the order they first appear; one of more as RGB.
// A picture not at the monitor's shape (any other block) states its pixels' shape in a pHYs
// chunk, so that a viewer that heeds it shows the screen at 4:3 all the same.

#include <string>

#include "host/common/screen_picture.h"
#include "host/files/whole_file.h"
#include "host/image/scaling.h"

namespace zorv::image {

// fewest: the palette of the fewest bits (RGB beyond 256 colours). rgb: 24-bit RGB whatever the
// colours, as the pictures were written before their palettes: the benchmark's baseline.
enum class PngColours { fewest, rgb };

// Writes the image into the file with each pixel as a block of whole picture pixels. Empty on
// success, otherwise what went wrong; a failure of the file itself is thrown on as it came.
std::string writePng(const ScreenImage& image, PixelBlock block, WholeFile& file,
                     PngColours colours = PngColours::fewest);

// The same as a file at path, put on disk whole (an ordinary file there is replaced). Empty on
// success, otherwise "cannot write PATH: " and what went wrong.
std::string writePng(const ScreenImage& image, PixelBlock block, const std::string& path,
                     PngColours colours = PngColours::fewest);
// The same under a name that nothing holds: NameTaken when anything stands under it, before or
// while it is written.
std::string writeNewPng(const ScreenImage& image, PixelBlock block, const std::string& path);

}  // namespace zorv::image
