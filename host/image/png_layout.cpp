/*
 * Turns a screen image into the uncompressed rows of a PNG, and wraps those rows, once compressed,
 * in the file's chunks. pngRows tries paletteOf first and packs palette indices with packRow, or
 * falls back to RGB with widenRow; pixelShape adds the aspect ratio where one is needed. The
 * caller compresses PngRows::rows in between and hands the result to pngFile with the same
 * PngRows, whose size, depth and palette must match the compressed data.
 */
#include "host/image/png_layout.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>

namespace zorv::image {

bool paletteOf(const ScreenImage& image, PngPalette& palette) {
  // Colours are added to what the palette already holds, so the caller passes a fresh one. After a
  // false return it is only partly filled and not for use.
  palette.indices.resize(image.rgb.size());
  // Screens hold a handful of colours: the last one found is tried first.
  std::uint32_t last = image.rgb.empty() ? 0 : image.rgb[0] + 1;
  std::uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < image.rgb.size(); ++i) {
    const std::uint32_t rgb = image.rgb[i] & 0xFFFFFFu;
    if (rgb != last) {
      std::size_t k = 0;
      while (k < palette.colours.size() && palette.colours[k] != rgb) ++k;
      if (k == palette.colours.size()) {
        // This would be the 257th colour; stopping here keeps k within the byte it is stored in.
        if (k == 256) return false;
        palette.colours.push_back(rgb);
      }
      last = rgb;
      lastIndex = static_cast<std::uint8_t>(k);
    }
    palette.indices[i] = lastIndex;
  }
  const std::size_t n = palette.colours.size();
  // Only depths that PNG allows for a palette: 3 colours take 2 bits, 5 take 4 and 17 take 8.
  palette.bits = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
  std::vector<std::size_t> uses(n, 0);
  for (const std::uint8_t index : palette.indices) ++uses[index];
  // An empty palette has no largest count to read, so it is handled apart.
  palette.drawn = uses.empty() ? 0 : palette.indices.size() - *std::max_element(uses.begin(), uses.end());
  return true;
}

std::size_t pngRowBytes(const ScreenImage& image, PixelBlock block, const PngPalette* palette) {
  const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(block.wide);
  // Rounded up to whole bytes: 10 pixels at 1 bit take (10 + 7) / 8 = 2 bytes.
  return palette ? (pixels * static_cast<std::size_t>(palette->bits) + 7) / 8 : pixels * 3;
}

void packRow(const PngPalette& palette, const ScreenImage& image, int y, int blockWide,
             std::vector<std::uint8_t>& row) {
  // The same buffer serves row after row and the bits are or-ed in below, so the last row's must
  // go first.
  std::fill(row.begin(), row.end(), std::uint8_t{0});
  const std::uint8_t* in = &palette.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)];
  const int bits = palette.bits;
  const int perByte = 8 / bits;
  std::size_t at = 0;
  for (int x = 0; x < image.width; ++x)
    for (int k = 0; k < blockWide; ++k, ++at) {
      // The leftmost pixel takes the highest bits. At 2 bits the shifts run 6, 4, 2, 0, so index 3
      // at the second place sets 0x30.
      const int shift = 8 - bits * (static_cast<int>(at % static_cast<std::size_t>(perByte)) + 1);
      row[at / static_cast<std::size_t>(perByte)] |= static_cast<std::uint8_t>(in[x] << shift);
    }
}

void widenRow(const ScreenImage& image, int y, int blockWide, std::vector<std::uint8_t>& row) {
  std::uint8_t* out = row.data();
  const std::uint32_t* in = &image.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)];
  for (int x = 0; x < image.width; ++x)
    for (int k = 0; k < blockWide; ++k) {
      *out++ = static_cast<std::uint8_t>(in[x] >> 16);
      *out++ = static_cast<std::uint8_t>(in[x] >> 8);
      *out++ = static_cast<std::uint8_t>(in[x]);
    }
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> pixelShape(const ScreenImage& image, PixelBlock block) {
  // A screen pixel of the monitor's block wide x tall split into block.wide x block.tall.
  const PixelBlock monitor = monitorBlock(image.width);
  // A picture pixel is monitor.wide / block.wide across and monitor.tall / block.tall down; pixels
  // per unit are the inverse, multiplied out here to stay whole. A monitor block of 5x6 split into
  // 1x1 gives 6 to 5, while a block of 10x12 gives 60 on both sides and needs no shape.
  const auto across = static_cast<std::uint32_t>(block.wide * monitor.tall);
  const auto down = static_cast<std::uint32_t>(block.tall * monitor.wide);
  if (across == down) return std::nullopt;
  const std::uint32_t common = std::gcd(across, down);
  return std::pair{across / common, down / common};
}

PngRows pngRows(const ScreenImage& image, PixelBlock block) {
  PngRows picture;
  picture.width = static_cast<std::uint32_t>(image.width * block.wide);
  picture.height = static_cast<std::uint32_t>(image.height * block.tall);
  picture.shape = pixelShape(image, block);
  PngPalette palette;
  // From here a null pointer means RGB, for pngRowBytes as well as for the choice of row below;
  // bits then keeps its default of 8 and the palette stays empty.
  const PngPalette* indexed = paletteOf(image, palette) ? &palette : nullptr;
  if (indexed) {
    picture.bits = palette.bits;
    picture.palette = palette.colours;
  }
  std::vector<std::uint8_t> row(pngRowBytes(image, block, indexed));
  picture.rows.reserve((row.size() + 1) * picture.height);
  for (int y = 0; y < image.height; ++y) {
    if (indexed)
      packRow(palette, image, y, block.wide, row);
    else
      widenRow(image, y, block.wide, row);
    // A row is packed once and repeated for the block's height, each copy behind its own filter
    // byte.
    for (int k = 0; k < block.tall; ++k) {
      picture.rows.push_back(0);
      picture.rows.insert(picture.rows.end(), row.begin(), row.end());
    }
  }
  return picture;
}

namespace {

// The table for PNG's CRC-32, one entry for each byte value, worked out at compile time with the
// polynomial in reflected form.
constexpr std::array<std::uint32_t, 256> crcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// PNG stores its integers high byte first: 640 becomes 00 00 02 80.
void putBig(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  putBig(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length, because the CRC covers the chunk's type and data but not its length.
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = start; i < out.size(); ++i) crc = crcTable[(crc ^ out[i]) & 0xFFu] ^ (crc >> 8);
  putBig(out, crc ^ 0xFFFFFFFFu);
}

}  // namespace

std::vector<std::uint8_t> pngFile(const PngRows& picture, std::span<const std::uint8_t> compressedRows) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The 128 spare bytes cover the signature, the fixed chunks and every chunk's length, type and
  // CRC, so the buffer need not grow.
  out.reserve(compressedRows.size() + picture.palette.size() * 3 + 128);
  std::vector<std::uint8_t> data;
  putBig(data, picture.width);
  putBig(data, picture.height);
  // Bit depth, colour type (3 palette, 2 RGB), deflate, adaptive filters, not interlaced.
  data.insert(data.end(), {static_cast<std::uint8_t>(picture.bits),
                           static_cast<std::uint8_t>(picture.palette.empty() ? 2 : 3), 0, 0, 0});
  putChunk(out, "IHDR", data);
  // An empty palette means RGB, here as in the colour type above. PLTE and pHYs must both come
  // before IDAT.
  if (!picture.palette.empty()) {
    data.clear();
    for (const std::uint32_t rgb : picture.palette)
      data.insert(data.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                               static_cast<std::uint8_t>(rgb)});
    putChunk(out, "PLTE", data);
  }
  if (picture.shape) {
    data.clear();
    putBig(data, picture.shape->first);
    putBig(data, picture.shape->second);
    data.push_back(0);  // the unit is unknown: only the ratio counts
    putChunk(out, "pHYs", data);
  }
  putChunk(out, "IDAT", compressedRows);
  putChunk(out, "IEND", {});
  return out;
}

}  // namespace zorv::image
