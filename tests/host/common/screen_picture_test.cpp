/*
 * Checks how a ScreenState becomes an RGB image, in two ways. renderScreen converts the whole
 * screen each time, and the first tests compare its pixels with known shades and glyphs.
 * ScreenPicture keeps its image between calls, and update returns the rectangle that changed. The
 * later tests apply the same screen and cursor flag to both, so the full conversion serves as the
 * reference for the kept one.
 */
#include "host/common/screen_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/font.h"

namespace zorv {
namespace {

// The image is stored row by row from the top left, so (5, 2) in a 320 wide image is entry 645.
// The position must lie inside the image, as nothing here checks it.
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
    // Colours 1 to 3 go to the columns of the same number, and column 0 stays untouched to show
    // the background as colour 0.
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

// The screen keeps colour numbers, not shades. The pixel is written once as colour 3 and changes
// from light grey to brown by the palette alone.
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
  // Of the colour numbers used here 1 shows white, while 2 shows black like the background.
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
  // Rows and columns count from 1 and a cell is 8 by 8 pixels, so row 3, column 10 starts at x =
  // 72, y = 16.
  screen->moveTextCursor(3, 10);
  screen->writeText("A");
  ScreenImage image;
  renderScreen(*screen, false, image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 200);
  const int left = 9 * 8;
  const int top = 2 * 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The highest bit of a glyph row is its leftmost pixel: at x = 0 the mask is 0x80, at x = 7
      // it is 0x01.
      const bool set = (glyphRow('A', y) & (0x80 >> x)) != 0;
      EXPECT_EQ(at(image, left + x, top + y), set ? 0x00AA00u : 0x000000u) << x << "," << y;
    }
}

// No text or graphics screen is entered first. The start screen writes in light grey, whereas text
// after enterTextScreen is green.
TEST(ScreenImage, StartScreenIsLightGreyOnBlack) {
  auto screen = std::make_unique<ScreenState>(ScreenMode::colourGraphics);
  screen->writeText("\xdb");  // full block shows the foreground
  ScreenImage image;
  renderScreen(*screen, false, image);
  EXPECT_EQ(at(image, 0, 0), 0xAAAAAAu);
  EXPECT_EQ(at(image, 8, 0), 0x000000u);
}

TEST(ScreenImage, TextCursorShapes) {
  struct Case {
    TextCursorShape shape;
    bool show;
    // Rows from this one down to 7 are lit. Since rows end at 7, the value 8 lights none.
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
    // The last cell starts at x = 79 * 8 = 632 and y = 24 * 8 = 192, so a mark drawn one cell too
    // far would leave the image.
    screen->moveTextCursor(25, 80);
    screen->setCursorShape(c.shape);
    ScreenImage image;
    renderScreen(*screen, c.show, image);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(at(image, 632 + x, 192 + y), y >= c.firstLitRow ? 0x00AA00u : 0x000000u) << x << "," << y;
    // This pixel touches the cell on its left, in a row that both visible shapes light, so a mark
    // that is too wide shows here.
    EXPECT_EQ(at(image, 631, 199), 0x000000u);
  }
}

TEST(ScreenImage, GraphicsScreensShowNoCursorMark) {
  auto screen = std::make_unique<ScreenState>(ScreenMode::highResolutionGraphics);
  screen->enterGraphicsScreen(0);
  ScreenImage image;
  // The cursor is asked for, yet a graphics screen must stay black throughout.
  renderScreen(*screen, true, image);
  for (std::uint32_t rgb : image.rgb) ASSERT_EQ(rgb, 0x000000u);
}

// ---- the picture kept from frame to frame ----

// The smallest rectangle holding every pixel where two images of one size differ.
ImageRect differences(const ScreenImage& before, const ScreenImage& after) {
  // Images of different sizes have no pixels to compare, so the whole new image counts as changed.
  if (before.width != after.width || before.height != after.height) return {0, 0, after.width, after.height};
  // The bounds start inside out, so the first differing pixel sets all four. A right edge still at
  // -1 means that nothing differed.
  int left = after.width, right = -1, top = after.height, bottom = -1;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x)
      if (at(before, x, y) != at(after, x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  // Both edges are inclusive, hence the 1 added: a single pixel at (10, 20) gives {10, 20, 1, 1}.
  return {left, top, right - left + 1, bottom - top + 1};
}

// One change to the screen and the cursor state of the frame that follows it. The text names the
// step in a failure message.
struct Step {
  const char* what;
  std::function<void(ScreenState&)> apply;
  bool showCursor;
};

// After each step the kept picture equals a full conversion, and the rectangle it reports is
// exactly where the colours changed (all of it after a change of mode).
void checkSteps(ScreenMode graphicsMode, const std::vector<Step>& steps) {
  auto screen = std::make_unique<ScreenState>(graphicsMode);
  ScreenPicture picture;
  ScreenImage previous;
  // Nothing has been converted before the first update, so it reports the full 640 by 200 text
  // screen, whichever graphics mode was given.
  EXPECT_EQ(picture.update(*screen, true), (ImageRect{0, 0, 640, 200}));
  renderScreen(*screen, true, previous);
  for (const Step& step : steps) {
    // The mode is read before the step runs, since the step itself may switch the screen.
    const ScreenMode modeBefore = screen->mode();
    step.apply(*screen);
    ScreenImage expected;
    renderScreen(*screen, step.showCursor, expected);
    const ImageRect changed = picture.update(*screen, step.showCursor);
    ASSERT_EQ(picture.image().width, expected.width) << step.what;
    ASSERT_TRUE(picture.image().rgb == expected.rgb) << step.what;
    // A change of mode must report the full image even if both pictures are black, because the
    // size or the meaning of the pixels may be new.
    if (screen->mode() != modeBefore)
      EXPECT_EQ(changed, (ImageRect{0, 0, expected.width, 200})) << step.what;
    else
      EXPECT_EQ(changed, differences(previous, expected)) << step.what;
    // The next step is measured against this frame, not against the first one.
    previous = expected;
  }
}

// For steps where at most the cursor changes. With the same cursor state as before, the expected
// rectangle is empty.
void nothing(ScreenState&) {}

// The steps build on each other, so their order matters. When the underline returns after the
// hidden shape, the cursor is at row 3, column 3 on a blank cell, and the rectangle is {16, 22, 8,
// 2}: eight columns and pixel rows 22 and 23.
TEST(ScreenPicture, TextScreenAndItsCursor) {
  checkSteps(ScreenMode::colourGraphics,
             {
                 {"unchanged", nothing, true},
                 {"cursor blinks off", nothing, false},
                 {"cursor blinks on", nothing, true},
                 {"text written", [](ScreenState& s) { s.writeText("AB"); }, true},
                 {"same text over it",
                  [](ScreenState& s) {
                    // Going back to the start and writing the same letters leaves the cells and
                    // the cursor as they were, so writes took place but no colour differs.
                    s.moveTextCursor(1, 1);
                    s.writeText("AB");
                  },
                  true},
                 {"cursor moved only", [](ScreenState& s) { s.moveTextCursor(20, 40); }, true},
                 {"cursor moved while off", [](ScreenState& s) { s.moveTextCursor(3, 3); }, false},
                 {"shape half block", [](ScreenState& s) { s.setCursorShape(TextCursorShape::halfBlock); }, true},
                 {"shape hidden", [](ScreenState& s) { s.setCursorShape(TextCursorShape::hidden); }, true},
                 {"shape underline", [](ScreenState& s) { s.setCursorShape(TextCursorShape::underline); }, true},
                 {"scrolled",
                  [](ScreenState& s) {
                    // Thirty lines are more than the 25 rows, so the text scrolls and earlier rows
                    // move.
                    for (int i = 0; i < 30; ++i) s.writeLine("LINE");
                  },
                  true},
                 {"cleared", [](ScreenState& s) { s.writeText("\x0C"); }, true},
                 {"bottom row",
                  [](ScreenState& s) {
                    // The last cell is the edge case for both the row and the column.
                    s.moveTextCursor(25, 80);
                    s.writeText("Z");
                  },
                  true},
                 {"graphics screen", [](ScreenState& s) { s.enterGraphicsScreen(1); }, true},
                 {"text screen again", [](ScreenState& s) { s.enterTextScreen(); }, true},
             });
}

TEST(ScreenPicture, GraphicsScreens) {
  for (ScreenMode mode : {ScreenMode::colourGraphics, ScreenMode::highResolutionGraphics}) {
    checkSteps(mode, {
                         {"graphics screen", [](ScreenState& s) { s.enterGraphicsScreen(1); }, true},
                         {"a pixel", [](ScreenState& s) { s.setPixel(10, 20, 1); }, true},
                         {"the same pixel again", [](ScreenState& s) { s.setPixel(10, 20, 1); }, true},
                         {"set and put back",
                          [](ScreenState& s) {
                            // The pixel was written twice but ends in its old colour. The
                            // rectangle follows the colours shown, so it must be empty.
                            s.setPixel(30, 40, 1);
                            s.setPixel(30, 40, 0);
                          },
                          true},
                         {"off the screen", [](ScreenState& s) { s.setPixel(-1, 500, 1); }, true},
                         {"a line", [](ScreenState& s) { s.drawLine(5, 190, 300, 3, 3); }, true},
                         {"a clamped line", [](ScreenState& s) { s.drawLine(-50, -50, 2000, 60, 1); }, true},
                         {"text",
                          [](ScreenState& s) {
                            // Text on a graphics screen is drawn in the bottom character row,
                            // pixel rows 192 to 199.
                            s.moveTextCursor(25, 1);
                            s.writeText("X=12");
                          },
                          true},
                         {"colour set 0",
                          [](ScreenState& s) {
                            // The palette is chosen only on the four-colour screen. In high
                            // resolution the step does nothing and must report nothing.
                            if (s.mode() == ScreenMode::colourGraphics) s.selectPalette(0);
                          },
                          true},
                         {"colour set 0 again",
                          [](ScreenState& s) {
                            // Choosing the palette already in use changes no shade, so the
                            // rectangle must be empty.
                            if (s.mode() == ScreenMode::colourGraphics) s.selectPalette(0);
                          },
                          true},
                         {"scrolled",
                          [](ScreenState& s) {
                            // The text step left the cursor on row 25, so these lines push the
                            // drawing upwards.
                            for (int i = 0; i < 3; ++i) s.writeLine("A");
                          },
                          true},
                         {"cleared", [](ScreenState& s) { s.clearScreen(); }, true},
                     });
  }
}

TEST(ScreenPicture, ManyWritesBetweenFrames) {
  // A long run of mixed writes with a frame now and then: no write goes unseen.
  auto screen = std::make_unique<ScreenState>(ScreenMode::colourGraphics);
  screen->enterGraphicsScreen(1);
  ScreenPicture picture;
  // A fixed seed repeats the same run of numbers, so a failure can be reproduced.
  std::uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    // The lowest bits of such a generator repeat after a few steps, so they are shifted out before
    // the remainder is taken. The result lies from 0 to range - 1.
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  for (int frame = 0; frame < 300; ++frame) {
    // Zero to five writes come before each frame, so some updates find nothing new and others
    // several kinds of change at once.
    for (int write = next(6); write > 0; --write) {
      switch (next(4)) {
        // The range reaches from -10 to 329 across and -10 to 209 down, so some pixels fall
        // outside the 320 by 200 screen on each side.
        case 0: screen->setPixel(next(340) - 10, next(220) - 10, next(4)); break;
        case 1: screen->drawLine(next(320), next(200), next(320), next(200), next(4)); break;
        case 2: screen->writeText(std::string(1, static_cast<char>('A' + next(26)))); break;
        default:
          // A palette change recolours the whole screen and could cover up a missed write, so it
          // comes in only about one in ten of these cases.
          if (next(10) == 0) screen->selectPalette(next(2));
          break;
      }
    }
    // The returned rectangle is not checked here. Only the kept image counts, and a write missed
    // in one frame would remain visible as a difference.
    picture.update(*screen, true);
    ScreenImage expected;
    renderScreen(*screen, true, expected);
    ASSERT_TRUE(picture.image().rgb == expected.rgb) << "frame " << frame;
  }
}

// An unchanged screen gives an empty rectangle on the second update. After forget the same screen
// is reported whole again, which a caller needs once its own copy of the picture is gone.
TEST(ScreenPicture, ForgetConvertsEverythingAgain) {
  auto screen = std::make_unique<ScreenState>(ScreenMode::highResolutionGraphics);
  screen->enterGraphicsScreen(0);
  ScreenPicture picture;
  picture.update(*screen, false);
  EXPECT_TRUE(picture.update(*screen, false).empty());
  picture.forget();
  EXPECT_EQ(picture.update(*screen, false), (ImageRect{0, 0, 640, 200}));
}

}  // namespace
}  // namespace zorv
