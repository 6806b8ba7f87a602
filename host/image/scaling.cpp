/*
 * Places a screen picture in an output area and resamples it there in integer arithmetic.
 * layoutFor picks the area through presentationRect or integerBlock, then has sharpAxis or
 * blockAxis describe each axis as a table of one or two source pixels per output pixel. scaleRows
 * applies the tables in two passes: columns into cached rows, then a blend of two such rows.
 * NearestScaler uses plain index lists in place of tables, built once in its constructor and
 * searched by outputOf to find what to redraw.
 */
#include "host/image/scaling.h"

#include <algorithm>
#include <array>

namespace zorv::image {

namespace {

struct ModeName {
  ScalingMode mode;
  std::string_view name;
};
constexpr std::array<ModeName, 3> modeNames{{
    {ScalingMode::sharp, "sharp"},
    {ScalingMode::nearest, "nearest"},
    {ScalingMode::integer, "integer"},
}};

// Weight runs from 0 to 255 in 256ths of b. Adding 128 rounds to nearest: channels 0 and 255 at
// weight 64 give (255 * 64 + 128) >> 8 = 64. Since the two weights add up to 256, a channel stays
// within 255 and cannot spill into its neighbour.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  if (weight == 0 || a == b) return a;
  const std::uint32_t keep = 256 - weight;
  std::uint32_t result = a & 0xFF000000u;  // the fourth byte, if any, is the first pixel's
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t channel = (((a >> shift) & 0xFFu) * keep + ((b >> shift) & 0xFFu) * weight + 128) >> 8;
    result |= channel << shift;
  }
  return result;
}

// One output row of the area from virtual row `row`, horizontally scaled. (Rows are calls of their
// own: an engine that compiles the hot code again once it has run a while does so between rows.)
[[gnu::noinline]] void scaleRow(const ScreenImage& image, int row, const AxisTable& columns, std::uint32_t* out) {
  // Nothing is checked here: scaleRows has already held the row and the columns' second indices to
  // the image, and first is not above second in the tables built below.
  const std::uint32_t* in = &image.rgb[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width)];
  for (const AxisSample& s : columns) *out++ = blend(in[s.first], in[s.second], s.weight);
}

[[gnu::noinline]] void blendRow(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight, int width,
                                std::uint32_t* out) {
  for (int x = 0; x < width; ++x) out[x] = blend(upper[x], lower[x], weight);
}

}  // namespace

PixelBlock monitorBlock(int screenWidth) { return screenWidth > 320 ? PixelBlock{5, 12} : PixelBlock{5, 6}; }

std::optional<ScalingMode> scalingModeNamed(std::string_view name) {
  for (const ModeName& entry : modeNames)
    if (entry.name == name) return entry.mode;
  return std::nullopt;
}

PixelAspect pixelAspectFor(int screenWidth) {
  // Taken from monitorBlock so that the shape on screen and the block of a picture cannot drift
  // apart.
  const PixelBlock block = monitorBlock(screenWidth);
  return {block.wide, block.tall};
}

OutputRect presentationRect(int screenWidth, int screenHeight, int outputWidth, int outputHeight) {
  if (screenWidth <= 0 || screenHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return {};
  PixelAspect pixel = pixelAspectFor(screenWidth);
  // The picture's shape as a fraction wide / tall.
  std::int64_t wide = std::int64_t{screenWidth} * pixel.wide;
  std::int64_t tall = std::int64_t{screenHeight} * pixel.tall;
  OutputRect rect;
  // The two shapes are compared by cross-multiplying, which avoids fractions. 320x200 is
  // 1600:1200; in 1920x1080, 1920 * 1200 exceeds 1080 * 1600, so the height is filled.
  if (std::int64_t{outputWidth} * tall >= std::int64_t{outputHeight} * wide) {
    // Wider than the picture: bars left and right.
    rect.height = outputHeight;
    // Doubling both sides and adding the divisor once rounds to nearest; in 1920x1080 this gives a
    // width of 1440 and so bars of 240. The rounded side cannot exceed the output's.
    rect.width = static_cast<int>((std::int64_t{outputHeight} * wide * 2 + tall) / (tall * 2));
  } else {
    rect.width = outputWidth;
    rect.height = static_cast<int>((std::int64_t{outputWidth} * tall * 2 + wide) / (wide * 2));
  }
  // In a very thin output the rounded side can come to 0; one pixel is kept so that the area is
  // not empty.
  if (rect.width < 1) rect.width = 1;
  if (rect.height < 1) rect.height = 1;
  rect.x = (outputWidth - rect.width) / 2;
  rect.y = (outputHeight - rect.height) / 2;
  return rect;
}

int outputPixelCentre(int index, int count, int origin, int extent) {
  if (count <= 0) return origin;
  // Nearest-neighbour sampling takes the output pixel whose centre falls in the virtual pixel;
  // the centre of the virtual pixel lies at (index + 1/2) * extent / count.
  std::int64_t twice = (2 * std::int64_t{index} + 1) * extent;
  // Index 0 of 320 over 1440 pixels from origin 240 gives 1440 / 640 = 2, so column 242.
  return origin + static_cast<int>(twice / (2 * std::int64_t{count}));
}

std::optional<Block> integerBlock(int screenWidth, int screenHeight, int outputWidth, int outputHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return std::nullopt;
  const PixelAspect pixel = pixelAspectFor(screenWidth);
  const int widest = outputWidth / screenWidth;
  // Tries the tallest block first; each step down also asks for less width, and the first that
  // fits wins. An output smaller than the screen either way leaves no block that fits.
  for (int tall = outputHeight / screenHeight; tall >= 1; --tall) {
    // The ideal width is tall * wide / tall-of-the-shape; of the two whole numbers around it,
    // the one nearer in proportion (w * (w + 1) against the ideal squared).
    const std::int64_t idealTimesTall = std::int64_t{tall} * pixel.wide;  // ideal = this / pixel.tall
    int wide = static_cast<int>(idealTimesTall / pixel.tall);
    // The rounding point is the geometric mean of the two widths, not the midpoint. For tall 3 at
    // 5:6 the ideal is 2.5: 15 * 15 = 225 is at least 2 * 3 * 36 = 216, so the width becomes 3.
    if (wide * std::int64_t{pixel.tall} != idealTimesTall &&
        idealTimesTall * idealTimesTall >= std::int64_t{wide} * (wide + 1) * pixel.tall * pixel.tall)
      ++wide;
    wide = std::max(wide, 1);
    if (wide <= widest) return Block{wide, tall};
  }
  return std::nullopt;
}

AxisTable sharpAxis(int count, int extent) {
  AxisTable table;
  if (count <= 0 || extent <= 0) return table;
  // The whole-factor picture: each virtual pixel `factor` texels, as many as the area needs.
  const std::int64_t factor = std::max<std::int64_t>(1, (std::int64_t{extent} + count - 1) / count);
  // Because the factor is rounded up, texels is at least extent, so the numerator below is not
  // negative. 320 pixels over 1440 give factor 5 and 1600 texels.
  const std::int64_t texels = factor * count;
  table.reserve(static_cast<std::size_t>(extent));
  for (int o = 0; o < extent; ++o) {
    // Linear sampling at the output pixel's centre: u = (o + 1/2) * texels / extent - 1/2, in
    // units of 1 / (2 * extent).
    const std::int64_t numerator = (2 * std::int64_t{o} + 1) * texels - extent;
    const std::int64_t denominator = 2 * std::int64_t{extent};
    std::int64_t texel = 0, weight = 0;
    if (numerator > 0) {
      texel = numerator / denominator;
      // The remainder becomes 256ths, rounded. For 320 over 1440, output 4 has numerator 12960
      // over 2880: texel 4 with weight 128, so a half blend of virtual pixels 0 and 1.
      weight = ((numerator % denominator) * 256 + extent) / denominator;
    }
    // The last texel has no right neighbour and is paired with itself, which keeps second inside
    // the picture.
    std::int64_t next = std::min(texel + 1, texels - 1);
    // Rounding can lift the weight to a full 256; that is the next texel alone, so it is stored
    // that way and weights stay below 256.
    if (weight >= 256) {
      texel = next;
      next = std::min(texel + 1, texels - 1);
      weight = 0;
    }
    const auto first = static_cast<std::uint16_t>(texel / factor);
    const auto second = static_cast<std::uint16_t>(next / factor);
    // Two texels of the same virtual pixel have nothing to blend. The zero weight lets scaleRows
    // copy the row without scaling a second one.
    table.push_back({first, second, static_cast<std::uint16_t>(first == second ? 0 : weight)});
  }
  return table;
}

AxisTable blockAxis(int count, int block) {
  AxisTable table;
  if (count <= 0 || block <= 0) return table;
  table.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(block));
  // Two virtual pixels with block 3 give 0, 0, 0, 1, 1, 1, with no blending.
  for (int v = 0; v < count; ++v)
    for (int k = 0; k < block; ++k) table.push_back({static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(v), 0});
  return table;
}

Layout layoutFor(ScalingMode mode, int screenWidth, int screenHeight, int outputWidth, int outputHeight) {
  Layout layout;
  layout.mode = mode;
  if (mode == ScalingMode::integer) {
    if (const std::optional<Block> block = integerBlock(screenWidth, screenHeight, outputWidth, outputHeight)) {
      layout.area.width = screenWidth * block->wide;
      layout.area.height = screenHeight * block->tall;
      layout.area.x = (outputWidth - layout.area.width) / 2;
      layout.area.y = (outputHeight - layout.area.height) / 2;
      layout.columns = blockAxis(screenWidth, block->wide);
      layout.rows = blockAxis(screenHeight, block->tall);
      return layout;
    }
    // Both copies of the mode change: the local one so that the sharp tables are built below, the
    // stored one so that the caller sees the mode really used.
    layout.mode = mode = ScalingMode::sharp;
  }
  // For nearest the tables stay empty, so scaleRows writes nothing for such a layout.
  layout.area = presentationRect(screenWidth, screenHeight, outputWidth, outputHeight);
  if (mode == ScalingMode::sharp) {
    layout.columns = sharpAxis(screenWidth, layout.area.width);
    layout.rows = sharpAxis(screenHeight, layout.area.height);
  }
  return layout;
}

void scaleRows(const ScreenImage& image, const Layout& layout, int firstRow, int endRow, std::uint32_t* out,
               int pitch) {
  const int width = static_cast<int>(layout.columns.size());
  if (image.rgb.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) return;
  for (const AxisSample& s : layout.columns)
    if (s.second >= image.width) return;
  std::vector<std::uint32_t> upper(static_cast<std::size_t>(width)), lower(static_cast<std::size_t>(width));
  // These name the virtual row each buffer holds; -1 means none yet. They must be swapped together
  // with the buffers.
  int upperRow = -1, lowerRow = -1;
  endRow = std::min(endRow, static_cast<int>(layout.rows.size()));
  for (int o = std::max(firstRow, 0); o < endRow; ++o) {
    const AxisSample& s = layout.rows[static_cast<std::size_t>(o)];
    if (s.second >= image.height) return;
    // The offset counts from firstRow as given, so out always stands for firstRow even when the
    // loop starts later, at row 0.
    std::uint32_t* target = out + static_cast<std::ptrdiff_t>(o - firstRow) * pitch;
    // Runs of output rows show the same virtual row: scale it once.
    if (upperRow != s.first) {
      // Going down the picture, the row last blended in as the lower one often becomes the upper
      // one; swapping saves scaling it again.
      if (lowerRow == s.first) {
        std::swap(upper, lower);
        std::swap(upperRow, lowerRow);
      } else {
        scaleRow(image, s.first, layout.columns, upper.data());
        upperRow = s.first;
      }
    }
    if (s.weight == 0) {
      std::copy(upper.begin(), upper.end(), target);
      continue;
    }
    if (lowerRow != s.second) {
      scaleRow(image, s.second, layout.columns, lower.data());
      lowerRow = s.second;
    }
    blendRow(upper.data(), lower.data(), s.weight, width, target);
  }
}

RowSpan outputRowsShowing(const Layout& layout, int firstVirtual, int endVirtual) {
  RowSpan span{0, 0};
  bool any = false;
  for (int o = 0; o < static_cast<int>(layout.rows.size()); ++o) {
    const AxisSample& s = layout.rows[static_cast<std::size_t>(o)];
    // A blended row counts for both of its virtual rows, so a change to either one redraws it.
    // With weight 0 the second is not visible and is ignored.
    const bool shows = (s.first >= firstVirtual && s.first < endVirtual) ||
                       (s.weight != 0 && s.second >= firstVirtual && s.second < endVirtual);
    if (!shows) continue;
    if (!any) span.first = o;
    span.end = o + 1;
    any = true;
  }
  return span;
}

namespace {

// Per output pixel of an extent showing count virtual pixels, the one nearest its centre.
std::vector<int> nearestSources(int count, int extent) {
  // With 320 pixels over 1440, outputs 0 to 3 show pixel 0 and outputs 4 to 8 show pixel 1, so
  // widths differ by one.
  std::vector<int> sources(static_cast<std::size_t>(std::max(extent, 0)));
  for (int o = 0; o < extent; ++o)
    sources[static_cast<std::size_t>(o)] =
        std::min(count - 1, static_cast<int>((2 * std::int64_t{o} + 1) * count / (2 * std::int64_t{extent})));
  return sources;
}

// The output range [first, end) of sources holding the virtual range [from, to).
void span(const std::vector<int>& sources, int from, int to, int& first, int& end) {
  // The binary search relies on nearestSources giving ascending indices. A virtual range that no
  // output pixel samples gives first equal to end.
  first = static_cast<int>(std::lower_bound(sources.begin(), sources.end(), from) - sources.begin());
  end = static_cast<int>(std::lower_bound(sources.begin(), sources.end(), to) - sources.begin());
}

}  // namespace

// area_ is declared before the two lists and so is initialised first, which their sizes depend on.
NearestScaler::NearestScaler(int screenWidth, int screenHeight, int outputWidth, int outputHeight)
    : area_(presentationRect(screenWidth, screenHeight, outputWidth, outputHeight)),
      screenWidth_(screenWidth),
      sourceColumn_(nearestSources(screenWidth, area_.width)),
      sourceRow_(nearestSources(screenHeight, area_.height)) {}

OutputRect NearestScaler::outputOf(int x, int y, int width, int height) const {
  int left = 0, right = 0, top = 0, bottom = 0;
  span(sourceColumn_, x, x + width, left, right);
  span(sourceRow_, y, y + height, top, bottom);
  if (right <= left || bottom <= top) return {};
  // The area's offset is added here and taken off again in draw, so the result can be passed to
  // draw as its part.
  return OutputRect{area_.x + left, area_.y + top, right - left, bottom - top};
}

}  // namespace zorv::image
