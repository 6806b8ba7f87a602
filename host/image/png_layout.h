#pragma once
// What a PNG file of the screen holds, apart from its compression: the palette of the fewest bits
// (RGB beyond 256 colours), the rows packed at that depth, the pixels' shape where it is not the
// monitor's, and the chunks around the compressed rows. Free of libpng, so that the page, which
// compresses with the browser's deflate, writes the same files as png_writer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "host/common/screen_picture.h"
#include "host/image/scaling.h"

namespace zorv::image {

// The picture's colours, in the order they first appear, as a palette of at most 256.
struct PngPalette {
  std::vector<std::uint32_t> colours;
  std::vector<std::uint8_t> indices;  // one per image pixel
  int bits = 8;                       // the fewest that hold every index: 1, 2, 4 or 8
  std::size_t drawn = 0;              // pixels not in the commonest colour, the background
};

// False for a picture of more than 256 colours.
bool paletteOf(const ScreenImage& image, PngPalette& palette);

// Bytes of one picture row: at the palette's depth, or RGB without one.
std::size_t pngRowBytes(const ScreenImage& image, PixelBlock block, const PngPalette* palette);

// One picture row of palette indices packed at the palette's depth, each pixel repeated
// blockWide times; the unused low bits of the last byte stay 0.
void packRow(const PngPalette& palette, const ScreenImage& image, int y, int blockWide, std::vector<std::uint8_t>& row);

// One picture row of RGB: the image row's pixels, each repeated blockWide times.
void widenRow(const ScreenImage& image, int y, int blockWide, std::vector<std::uint8_t>& row);

// The shape of one picture pixel as pHYs states it (pixels per unit across and down) where it is
// not the monitor's; none at the monitor's shape.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pixelShape(const ScreenImage& image, PixelBlock block);

// A whole picture in memory, as the file's IDAT holds it before compression.
struct PngRows {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bits = 8;
  std::vector<std::uint32_t> palette;  // empty: RGB
  std::optional<std::pair<std::uint32_t, std::uint32_t>> shape;
  std::vector<std::uint8_t> rows;  // each row a filter byte (none) and the row
};

// The image with each pixel a block of whole picture pixels, as png_writer writes it.
PngRows pngRows(const ScreenImage& image, PixelBlock block);

// The file: the rows' zlib stream (as deflate compresses PngRows::rows) between the chunks.
std::vector<std::uint8_t> pngFile(const PngRows& picture, std::span<const std::uint8_t> compressedRows);

}  // namespace zorv::image
