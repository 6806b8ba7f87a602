#pragma once
// Where the virtual screen goes in an output (the window, the page's canvas), and how it is
// scaled there. 320x200 pixels are 5:6 and 640x200 pixels 5:12 (wide:tall), as a CGA monitor
// showed them, so both modes fill the same 4:3 area.
//
// Three ways to scale:
// - sharp: each virtual pixel first becomes a block of whole pixels (the smallest whole factor
//   at least as large as the area needs), then that picture is scaled linearly to the exact
//   4:3 area. Every virtual pixel gets the same share of the area; where an edge falls inside
//   a host pixel, that one pixel is a blend of the two sides.
// - nearest: plain nearest neighbour into the 4:3 area; pixels may differ by a whole host pixel.
// - integer: exact blocks of whole host pixels, the largest that fit with a shape nearest the
//   monitor's pixel, centred on black; not quite 4:3. Too small a window for one host pixel
//   per virtual pixel falls back to sharp.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/common/screen_picture.h"

namespace zorv::image {

// The old monitor's pixel, in whole picture pixels: 5x6 for a screen 320 pixels wide, 5x12 for
// one 640 wide, so both fill a 4:3 picture.
struct PixelBlock {
  int wide = 1;
  int tall = 1;
  friend bool operator==(const PixelBlock&, const PixelBlock&) = default;
};
PixelBlock monitorBlock(int screenWidth);

enum class ScalingMode { sharp, nearest, integer };

std::optional<ScalingMode> scalingModeNamed(std::string_view name);

struct PixelAspect {
  int wide;
  int tall;
};

struct OutputRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const OutputRect&, const OutputRect&) = default;
};

// The shape of one pixel of a screen this many pixels wide.
PixelAspect pixelAspectFor(int screenWidth);

// The destination of a screenWidth x screenHeight picture in an output of outputWidth x
// outputHeight real pixels: the largest centred 4:3 area. Empty when the output is.
OutputRect presentationRect(int screenWidth, int screenHeight, int outputWidth, int outputHeight);

// The output pixel column (or row) at the centre of virtual pixel column (or row) index, for a
// picture of `count` virtual pixels spread over `extent` output pixels from `origin`.
int outputPixelCentre(int index, int count, int origin, int extent);

// The integer mode's block: whole host pixels, the tallest whose width nearest the monitor's
// pixel shape (in proportion) fits too. None when not even one host pixel per virtual pixel
// fits.
struct Block {
  int wide;
  int tall;
  friend bool operator==(const Block&, const Block&) = default;
};
std::optional<Block> integerBlock(int screenWidth, int screenHeight, int outputWidth, int outputHeight);

// What one output column (or row) shows: virtual pixel `first`, blended with `second` by
// weight/256 (0: first alone).
struct AxisSample {
  std::uint16_t first;
  std::uint16_t second;
  std::uint16_t weight;
  friend bool operator==(const AxisSample&, const AxisSample&) = default;
};
using AxisTable = std::vector<AxisSample>;

// One axis of the sharp mode: `count` virtual pixels over `extent` output pixels.
AxisTable sharpAxis(int count, int extent);
// One axis of the integer mode: each virtual pixel `block` output pixels.
AxisTable blockAxis(int count, int block);

// How a mode lays a screen of this size into an output of this size: the area and, for sharp
// and integer, the tables for its columns and rows. Nearest has no tables (see NearestScaler).
struct Layout {
  ScalingMode mode = ScalingMode::nearest;
  OutputRect area;
  AxisTable columns;
  AxisTable rows;
};
Layout layoutFor(ScalingMode mode, int screenWidth, int screenHeight, int outputWidth, int outputHeight);

// Output rows [firstRow, endRow) of the area, 0xRRGGBB each (or any order of the three low bytes:
// they blend byte by byte; the top byte is the `first` pixel's), `area width` pixels a row from
// `out`, rows `pitch` pixels apart.
void scaleRows(const ScreenImage& image, const Layout& layout, int firstRow, int endRow, std::uint32_t* out, int pitch);

// The output rows that show any of the virtual rows [firstVirtual, endVirtual): [first, end).
struct RowSpan {
  int first;
  int end;
};
RowSpan outputRowsShowing(const Layout& layout, int firstVirtual, int endVirtual);

// Nearest-neighbour scaling done here rather than by a renderer, so that a frame can redraw just
// the part of the window that shows what changed.
class NearestScaler {
public:
  // A screenWidth x screenHeight picture into the 4:3 area of an outputWidth x outputHeight
  // buffer of 32-bit pixels.
  NearestScaler(int screenWidth, int screenHeight, int outputWidth, int outputHeight);
  const OutputRect& area() const { return area_; }
  // The output pixels that show virtual columns [x, x + width) and rows [y, y + height); empty
  // when none does (a picture scaled down).
  OutputRect outputOf(int x, int y, int width, int height) const;
  // Writes the output pixels of `part` (an output rectangle) from the picture; pitch in pixels.
  // map turns 0xRRGGBB into the buffer's pixel value.
  template <typename Map>
  void draw(const std::uint32_t* picture, std::uint32_t* output, int outputPitch, const OutputRect& part,
            Map map) const;

private:
  OutputRect area_;
  int screenWidth_;
  std::vector<int> sourceColumn_;  // per output column of the area, the virtual column it shows
  std::vector<int> sourceRow_;
};

template <typename Map>
void NearestScaler::draw(const std::uint32_t* picture, std::uint32_t* output, int outputPitch, const OutputRect& part,
                         Map map) const {
  const std::uint32_t* previousSource = nullptr;
  std::uint32_t* previousOut = nullptr;
  for (int oy = part.y; oy < part.y + part.height; ++oy) {
    const std::uint32_t* source =
        picture + static_cast<std::ptrdiff_t>(sourceRow_[static_cast<std::size_t>(oy - area_.y)]) * screenWidth_;
    std::uint32_t* out = output + static_cast<std::ptrdiff_t>(oy) * outputPitch;
    if (source == previousSource) {
      // Output rows showing the same virtual row are alike.
      std::copy(previousOut + part.x, previousOut + part.x + part.width, out + part.x);
      continue;
    }
    for (int ox = part.x; ox < part.x + part.width; ++ox)
      out[ox] = map(source[sourceColumn_[static_cast<std::size_t>(ox - area_.x)]]);
    previousSource = source;
    previousOut = out;
  }
}

}  // namespace zorv::image
