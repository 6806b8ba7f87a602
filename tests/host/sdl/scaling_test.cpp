// Where the virtual screen lands in the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/image/scaling.h"
#include "host/sdl/frame_output.h"

namespace zorv::sdl {
namespace {

using namespace zorv::image;

// The screen's width must not change the result, so the same window appears with 320 and 640
// columns. In 1920x1080 the height limits: 1080 * 4 / 3 = 1440 wide, and half of the 480 left over
// gives x = 240.
TEST(SdlScaling, LargestCentredFourByThreeArea) {
  struct Case {
    int screenWidth, outputWidth, outputHeight;
    OutputRect expected;
  };
  // For 1001x700 the width is 933.33, rounded to 933; the 68 spare pixels put x at 34. For
  // 1001x750 one pixel is spare, and half of it floors to 0. In 1x1 the height of 0.75 rounds up
  // to 1, so the area doesn't vanish.
  const Case cases[] = {
      // Both modes fill the same 4:3 area.
      {320, 960, 720, {0, 0, 960, 720}},
      {640, 960, 720, {0, 0, 960, 720}},
      {320, 640, 480, {0, 0, 640, 480}},
      // Wider than 4:3: bars left and right.
      {320, 1920, 1080, {240, 0, 1440, 1080}},
      {640, 1920, 1080, {240, 0, 1440, 1080}},
      {640, 1280, 720, {160, 0, 960, 720}},
      // Taller: bars above and below.
      {320, 800, 1000, {0, 200, 800, 600}},
      {640, 1000, 1000, {0, 125, 1000, 750}},
      // HiDPI: the output's real pixels, twice the logical size.
      {320, 1920, 1440, {0, 0, 1920, 1440}},
      // Sizes that do not divide: rounded to the nearest pixel, centred by floor.
      {320, 1001, 750, {0, 0, 1000, 750}},
      {320, 1001, 700, {34, 0, 933, 700}},
      {640, 1, 1, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(presentationRect(c.screenWidth, 200, c.outputWidth, c.outputHeight), c.expected)
        << c.screenWidth << " in " << c.outputWidth << "x" << c.outputHeight;
  }
}

// A zero or negative size, of the window or of the screen, gives the all-zero rectangle, so there
// is no division by zero to fear.
TEST(SdlScaling, EmptyOutputGivesEmptyArea) {
  EXPECT_EQ(presentationRect(320, 200, 0, 720), OutputRect{});
  EXPECT_EQ(presentationRect(320, 200, 960, -5), OutputRect{});
  EXPECT_EQ(presentationRect(0, 200, 960, 720), OutputRect{});
}

// The ratio is cross-multiplied to stay in whole numbers: width * wide to 200 * tall must be 4 to
// 3. For 640 columns that makes a pixel 5 wide to 12 tall.
TEST(SdlScaling, PixelAspectMakesFourByThree) {
  for (int width : {320, 640}) {
    const PixelAspect p = pixelAspectFor(width);
    EXPECT_EQ(width * p.wide * 3, 200 * p.tall * 4) << width;
  }
  // Comparing products checks the 5:6 shape without fixing which multiple of it is returned.
  EXPECT_EQ(pixelAspectFor(320).wide * 6, pixelAspectFor(320).tall * 5);
}

// The centre is the virtual index plus a half, times the host pixels per virtual pixel, floored,
// plus the area's origin.
TEST(SdlScaling, VirtualPixelCentres) {
  // 320 columns over 960 output pixels: three each, the middle one.
  EXPECT_EQ(outputPixelCentre(0, 320, 0, 960), 1);
  // 160.5 * 3 = 481.5, floored to 481.
  EXPECT_EQ(outputPixelCentre(160, 320, 0, 960), 481);
  EXPECT_EQ(outputPixelCentre(319, 320, 0, 960), 958);
  // 200 rows over 720: 3.6 each.
  EXPECT_EQ(outputPixelCentre(0, 200, 0, 720), 1);
  // 100.5 * 3.6 = 361.8, floored to 361. Row 199 gives 718.2, so 718, still inside the 720.
  EXPECT_EQ(outputPixelCentre(100, 200, 0, 720), 361);
  EXPECT_EQ(outputPixelCentre(199, 200, 0, 720), 718);
  // With a bar in front.
  EXPECT_EQ(outputPixelCentre(160, 320, 240, 1440), 240 + 722);
}

// Names match exactly, case included; anything else gives an empty optional instead of a default
// mode.
TEST(SdlScaling, ModeNames) {
  EXPECT_EQ(scalingModeNamed("sharp"), ScalingMode::sharp);
  EXPECT_EQ(scalingModeNamed("nearest"), ScalingMode::nearest);
  EXPECT_EQ(scalingModeNamed("integer"), ScalingMode::integer);
  EXPECT_FALSE(scalingModeNamed("Sharp"));
  EXPECT_FALSE(scalingModeNamed(""));
}

// What one virtual pixel gets of an axis: host pixels that show it alone, and its share of the
// blended ones.
struct Coverage {
  // Counts host pixels with weight 0, which take their colour from this virtual pixel alone.
  int pure = 0;
  // Measured in host pixels, with blended ones counted by their fraction.
  double share = 0;
};

// Turns a table round, from host pixels to virtual ones. The weight is in 256ths and belongs to
// the second source: at 64, the first gets 0.75 of the host pixel and the second 0.25. As each
// host pixel hands out exactly 1, the shares add up to the table's size.
std::vector<Coverage> coverage(const AxisTable& table, int count) {
  std::vector<Coverage> result(static_cast<std::size_t>(count));
  for (const AxisSample& s : table) {
    if (s.weight == 0) {
      ++result[s.first].pure;
      result[s.first].share += 1;
    } else {
      result[s.first].share += (256 - s.weight) / 256.0;
      result[s.second].share += s.weight / 256.0;
    }
  }
  return result;
}

// Sharp scaling may blend at the edges between virtual pixels, but no column or row may look wider
// than its neighbours. Each axis is checked by itself, since columns and rows are scaled by
// separate tables.
TEST(SdlScaling, SharpGivesEveryVirtualPixelTheSameShare) {
  struct Axis {
    int count, extent;
  };
  // Window sizes that do not divide, and some that do; both screens, both directions.
  for (const Axis a : {Axis{320, 960}, Axis{200, 720}, Axis{640, 960}, Axis{640, 1000}, Axis{200, 750}, Axis{640, 1440},
                       Axis{200, 1080}, Axis{320, 1001}, Axis{640, 700}, Axis{200, 201}, Axis{640, 2880},
                       Axis{200, 2160}, Axis{320, 640}}) {
    const AxisTable table = sharpAxis(a.count, a.extent);
    // One entry per host pixel. A wrong size would make all the sums below meaningless, so the
    // test stops here.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(a.extent));
    const std::vector<Coverage> cover = coverage(table, a.count);
    // Both iterators point into cover and compare the unblended counts only; the shares are
    // checked separately below.
    const auto [fewest, most] = std::minmax_element(
        cover.begin(), cover.end(), [](const Coverage& x, const Coverage& y) { return x.pure < y.pure; });
    EXPECT_LE(most->pure - fewest->pure, 1) << a.count << " over " << a.extent;
    // For 640 over 1000 this is 1.5625 host pixels each. The blends carry the fraction, so a share
    // may miss it by no more than one.
    const double ideal = static_cast<double>(a.extent) / a.count;
    for (std::size_t v = 0; v < cover.size(); ++v)
      EXPECT_NEAR(cover[v].share, ideal, 1.0) << a.count << " over " << a.extent << ", pixel " << v;
    // In order, each blend between neighbours, at most one blended host pixel at each edge.
    for (std::size_t o = 0; o < table.size(); ++o) {
      const AxisSample& s = table[o];
      if (s.weight != 0) {
        EXPECT_EQ(s.second, s.first + 1) << o;
        // Two blended host pixels may stand side by side when virtual pixels are narrow, but then
        // they must belong to different edges, which shows in a different first source.
        if (o > 0 && table[o - 1].weight != 0) {
          EXPECT_NE(table[o - 1].first, s.first) << a.count << " over " << a.extent << " at " << o;
        }
      }
      // The source never steps back, or the picture would be folded over itself.
      if (o > 0) { EXPECT_GE(s.first, table[o - 1].first); }
    }
    // When the sizes divide there is nothing to blend: 960 over 320 gives exactly 3 unblended host
    // pixels each, which uses up the whole extent.
    if (a.extent % a.count == 0) {
      for (const Coverage& c : cover) EXPECT_EQ(c.pure, a.extent / a.count);
    }
  }
}

// An integer block is the whole number of host pixels, wide and tall, that each virtual pixel
// fills. No block is returned when even 1x1 doesn't fit.
TEST(SdlScaling, IntegerBlocksAreTheTallestThatFitInTheMonitorsShape) {
  struct Case {
    int screenWidth, outputWidth, outputHeight;
    std::optional<Block> expected;
  };
  // For 320 columns in 2000x1500, 1500 / 200 allows 7 tall; 7 * 5 / 6 = 5.83 is nearest to 6 wide,
  // and 320 * 6 = 1920 fits. When the width doesn't fit, a smaller height is tried, as in 800x600.
  const Case cases[] = {
      {320, 960, 720, Block{3, 3}},  // 5:6 asks 2.5 wide for 3 tall: 3 is nearer in proportion
      {640, 960, 720, Block{1, 3}},    {320, 1600, 1200, Block{5, 6}},  // the monitor's own shape
      {640, 3200, 2400, Block{5, 12}}, {320, 2000, 1500, Block{6, 7}}, {320, 1920, 1080, Block{4, 5}},
      {640, 1920, 1080, Block{2, 5}},  {320, 800, 600, Block{2, 2}},  // 3 tall would need 3 wide: 960 does not fit
      {320, 400, 1200, Block{1, 1}},  // a tall narrow window never stretches the pixels tall
      {320, 320, 240, Block{1, 1}},    {640, 320, 240, std::nullopt},  // not one host pixel per virtual pixel
      {320, 319, 1000, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(integerBlock(c.screenWidth, 200, c.outputWidth, c.outputHeight), c.expected)
        << c.screenWidth << " in " << c.outputWidth << "x" << c.outputHeight;
  }
}

TEST(SdlScaling, LayoutsPlaceTheAreaCentred) {
  // The blocks are 3x3, so the picture is 960x600. Of 1000x700 that leaves 40 and 100 pixels, half
  // of each in front: 20 and 50.
  const Layout integer = layoutFor(ScalingMode::integer, 320, 200, 1000, 700);
  EXPECT_EQ(integer.area, (OutputRect{20, 50, 960, 600}));
  EXPECT_EQ(integer.columns.size(), 960u);
  EXPECT_EQ(integer.rows.size(), 600u);
  // The last output row shows virtual row 199 unblended. Its second source repeats the first
  // instead of naming row 200, which would lie outside the picture.
  EXPECT_EQ(integer.rows[599], (AxisSample{199, 199, 0}));

  // The area is 960x720 inside 1280x720, so the column table covers the 960 pixels of the area,
  // not the window's width. Table indexes therefore count from the area's corner.
  const Layout sharp = layoutFor(ScalingMode::sharp, 640, 200, 1280, 720);
  EXPECT_EQ(sharp.area, presentationRect(640, 200, 1280, 720));
  EXPECT_EQ(sharp.columns, sharpAxis(640, 960));
  EXPECT_EQ(sharp.rows, sharpAxis(200, 720));

  // Nearest shares the area with sharp but carries no column table, so the helper scaled below
  // can't be used with it.
  const Layout nearest = layoutFor(ScalingMode::nearest, 640, 200, 1280, 720);
  EXPECT_EQ(nearest.area, sharp.area);
  EXPECT_TRUE(nearest.columns.empty());

  // Too small for integer blocks: the sharp picture.
  const Layout small = layoutFor(ScalingMode::integer, 640, 200, 320, 240);
  // The layout reports the mode it really uses, not the one asked for. 320 host pixels can't give
  // 640 columns one each.
  EXPECT_EQ(small.mode, ScalingMode::sharp);
  EXPECT_EQ(small.area, presentationRect(640, 200, 320, 240));
  EXPECT_EQ(small.columns.size(), 320u);
}

// Despite the name the pattern is a chequerboard: neighbours differ along both axes, so a source
// index off by one in either x or y flips the colour.
ScreenImage stripes(int width, int height) {
  ScreenImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.rgb.push_back((x + y) % 2 == 0 ? 0xFFFFFFu : 0x000000u);
  return image;
}

// Scales the whole picture into a buffer that holds just the area, without the bars. The fill
// colour isn't grey, while scaled stripes are, so a pixel left unwritten stands out. The layout
// must have both tables.
std::vector<std::uint32_t> scaled(const ScreenImage& image, const Layout& layout) {
  std::vector<std::uint32_t> out(layout.columns.size() * layout.rows.size(), 0x123456);
  const int width = static_cast<int>(layout.columns.size());
  scaleRows(image, layout, 0, static_cast<int>(layout.rows.size()), out.data(), width);
  return out;
}

TEST(SdlScaling, ScaledPixelsFollowTheTables) {
  const ScreenImage image = stripes(320, 200);
  // Integer: exact blocks.
  const Layout integer = layoutFor(ScalingMode::integer, 320, 200, 960, 720);
  const std::vector<std::uint32_t> blocks = scaled(image, integer);
  // Blocks are 3 high and the step is 7, so the rows looked at fall in turn on each of a block's
  // three lines: 0, 7 and 14 leave 0, 1 and 2.
  for (int y = 0; y < integer.area.height; y += 7)
    for (int x = 0; x < integer.area.width; ++x)
      ASSERT_EQ(blocks[static_cast<std::size_t>(y * integer.area.width + x)],
                image.rgb[static_cast<std::size_t>(y / 3 * 320 + x / 3)]);

  // Sharp: a blended pixel is the mix its weights say, per channel.
  const Layout sharp = layoutFor(ScalingMode::sharp, 320, 200, 1000, 750);
  const std::vector<std::uint32_t> smooth = scaled(image, sharp);
  const int width = sharp.area.width;
  for (int y = 0; y < sharp.area.height; ++y)
    for (int x = 0; x < width; ++x) {
      // The same tables that steered the scaler give the sources and weights for the expected
      // value, so this checks the mixing; the tables themselves are tested above.
      const AxisSample& c = sharp.columns[static_cast<std::size_t>(x)];
      const AxisSample& r = sharp.rows[static_cast<std::size_t>(y)];
      // The stripes are black or white, so the lowest byte stands for all three channels.
      auto at = [&](int vx, int vy) { return (image.rgb[static_cast<std::size_t>(vy * 320 + vx)] & 0xFF) / 255.0; };
      // First the two columns are mixed within each source row, then the two results between the
      // rows. White against black at a weight of 64 gives 0.75, or 191.25 of 255.
      const double top = at(c.first, r.first) * (256 - c.weight) / 256 + at(c.second, r.first) * c.weight / 256;
      const double bottom = at(c.first, r.second) * (256 - c.weight) / 256 + at(c.second, r.second) * c.weight / 256;
      const double want = 255 * (top * (256 - r.weight) / 256 + bottom * r.weight / 256);
      const std::uint32_t got = smooth[static_cast<std::size_t>(y * width + x)];
      // The expected value is a fraction and the pixel a whole number, so some rounding has to be
      // allowed.
      ASSERT_NEAR(static_cast<double>(got & 0xFF), want, 1.5) << x << "," << y;
      // Red is left unmasked on purpose of the comparison: it equals green only if the byte above
      // it is zero too.
      ASSERT_EQ(got >> 16, (got >> 8) & 0xFF);
    }
}

// This is what lets a partial update scale fewer rows: the span must hold each output row that a
// virtual row touches, blended ones included, and no others.
TEST(SdlScaling, ChangedVirtualRowsShowOnlyInTheirOutputRows) {
  struct Case {
    ScalingMode mode;
    int screenWidth, outputWidth, outputHeight;
  };
  for (const Case c : {Case{ScalingMode::sharp, 640, 960, 720}, Case{ScalingMode::sharp, 320, 1000, 750},
                       Case{ScalingMode::integer, 320, 960, 720}}) {
    const Layout layout = layoutFor(c.mode, c.screenWidth, 200, c.outputWidth, c.outputHeight);
    const ScreenImage before = stripes(c.screenWidth, 200);
    const std::vector<std::uint32_t> old = scaled(before, layout);
    // The first and last rows have a neighbour on one side only, where a span could run over the
    // picture's edge.
    for (const int row : {0, 57, 199}) {
      ScreenImage after = before;
      for (int x = 0; x < after.width; ++x) after.rgb[static_cast<std::size_t>(row * after.width + x)] = 0xAA5500;
      const std::vector<std::uint32_t> now = scaled(after, layout);
      // Both ranges are half open. With 3x3 blocks, virtual row 57 shows in output rows 171 to
      // 173, so the span is 171 to 174.
      const RowSpan span = outputRowsShowing(layout, row, row + 1);
      const int width = static_cast<int>(layout.columns.size());
      for (int y = 0; y < static_cast<int>(layout.rows.size()); ++y) {
        const bool differs =
            !std::equal(old.begin() + y * width, old.begin() + (y + 1) * width, now.begin() + y * width);
        // Equality tests both directions: a span too short would leave old pixels on screen, one
        // too long would redraw rows for nothing.
        EXPECT_EQ(differs, y >= span.first && y < span.end) << "virtual row " << row << ", output row " << y;
      }
    }
  }
}

// ---- scaling done by the host, for redrawing a part of the window ----

struct Buffer {
  // Stands for the whole window, bars included, unlike the buffer made by scaled. The fill value
  // can't occur in a numbered picture, whose low twelve bits stay below 640, so it marks untouched
  // pixels.
  int width, height;
  std::vector<std::uint32_t> pixels;
  Buffer(int w, int h)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xDEAD) {}
};

// Each pixel holds its own position, row above bit 12 and column below, so a wrong source can be
// read off the value. The largest row, 199, reaches 0xC7000, which leaves the higher bits free for
// marking changes.
std::vector<std::uint32_t> numberedPicture(int width, int height) {
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint32_t>(y << 12 | x);
  return picture;
}

// The colour conversion is the identity, so the buffer receives the picture's numbers as they are.
// The area is in window coordinates and the stride is the window's width.
void drawWhole(const NearestScaler& scaler, const std::vector<std::uint32_t>& picture, Buffer& out) {
  scaler.draw(picture.data(), out.pixels.data(), out.width, scaler.area(), [](std::uint32_t v) { return v; });
}

TEST(SdlNearestScaler, EveryVirtualPixelAtItsCentre) {
  // In all of these the area is at least as large as the virtual screen. Scaled down, some virtual
  // pixels would have no host pixel of their own and the check below could not hold.
  const int sizes[][3] = {{320, 960, 720}, {640, 960, 720}, {320, 1200, 600}, {640, 1001, 700}, {640, 641, 481}};
  for (const auto& size : sizes) {
    const NearestScaler scaler(size[0], 200, size[1], size[2]);
    const OutputRect area = scaler.area();
    EXPECT_EQ(area, presentationRect(size[0], 200, size[1], size[2]));
    const auto picture = numberedPicture(size[0], 200);
    Buffer out(size[1], size[2]);
    drawWhole(scaler, picture, out);
    for (int vy = 0; vy < 200; ++vy)
      for (int vx = 0; vx < size[0]; ++vx) {
        // The scaler and outputPixelCentre have to agree on the rounding, even at 641x481, where
        // nearly every virtual column has a single host pixel.
        const int ox = outputPixelCentre(vx, size[0], area.x, area.width);
        const int oy = outputPixelCentre(vy, 200, area.y, area.height);
        ASSERT_EQ(out.pixels[static_cast<std::size_t>(oy * out.width + ox)], static_cast<std::uint32_t>(vy << 12 | vx))
            << vx << "," << vy << " in " << size[1] << "x" << size[2];
      }
    // Outside the area nothing is written.
    for (int oy = 0; oy < out.height; ++oy)
      for (int ox = 0; ox < out.width; ++ox) {
        const bool inside = ox >= area.x && ox < area.x + area.width && oy >= area.y && oy < area.y + area.height;
        if (!inside) { ASSERT_EQ(out.pixels[static_cast<std::size_t>(oy * out.width + ox)], 0xDEADu); }
      }
  }
}

// After a change to part of the picture, outputOf names the window rectangle to redraw. Drawing
// just that must leave the same pixels as drawing everything.
TEST(SdlNearestScaler, RedrawingAPartGivesWhatRedrawingAllWould) {
  // Scaled up and, in the smallest window, the high-resolution screen scaled down.
  const int sizes[][3] = {{320, 960, 720}, {640, 1280, 1024}, {640, 320, 240}, {320, 333, 777}};
  // Single pixels at the corners and the middle, a small block, the bottom rows and a one-pixel
  // column: narrow parts are where rounding at the edges would miss a host pixel.
  const ImageRect parts[] = {{0, 0, 1, 1},     {160, 100, 1, 1}, {5, 7, 40, 3},
                             {0, 192, 320, 8}, {319, 199, 1, 1}, {1, 0, 1, 200}};
  for (const auto& size : sizes) {
    const NearestScaler scaler(size[0], 200, size[1], size[2]);
    auto picture = numberedPicture(size[0], 200);
    Buffer partly(size[1], size[2]);
    // Drawn in full once, then patched only. The changes pile up from part to part, so a pixel
    // missed earlier also fails the later comparisons.
    drawWhole(scaler, picture, partly);
    for (const ImageRect& part : parts) {
      for (int y = part.y; y < part.y + part.height; ++y)
        for (int x = part.x; x < part.x + part.width; ++x)
          picture[static_cast<std::size_t>(y * size[0] + x)] ^= 0x800000u;
      const OutputRect output = scaler.outputOf(part.x, part.y, part.width, part.height);
      // With 640 columns in 320 host pixels, half the columns are not shown, so a one-pixel part
      // may have no output at all.
      if (output.width > 0)
        scaler.draw(picture.data(), partly.pixels.data(), partly.width, output, [](std::uint32_t v) { return v; });
      Buffer whole(size[1], size[2]);
      drawWhole(scaler, picture, whole);
      // The buffers are compared inside ASSERT_TRUE, so a failure prints the part and the window
      // size, not the pixels.
      ASSERT_TRUE(partly.pixels == whole.pixels) << part.x << "," << part.y << " in " << size[1] << "x" << size[2];
    }
  }
}

TEST(SdlDrawing, ChosenFromTheMachinesFacts) {
  struct Case {
    DrawingFacts facts;
    Drawing expected;
  };
  // With no driver asked for, both facts must hold for the renderer to be used. A driver named by
  // the user comes first: software gives the window surface even on a capable machine, opengl the
  // renderer even without a graphics device.
  const Case cases[] = {
      {{true, true, ""}, Drawing::renderer},
      {{false, true, ""}, Drawing::windowSurface},  // a virtual display without a GPU
      {{true, false, ""}, Drawing::windowSurface},
      {{false, false, "software"}, Drawing::windowSurface},
      {{true, true, "software"}, Drawing::windowSurface},
      {{false, true, "opengl"}, Drawing::renderer},  // asked for by name
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseDrawing(c.facts), c.expected)
        << c.facts.graphicsDevice << c.facts.acceleratedRenderer << c.facts.requestedDriver;
}

}  // namespace
}  // namespace zorv::sdl
