/*
 * Exercises ScreenState through its public calls: mode changes, pixels, lines, text, and the row
 * stamps that tell which rows were written. A screen starts in text mode, where graphics calls
 * raise a FatalError, so the builders enter a mode before a test draws. Pixel results are read
 * back as sets of points or whole pictures, text through cellAt. Two positions live on between
 * calls: the text cursor, counted from 1, and the last point, in pixels from 0, from which
 * drawLineFromLast starts.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/errors.h"
#include "console/font.h"

namespace zorv {
namespace {

using Point = std::pair<int, int>;

// Callers that only look at stored pixel values can leave the colour set alone, since it does not
// change them.
std::unique_ptr<ScreenState> colourScreen(int colourSet = 1) {
  auto screen = std::make_unique<ScreenState>(ScreenMode::colourGraphics);
  screen->enterGraphicsScreen(colourSet);
  return screen;
}

std::unique_ptr<ScreenState> hiResScreen() {
  auto screen = std::make_unique<ScreenState>(ScreenMode::highResolutionGraphics);
  screen->enterGraphicsScreen(0);
  return screen;
}

std::unique_ptr<ScreenState> textScreen() {
  auto screen = std::make_unique<ScreenState>(ScreenMode::colourGraphics);
  screen->enterTextScreen();
  return screen;
}

// Reads up to the screen's own width, so both graphics widths work; in text mode the width is 0
// and the set comes out empty.
std::set<Point> litPixels(const ScreenState& screen) {
  std::set<Point> lit;
  for (int y = 0; y < ScreenState::height; ++y)
    for (int x = 0; x < screen.width(); ++x)
      if (screen.pixelAt(x, y) != 0) lit.insert({x, y});
  return lit;
}

// The pixels of a straight run from a to b, both ends included (horizontal, vertical or single).
std::set<Point> run(Point a, Point b) {
  // The min and max let the ends come in either order. Ends that differ in both coordinates would
  // fill the whole rectangle between them, not a slanted line.
  std::set<Point> points;
  for (int x = std::min(a.first, b.first); x <= std::max(a.first, b.first); ++x)
    for (int y = std::min(a.second, b.second); y <= std::max(a.second, b.second); ++y) points.insert({x, y});
  return points;
}

// A call that throws nothing is reported as a failure, and a FatalError with another code fails
// the comparison. Other exception types are not caught here and leave the helper.
void expectIllegalFunctionCall(const std::function<void()>& call) {
  try {
    call();
    ADD_FAILURE() << "no error";
  } catch (const FatalError& error) { EXPECT_EQ(error.code, ErrorCode::illegalFunctionCall); }
}

// A picture of every pixel, to compare screens before and after.
std::vector<std::uint8_t> picture(const ScreenState& screen) {
  std::vector<std::uint8_t> all;
  for (int y = 0; y < ScreenState::height; ++y)
    for (int x = 0; x < screen.width(); ++x) all.push_back(screen.pixelAt(x, y));
  return all;
}

TEST(ScreenModes, StartsInTextModeClearedInGreyOnBlack) {
  ScreenState screen(ScreenMode::colourGraphics);
  EXPECT_EQ(screen.mode(), ScreenMode::textMode);
  EXPECT_EQ(screen.columns(), 80);
  EXPECT_EQ(screen.width(), 0);
  EXPECT_EQ(screen.textRow(), 1);
  EXPECT_EQ(screen.textColumn(), 1);
  EXPECT_EQ(screen.cellAt(1, 1).character, ' ');
  EXPECT_EQ(screen.cellAt(25, 80).attribute, 0x07);
}

// The screen is first moved away from its start state in mode, cursor position and cursor shape,
// so that the values checked afterwards must come from enterTextScreen. Attribute 0x02 holds
// background 0 in its upper bits and foreground 2 in its lower ones.
TEST(ScreenModes, EnterTextScreenSetsGreenOnBlackAndClears) {
  ScreenState screen(ScreenMode::highResolutionGraphics);
  screen.enterGraphicsScreen(0);
  screen.setPixel(5, 5, 1);
  screen.moveTextCursor(24, 30);
  screen.setCursorShape(TextCursorShape::halfBlock);
  screen.enterTextScreen();
  EXPECT_EQ(screen.mode(), ScreenMode::textMode);
  EXPECT_EQ(screen.columns(), 80);
  EXPECT_EQ(screen.textForeground(), 2);
  EXPECT_EQ(screen.textBackground(), 0);
  EXPECT_EQ(screen.textRow(), 1);
  EXPECT_EQ(screen.textColumn(), 1);
  EXPECT_EQ(screen.cursorShape(), TextCursorShape::underline);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(screen.cellAt(row, column).character, ' ');
      EXPECT_EQ(screen.cellAt(row, column).attribute, 0x02);
    }
}

// The mode given at construction decides which graphics screen is entered. The last point starts
// at the centre, half the width and row 100, and the text cursor goes back from column 4 to column
// 1.
TEST(ScreenModes, EnterGraphicsScreenPerBuild) {
  struct Case {
    ScreenMode mode;
    int width;
    int columns;
    int centreX;
  };
  for (const Case& c :
       {Case{ScreenMode::colourGraphics, 320, 40, 160}, Case{ScreenMode::highResolutionGraphics, 640, 80, 320}}) {
    auto screen = std::make_unique<ScreenState>(c.mode);
    screen->writeText("abc");
    screen->enterGraphicsScreen(0);
    EXPECT_EQ(screen->mode(), c.mode);
    EXPECT_EQ(screen->width(), c.width);
    EXPECT_EQ(screen->columns(), c.columns);
    EXPECT_EQ(screen->lastPointX(), c.centreX);
    EXPECT_EQ(screen->lastPointY(), 100);
    EXPECT_EQ(screen->textRow(), 1);
    EXPECT_EQ(screen->textColumn(), 1);
    EXPECT_TRUE(litPixels(*screen).empty());
  }
}

TEST(ScreenModes, EnterGraphicsScreenSelectsTheColourSet) {
  auto screen = colourScreen(0);
  EXPECT_EQ(screen->colourSet(), 0);
  screen->enterGraphicsScreen(1);
  EXPECT_EQ(screen->colourSet(), 1);
  screen->selectPalette(0);
  EXPECT_EQ(screen->colourSet(), 0);
}

TEST(ScreenModes, SelectPaletteKeepsPixelValues) {
  auto screen = colourScreen(1);
  screen->setPixel(3, 4, 2);
  screen->selectPalette(0);
  EXPECT_EQ(screen->readPixel(3, 4), 2);
}

TEST(ScreenModes, ClearScreenResetsPixelsCursorAndLastPoint) {
  auto screen = colourScreen(0);
  // Leaves the last point at (319, 199), so that the relative line below can tell whether the
  // clear moved it.
  screen->drawLine(0, 0, 319, 199, 1);
  screen->moveTextCursor(24, 10);
  screen->clearScreen();
  EXPECT_TRUE(litPixels(*screen).empty());
  EXPECT_EQ(screen->textRow(), 1);
  EXPECT_EQ(screen->textColumn(), 1);
  EXPECT_EQ(screen->colourSet(), 0);
  EXPECT_EQ(screen->mode(), ScreenMode::colourGraphics);
  // A relative line after a clear starts at the centre.
  screen->drawLineFromLast(10, 10, 3);
  EXPECT_EQ(screen->readPixel(160, 100), 3);
  EXPECT_EQ(screen->readPixel(10, 10), 3);
  EXPECT_EQ(screen->lastPointX(), 10);
  EXPECT_EQ(screen->lastPointY(), 10);
}

TEST(ScreenPixels, SetPixelMovesLastPointEvenOffScreen) {
  auto screen = colourScreen();
  screen->setPixel(400, 50, 1);
  EXPECT_TRUE(litPixels(*screen).empty());
  EXPECT_EQ(screen->readPixel(400, 50), -1);
  EXPECT_EQ(screen->lastPointX(), 400);
  EXPECT_EQ(screen->lastPointY(), 50);
  // The start (400, 50) is pulled to the edge only for drawing, so the line covers the full row
  // from 319 to 0.
  screen->drawLineFromLast(0, 50, 1);
  EXPECT_EQ(litPixels(*screen), run({0, 50}, {319, 50}));
}

TEST(ScreenPixels, ReadPixelOffScreenAndLeavesLastPoint) {
  auto screen = colourScreen();
  screen->setPixel(7, 8, 1);
  for (const Point& p : {Point{-1, 0}, Point{0, -1}, Point{320, 0}, Point{0, 200}, Point{-32768, 32767}}) {
    EXPECT_EQ(screen->readPixel(p.first, p.second), -1);
  }
  // Pixel (319, 199) is the last one inside, and its 0 tells a blank pixel from the -1 of a point
  // outside.
  EXPECT_EQ(screen->readPixel(319, 199), 0);
  EXPECT_EQ(screen->lastPointX(), 7);
  EXPECT_EQ(screen->lastPointY(), 8);
}

TEST(ScreenPixels, StoredColourValues) {
  struct Case {
    ScreenMode mode;
    int colour;
    int stored;
  };
  // Only the low bits are stored: two on the colour screen, where -1 gives 3, 5 gives 1 and 6
  // gives 2; one in high resolution, where 2 and 4 give 0 and -1 gives 1.
  const Case cases[] = {
      {ScreenMode::colourGraphics, 0, 0},          {ScreenMode::colourGraphics, 1, 1},
      {ScreenMode::colourGraphics, 2, 2},          {ScreenMode::colourGraphics, 3, 3},
      {ScreenMode::colourGraphics, -1, 3},         {ScreenMode::colourGraphics, 5, 1},
      {ScreenMode::colourGraphics, 6, 2},          {ScreenMode::colourGraphics, -2, 2},
      {ScreenMode::highResolutionGraphics, 0, 0},  {ScreenMode::highResolutionGraphics, 1, 1},
      {ScreenMode::highResolutionGraphics, 2, 0},  {ScreenMode::highResolutionGraphics, 3, 1},
      {ScreenMode::highResolutionGraphics, -1, 1}, {ScreenMode::highResolutionGraphics, 4, 0},
  };
  for (const Case& c : cases) {
    auto screen = std::make_unique<ScreenState>(c.mode);
    screen->enterGraphicsScreen(1);
    // The pixel is lit first, so a colour that stores 0 must really overwrite it; on a blank
    // screen a skipped write would look the same.
    screen->setPixel(10, 10, 1);
    screen->setPixel(10, 10, c.colour);
    EXPECT_EQ(screen->readPixel(10, 10), c.stored) << "colour " << c.colour;
    screen->drawLine(20, 20, 20, 20, c.colour);
    EXPECT_EQ(screen->readPixel(20, 20), c.stored) << "line colour " << c.colour;
  }
}

TEST(ScreenPixels, TextModeRejectsGraphicsOperations) {
  auto screen = textScreen();
  expectIllegalFunctionCall([&] { screen->setPixel(0, 0, 1); });
  // In text mode reading raises an error, unlike a point off a graphics screen, which returns -1.
  expectIllegalFunctionCall([&] { (void)screen->readPixel(0, 0); });
  expectIllegalFunctionCall([&] { screen->drawLine(0, 0, 1, 1, 1); });
  expectIllegalFunctionCall([&] { screen->drawLineFromLast(1, 1, 1); });
  expectIllegalFunctionCall([&] { screen->selectPalette(0); });
}

TEST(ScreenPixels, HighResolutionRejectsSelectPalette) {
  auto screen = hiResScreen();
  expectIllegalFunctionCall([&] { screen->selectPalette(1); });
}

// Row 25 is the last legal one, and the last column follows the mode: 40 on the colour screen, 80
// in high resolution and text. The smallest int is written as a subtraction because 2147483648
// itself does not fit an int.
TEST(ScreenCursor, MoveTextCursorBounds) {
  struct Case {
    ScreenMode mode;
    bool text;
    int row;
    int column;
    bool legal;
  };
  const Case cases[] = {
      {ScreenMode::colourGraphics, false, 24, 1, true},
      {ScreenMode::colourGraphics, false, 25, 40, true},
      {ScreenMode::colourGraphics, false, 24, 41, false},
      {ScreenMode::colourGraphics, false, 26, 1, false},
      {ScreenMode::colourGraphics, false, 0, 1, false},
      {ScreenMode::colourGraphics, false, 1, 0, false},
      {ScreenMode::highResolutionGraphics, false, 24, 80, true},
      {ScreenMode::highResolutionGraphics, false, 24, 81, false},
      {ScreenMode::highResolutionGraphics, false, 26, 1, false},
      {ScreenMode::colourGraphics, true, 25, 80, true},
      {ScreenMode::colourGraphics, true, 26, 1, false},
      {ScreenMode::colourGraphics, true, 1, 81, false},
      {ScreenMode::colourGraphics, true, -2147483647 - 1, 2147483647, false},
  };
  for (const Case& c : cases) {
    auto screen = std::make_unique<ScreenState>(c.mode);
    if (c.text)
      screen->enterTextScreen();
    else
      screen->enterGraphicsScreen(1);
    if (c.legal) {
      screen->moveTextCursor(c.row, c.column);
      EXPECT_EQ(screen->textRow(), c.row);
      EXPECT_EQ(screen->textColumn(), c.column);
    } else {
      expectIllegalFunctionCall([&] { screen->moveTextCursor(c.row, c.column); });
    }
  }
}

struct ClampCase {
  int x1, y1, x2, y2;
  Point from, to;  // the straight run expected on the screen
};

// Pulling each coordinate into range by itself is not the same as cutting the line at the edge:
// the line from (-100, -100) to (-10, 300) lies wholly outside, yet shows as the whole left column
// from (0, 0) to (0, 199).
TEST(ScreenLines, ClampingEachCoordinateOnItsOwn) {
  const ClampCase cases[] = {
      {-50, 100, 50, 100, {0, 100}, {50, 100}},          {-100, -100, -10, 300, {0, 0}, {0, 199}},
      {400, 300, 400, 300, {319, 199}, {319, 199}},      {-32768, -32768, 32767, -5, {0, 0}, {319, 0}},
      {500, -32768, 32767, 32767, {319, 0}, {319, 199}},
  };
  for (const ClampCase& c : cases) {
    auto screen = colourScreen();
    screen->drawLine(c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ(litPixels(*screen), run(c.from, c.to)) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // The last point keeps the end as given, so a following relative line is clamped from the
    // original value.
    EXPECT_EQ(screen->lastPointX(), c.x2);
    EXPECT_EQ(screen->lastPointY(), c.y2);
  }
}

// For (0, 0) to (2, 1) the major length is 2 and the minor 1; pixel k moves floor((1 + k) / 2)
// along y, giving 0, 1, 1. Drawn backwards, the same steps count from (2, 1), so the middle pixel
// is (1, 0) instead of (1, 1).
TEST(ScreenLines, PixelSetDependsOnDirection) {
  struct Case {
    Point from, to;
    std::set<Point> pixels;
  };
  const Case cases[] = {
      {{0, 0}, {2, 1}, {{0, 0}, {1, 1}, {2, 1}}},
      {{2, 1}, {0, 0}, {{2, 1}, {1, 0}, {0, 0}}},
      {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {{4, 1}, {0, 0}, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
      // Equal differences step along y with a diagonal every pixel.
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      // Steep lines: y is the major axis.
      {{0, 0}, {1, 2}, {{0, 0}, {1, 1}, {1, 2}}},
      {{1, 2}, {0, 0}, {{1, 2}, {0, 1}, {0, 0}}},
      {{5, 5}, {5, 5}, {{5, 5}}},
  };
  for (const Case& c : cases) {
    auto screen = hiResScreen();
    screen->drawLine(c.from.first, c.from.second, c.to.first, c.to.second, 1);
    EXPECT_EQ(litPixels(*screen), c.pixels)
        << c.from.first << "," << c.from.second << " -> " << c.to.first << "," << c.to.second;
  }
}

TEST(ScreenLines, EveryPixelFollowsTheFormula) {
  // Pixel k lies floor((floor(M/2) + k*m) / M) minor steps from the start.
  const int x0 = 30, y0 = 150, x1 = 300, y1 = 7;
  auto screen = colourScreen();
  screen->drawLine(x0, y0, x1, y1, 2);
  const int major = x0 < x1 ? x1 - x0 : x0 - x1;
  const int minor = y0 < y1 ? y1 - y0 : y0 - y1;
  std::set<Point> expected;
  // Here x grows and y falls, hence the plus and the minus. M is 270 and m is 143: pixel 0 moves
  // 135 / 270 = 0, pixel 1 moves 278 / 270 = 1 to y 149, and pixel 270 moves 38745 / 270 = 143 to
  // y 7.
  for (int k = 0; k <= major; ++k) expected.insert({x0 + k, y0 - (major / 2 + k * minor) / major});
  EXPECT_EQ(litPixels(*screen), expected);
}

TEST(ScreenLines, LineReplacesOldValuesAndKeepsOthers) {
  auto screen = colourScreen();
  screen->drawLine(0, 10, 100, 10, 3);
  // Colour 0 draws like any other, so it erases the pixel where the lines cross.
  screen->drawLine(50, 0, 50, 20, 0);
  EXPECT_EQ(screen->readPixel(50, 10), 0);
  EXPECT_EQ(screen->readPixel(49, 10), 3);
  EXPECT_EQ(screen->readPixel(51, 10), 3);
}

TEST(ScreenText, TextModeCellsTakeTheCurrentColours) {
  auto screen = textScreen();
  screen->writeText("Hi");
  EXPECT_EQ(screen->cellAt(1, 1).character, 'H');
  EXPECT_EQ(screen->cellAt(1, 2).character, 'i');
  EXPECT_EQ(screen->cellAt(1, 1).attribute, 0x02);
  EXPECT_EQ(screen->textColumn(), 3);
  // writeText leaves the cursor just after the text; writeLine goes on to the start of the next
  // row.
  screen->writeLine("!");
  EXPECT_EQ(screen->textRow(), 2);
  EXPECT_EQ(screen->textColumn(), 1);
}

TEST(ScreenText, GraphicsGlyphReplacesTheWholeCell) {
  struct Case {
    ScreenMode mode;
    std::uint8_t ink;
  };
  for (const Case& c : {Case{ScreenMode::colourGraphics, 3}, Case{ScreenMode::highResolutionGraphics, 1}}) {
    auto screen = std::make_unique<ScreenState>(c.mode);
    screen->enterGraphicsScreen(0);
    screen->drawLine(0, 184, screen->width() - 1, 191, 2);  // a drawing under the text
    // Runs on into the second cell, x 8 to 15, which must survive when only the first cell is
    // replaced. In high resolution colour 2 stores 0, so neither line shows there.
    screen->drawLine(0, 190, 15, 190, 2);
    screen->moveTextCursor(24, 1);
    screen->writeText(std::string(1, '\x11'));
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit) {
        const bool set = (glyphRow(17, row) & (0x80 >> bit)) != 0;
        EXPECT_EQ(screen->readPixel(bit, 184 + row), set ? c.ink : 0);
      }
    EXPECT_EQ(screen->readPixel(8, 190), c.mode == ScreenMode::colourGraphics ? 2 : 0);
    // The character is kept in its cell in graphics mode as well, beside the pixels drawn for it.
    EXPECT_EQ(screen->cellAt(24, 1).character, 17);
    EXPECT_EQ(screen->textColumn(), 2);
  }
}

// Forty columns fill row 24 exactly: after 39 spaces the cursor waits in column 40 with the
// picture unchanged, while the fortieth scrolls at once, without waiting for a further character.
// Spaces light no pixels, so the picture differs only through the scroll.
TEST(ScreenText, ColourScreenScrollsAtTheEndOfRow24) {
  for (int count : {39, 40}) {
    auto screen = colourScreen();
    screen->drawLine(0, 8, 319, 8, 1);      // text row 2
    screen->drawLine(0, 199, 319, 199, 2);  // text row 25
    screen->moveTextCursor(24, 1);
    const auto before = picture(*screen);
    screen->writeText(std::string(static_cast<std::size_t>(count), ' '));
    EXPECT_EQ(screen->textRow(), 24);
    if (count == 39) {
      EXPECT_EQ(screen->textColumn(), 40);
      EXPECT_EQ(picture(*screen), before);
    } else {
      EXPECT_EQ(screen->textColumn(), 1);
      EXPECT_EQ(screen->readPixel(0, 0), 1);  // row 2 moved up by 8 pixel rows
      EXPECT_EQ(screen->readPixel(0, 8), 0);
      EXPECT_EQ(screen->readPixel(5, 199), 2);  // row 25 never scrolls
    }
  }
}

TEST(ScreenText, ScrolledTextMovesUpAndRow24IsBlank) {
  auto screen = colourScreen();
  screen->moveTextCursor(24, 1);
  screen->writeText("A");
  screen->moveTextCursor(24, 1);
  // B replaces A in the same cell, and the line end on row 24 scrolls, so B lands on row 23 and
  // the cursor stays on row 24.
  screen->writeLine("B");
  EXPECT_EQ(screen->textRow(), 24);
  EXPECT_EQ(screen->cellAt(23, 1).character, 'B');
  for (int y = 184; y < 192; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(screen->readPixel(x, y), 0);
  // The glyph of B is now on row 23.
  bool any = false;
  for (int y = 176; y < 184; ++y)
    for (int x = 0; x < 8; ++x) any = any || screen->readPixel(x, y) == 3;
  EXPECT_TRUE(any);
}

TEST(ScreenText, TextModeScrollsRows1To24AndRow25Stays) {
  auto screen = textScreen();
  screen->writeText("top");
  screen->moveTextCursor(2, 1);
  screen->writeText("second");
  screen->moveTextCursor(25, 1);
  screen->writeText("bottom");
  screen->moveTextCursor(24, 1);
  // This line end scrolls the upper 24 rows: row 1 is lost, row 2 takes its place, and row 24 is
  // filled with blanks in the current colours.
  screen->writeLine("status");
  EXPECT_EQ(screen->textRow(), 24);
  EXPECT_EQ(screen->textColumn(), 1);
  EXPECT_EQ(screen->cellAt(1, 1).character, 's');  // "second" moved up, "top" lost
  EXPECT_EQ(screen->cellAt(23, 1).character, 's');
  EXPECT_EQ(screen->cellAt(24, 1).character, ' ');
  EXPECT_EQ(screen->cellAt(24, 1).attribute, 0x02);
  EXPECT_EQ(screen->cellAt(25, 1).character, 'b');
}

// Filling row 25 sends the cursor to row 24, as there is no row 26, and leaves the text of row 25
// in place.
TEST(ScreenText, Row25LineEndScrollsTheUpperRows) {
  auto screen = textScreen();
  screen->moveTextCursor(25, 1);
  screen->writeText(std::string(80, 'x'));
  EXPECT_EQ(screen->textRow(), 24);
  EXPECT_EQ(screen->textColumn(), 1);
  EXPECT_EQ(screen->cellAt(25, 80).character, 'x');
  EXPECT_EQ(screen->cellAt(24, 1).character, ' ');
}

TEST(ScreenText, LongTextWrapsToTheNextRow) {
  auto screen = textScreen();
  // 80 characters fill row 1 and five go on row 2, so the cursor ends in column 6.
  screen->writeText(std::string(85, 'y'));
  EXPECT_EQ(screen->textRow(), 2);
  EXPECT_EQ(screen->textColumn(), 6);
  EXPECT_EQ(screen->cellAt(2, 5).character, 'y');
  EXPECT_EQ(screen->cellAt(2, 6).character, ' ');
}

// Codes 13 and 10 each go to the start of the next row, 28 and 29 move right and left, 12 clears,
// and 7 calls the bell without moving the cursor. The order of the writes matters, since each
// starts where the one before left the cursor.
TEST(ScreenText, ControlCodes) {
  auto screen = textScreen();
  int bells = 0;
  screen->setBell([&] { ++bells; });
  screen->writeText("ab\x07");
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(screen->textColumn(), 3);
  screen->writeText("\r");
  EXPECT_EQ(screen->textRow(), 2);
  EXPECT_EQ(screen->textColumn(), 1);
  screen->writeText("\n");
  EXPECT_EQ(screen->textRow(), 3);
  screen->writeText("\x1c\x1c");
  EXPECT_EQ(screen->textColumn(), 3);
  screen->writeText("\x1d");
  EXPECT_EQ(screen->textColumn(), 2);
  EXPECT_EQ(screen->cellAt(3, 1).character, ' ');  // cursor moves draw nothing
  // From column 2 of row 3 the first step reaches column 1 and the second wraps back to the last
  // column of row 2.
  screen->writeText("\x1d\x1d");
  EXPECT_EQ(screen->textRow(), 2);
  EXPECT_EQ(screen->textColumn(), 80);
  screen->writeText("\x0c");
  EXPECT_EQ(screen->textRow(), 1);
  EXPECT_EQ(screen->textColumn(), 1);
  EXPECT_EQ(screen->cellAt(1, 1).character, ' ');
  screen->writeText("\x1d");  // nowhere further left to go
  EXPECT_EQ(screen->textRow(), 1);
  EXPECT_EQ(screen->textColumn(), 1);
  // The explicit length keeps the final zero byte, at which a plain C string would end; it is
  // stored as a character like the others.
  screen->writeText(std::string("\x11\xd9\x00", 3));
  EXPECT_EQ(screen->cellAt(1, 1).character, 17);
  EXPECT_EQ(screen->cellAt(1, 2).character, 217);
  EXPECT_EQ(screen->cellAt(1, 3).character, 0);
}

TEST(ScreenText, BellWithoutCallbackIsHarmless) {
  auto screen = textScreen();
  screen->writeText("\a");
  EXPECT_EQ(screen->textColumn(), 1);
}

TEST(ScreenText, TextOperationsLeaveTheLastPoint) {
  auto screen = colourScreen();
  screen->setPixel(12, 34, 1);
  screen->moveTextCursor(24, 1);
  // At 40 columns this text wraps on row 24 and its line end scrolls again, so the last point is
  // tested against wrapping and scrolling both.
  screen->writeLine("status row text that is long enough to wrap past forty columns");
  EXPECT_EQ(screen->lastPointX(), 12);
  EXPECT_EQ(screen->lastPointY(), 34);
}

// The stamps of all rows, as a host reads them before it shows a frame.
std::vector<std::uint64_t> stamps(const ScreenState& screen) {
  std::vector<std::uint64_t> all;
  for (int y = 0; y < ScreenState::height; ++y) all.push_back(screen.rowStamp(y));
  return all;
}

// The rows whose stamp differs from the ones read before.
std::set<int> changedRows(const ScreenState& screen, const std::vector<std::uint64_t>& before) {
  std::set<int> rows;
  // The earlier reading must hold one stamp for each row, as stamps returns it, because it is
  // indexed by row.
  for (int y = 0; y < ScreenState::height; ++y)
    if (screen.rowStamp(y) != before[static_cast<std::size_t>(y)]) rows.insert(y);
  return rows;
}

std::set<int> rowsFrom(int first, int last) {
  std::set<int> rows;
  for (int y = first; y <= last; ++y) rows.insert(y);
  return rows;
}

TEST(ScreenChanges, RowsWrittenSinceTheLastReadingDiffer) {
  auto screen = colourScreen();
  std::vector<std::uint64_t> seen = stamps(*screen);
  screen->drawLine(10, 20, 200, 23, 1);
  screen->setPixel(5, 100, 2);
  EXPECT_EQ(changedRows(*screen, seen), (std::set<int>{20, 21, 22, 23, 100}));

  // Rows written again and again between two readings, as in a redraw, and rows written once.
  seen = stamps(*screen);
  const std::uint64_t count = screen->changeCount();
  screen->clearScreen();
  for (int i = 0; i < 50; ++i) screen->drawLine(0, i, 319, 199 - i, 3);
  EXPECT_EQ(changedRows(*screen, seen), rowsFrom(0, 199));
  EXPECT_GT(screen->changeCount(), count);
  seen = stamps(*screen);
  screen->drawLine(0, 7, 0, 9, 0);
  // The rows expected are the union of both lines. At x 0, rows 50 to 150 already hold 0, so a
  // stamp changes on a write even if the pixel value stays the same.
  screen->drawLine(0, 8, 0, 150, 0);
  EXPECT_EQ(changedRows(*screen, seen), rowsFrom(7, 150));

  // A row written after a reading differs from what that reading saw, even when the writes
  // before the reading had stamped it already.
  screen->setPixel(1, 50, 1);
  seen = stamps(*screen);
  screen->setPixel(2, 50, 1);
  EXPECT_EQ(changedRows(*screen, seen), std::set<int>{50});
  seen = stamps(*screen);
  screen->moveTextCursor(24, 1);
  // Text row 24 is pixel rows 184 to 191; the glyph stamps its own eight rows and no others.
  screen->writeText("A");
  EXPECT_EQ(changedRows(*screen, seen), rowsFrom(184, 191));
  // Reading alone must not change a stamp, or a host would redraw rows for nothing.
  seen = stamps(*screen);
  EXPECT_EQ(changedRows(*screen, seen), std::set<int>{});
}

TEST(ScreenRobustness, RandomOperationsStayInBounds) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> anyInt(-2147483647 - 1, 2147483647);
  std::uniform_int_distribution<int> smallInt(-700, 700);
  std::uniform_int_distribution<int> pick(0, 7);
  for (ScreenMode mode : {ScreenMode::colourGraphics, ScreenMode::highResolutionGraphics}) {
    auto screen = std::make_unique<ScreenState>(mode);
    screen->enterGraphicsScreen(anyInt(random));
    for (int i = 0; i < 3000; ++i) {
      // About a quarter of the coordinates span the whole int range, where the difference of two
      // can exceed an int; the rest stay near the screen, so that many operations really draw.
      auto coordinate = [&] { return pick(random) < 2 ? anyInt(random) : smallInt(random); };
      switch (pick(random)) {
        case 0: screen->setPixel(coordinate(), coordinate(), anyInt(random)); break;
        case 1: screen->drawLine(coordinate(), coordinate(), coordinate(), coordinate(), anyInt(random)); break;
        case 2: screen->drawLineFromLast(coordinate(), coordinate(), anyInt(random)); break;
        case 3: {
          const int value = screen->readPixel(coordinate(), coordinate());
          ASSERT_GE(value, -1);
          ASSERT_LE(value, 3);
          break;
        }
        case 4: {
          std::string text;
          const int length = pick(random) * 20;
          // Control codes can come up among these bytes, so the text may also clear, scroll and
          // move the cursor.
          for (int j = 0; j < length; ++j) text += static_cast<char>(anyInt(random) & 0xFF);
          screen->writeText(text);
          break;
        }
        case 5:
          // About half of the arguments are arbitrary and nearly always out of range, where
          // moveTextCursor raises a FatalError; that error is expected, so the loop goes on.
          try {
            screen->moveTextCursor(pick(random) < 4 ? anyInt(random) : 24, pick(random) < 4 ? anyInt(random) : 1);
          } catch (const FatalError&) {}
          break;
        // Picks 6 and 7 both end a line, so the cursor keeps reaching the bottom and scrolling.
        default: screen->writeLine("x"); break;
      }
      // Checked after each operation: the cursor stays within 25 rows and the mode's columns, even
      // when a move has just been refused.
      ASSERT_GE(screen->textRow(), 1);
      ASSERT_LE(screen->textRow(), 25);
      ASSERT_GE(screen->textColumn(), 1);
      ASSERT_LE(screen->textColumn(), screen->columns());
    }
  }
}

}  // namespace
}  // namespace zorv
