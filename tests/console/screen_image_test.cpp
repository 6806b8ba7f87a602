/*
 * Renders small ScreenState scenes into a ScreenImage and compares single RGB values. A test
 * prepares the screen first and then calls renderScreen, which sets the image's size and pixels
 * from the state at that moment, so later changes need another call. The second argument says
 * whether the text cursor may be shown.
 */
#include "console/screen_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "console/font.h"

namespace zorv {
namespace {

// Pixels are stored row by row from the top left.
std::uint32_t at(const ScreenImage& image, int x, int y) {
  return image.rgb[static_cast<std::size_t>(y * image.width + x)];
}

TEST(ScreenImage, ColourSetsGiveTheirShades) {
  struct Case {
    int colourSet;
    std::uint32_t shades[4];
  };
  const Case cases[] = {
      {0, {0x000000, 0x00AA00, 0xAA0000, 0xAA5500}},
      {1, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
  };
  for (const Case& c : cases) {
    auto screen = std::make_unique<ScreenState>(ScreenMode::colourGraphics);
    screen->enterGraphicsScreen(c.colourSet);
    // Each colour goes to the column of its own number, so x doubles as the index into shades;
    // column 0 stays background.
    for (int colour = 1; colour <= 3; ++colour) screen->setPixel(colour, 0, colour);
    ScreenImage image;
    renderScreen(*screen, true, image);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    ASSERT_EQ(image.rgb.size(), 320u * 200u);
    for (int colour = 0; colour <= 3; ++colour) EXPECT_EQ(at(image, colour, 0), c.shades[colour]);
    EXPECT_EQ(at(image, 319, 199), 0x000000u);
  }
}

// The screen stores palette values, not RGB: value 3 renders grey, then brown after the palette
// change, without being drawn again.
TEST(ScreenImage, PaletteChangeRecoloursWhatIsThere) {
  auto screen = std::make_unique<ScreenState>(ScreenMode::colourGraphics);
  screen->enterGraphicsScreen(1);
  screen->setPixel(5, 5, 3);
  ScreenImage image;
  renderScreen(*screen, false, image);
  EXPECT_EQ(at(image, 5, 5), 0xAAAAAAu);
  screen->selectPalette(0);
  renderScreen(*screen, false, image);
  EXPECT_EQ(at(image, 5, 5), 0xAA5500u);
}

TEST(ScreenImage, HighResolutionIsBlackAndWhite) {
  auto screen = std::make_unique<ScreenState>(ScreenMode::highResolutionGraphics);
  screen->enterGraphicsScreen(0);
  screen->setPixel(639, 199, 1);
  // Only the low bit of a colour counts here, so 2 stores 0 and stays black.
  screen->setPixel(0, 0, 2);
  ScreenImage image;
  renderScreen(*screen, false, image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(at(image, 639, 199), 0xFFFFFFu);
  EXPECT_EQ(at(image, 0, 0), 0x000000u);
}

TEST(ScreenImage, TextCellsShowGlyphsInTheirColours) {
  auto screen = std::make_unique<ScreenState>(ScreenMode::colourGraphics);
  screen->enterTextScreen();
  screen->moveTextCursor(3, 10);
  screen->writeText("A");
  ScreenImage image;
  renderScreen(*screen, false, image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 200);
  // Row 3 and column 10 count from 1 and cells are 8 pixels square, so left is 72 and top 16.
  const int left = 9 * 8;
  const int top = 2 * 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The highest bit of a glyph row is its leftmost pixel.
      const bool set = (glyphRow('A', y) & (0x80 >> x)) != 0;
      EXPECT_EQ(at(image, left + x, top + y), set ? 0x00AA00u : 0x000000u) << x << "," << y;
    }
}

TEST(ScreenImage, StartScreenIsLightGreyOnBlack) {
  auto screen = std::make_unique<ScreenState>(ScreenMode::colourGraphics);
  screen->writeText("\xdb");  // full block shows the foreground
  ScreenImage image;
  renderScreen(*screen, false, image);
  EXPECT_EQ(at(image, 0, 0), 0xAAAAAAu);
  EXPECT_EQ(at(image, 8, 0), 0x000000u);
}

// The cursor sits in the last cell, whose top left pixel is (632, 192), and is lit from its first
// row down to row 7: two rows for the underline, four for the half block.
TEST(ScreenImage, TextCursorShapes) {
  struct Case {
    TextCursorShape shape;
    bool show;
    int firstLitRow;  // 8 for none
  };
  const Case cases[] = {
      {TextCursorShape::underline, true, 6},
      {TextCursorShape::halfBlock, true, 4},
      {TextCursorShape::hidden, true, 8},
      {TextCursorShape::underline, false, 8},
  };
  for (const Case& c : cases) {
    auto screen = std::make_unique<ScreenState>(ScreenMode::colourGraphics);
    screen->enterTextScreen();
    screen->moveTextCursor(25, 80);
    screen->setCursorShape(c.shape);
    ScreenImage image;
    renderScreen(*screen, c.show, image);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(at(image, 632 + x, 192 + y), y >= c.firstLitRow ? 0x00AA00u : 0x000000u) << x << "," << y;
    // The mark must not spill into the cell to the left.
    EXPECT_EQ(at(image, 631, 199), 0x000000u);
  }
}

TEST(ScreenImage, GraphicsScreensShowNoCursorMark) {
  auto screen = std::make_unique<ScreenState>(ScreenMode::highResolutionGraphics);
  screen->enterGraphicsScreen(0);
  ScreenImage image;
  renderScreen(*screen, true, image);
  for (std::uint32_t rgb : image.rgb) ASSERT_EQ(rgb, 0x000000u);
}

}  // namespace
}  // namespace zorv
