// The screen's lines and glyphs against straightforward references written from the rules
// themselves: both ends clamped, then pixel k by its formula; a glyph bit by bit. The screen
// draws both its own faster way, so the two must agree on every pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/font.h"
#include "console/screen.h"

namespace zorv {
namespace {

// A picture kept by the reference rules, beside the screen.
struct Canvas {
  explicit Canvas(ScreenMode mode)
      : colourScreen(mode == ScreenMode::colourGraphics),
        width(colourScreen ? 320 : 640),
        pixels(static_cast<std::size_t>(width) * ScreenState::height) {}

  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x]; }

  // The line rule as written: each coordinate clamped on its own, then M + 1 pixels, pixel k
  // k steps along the major axis and floor((floor(M / 2) + k x m) / M) along the minor one.
  void lineTo(int x, int y, int colour) {
    const int x0 = std::clamp(lastX, 0, width - 1), y0 = std::clamp(lastY, 0, ScreenState::height - 1);
    const int x1 = std::clamp(x, 0, width - 1), y1 = std::clamp(y, 0, ScreenState::height - 1);
    lastX = x;
    lastY = y;
    const auto value = static_cast<std::uint8_t>(colour & (colourScreen ? 3 : 1));
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const bool xMajor = dy < dx;
    const long major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    for (long k = 0; k <= major; ++k) {
      const long across = major == 0 ? 0 : (major / 2 + k * minor) / major;
      const long px = x0 + sx * (xMajor ? k : across), py = y0 + sy * (xMajor ? across : k);
      at(static_cast<int>(px), static_cast<int>(py)) = value;
    }
  }
  void line(int x0, int y0, int x1, int y1, int colour) {
    lastX = x0;
    lastY = y0;
    lineTo(x1, y1, colour);
  }

  bool colourScreen;
  int width;
  std::vector<std::uint8_t> pixels;
  int lastX = 0, lastY = 0;
};

std::unique_ptr<ScreenState> graphicsScreen(ScreenMode mode) {
  auto screen = std::make_unique<ScreenState>(mode);
  screen->enterGraphicsScreen(1);
  return screen;
}

// The first pixel where the screen and the canvas differ, as text; empty when none does.
std::string firstDifference(const ScreenState& screen, Canvas& canvas) {
  for (int y = 0; y < ScreenState::height; ++y)
    for (int x = 0; x < canvas.width; ++x)
      if (screen.pixelAt(x, y) != canvas.at(x, y))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               std::to_string(screen.pixelAt(x, y)) + ", the rule gives " + std::to_string(canvas.at(x, y));
  return {};
}

const ScreenMode graphicsModes[] = {ScreenMode::colourGraphics, ScreenMode::highResolutionGraphics};

TEST(LineReference, EveryOctantAndLengthFromTheMiddle) {
  // Ends all around a point inside: every direction, each of the eight octants and the axes and
  // diagonals between them, from one pixel to across the whole screen.
  for (ScreenMode mode : graphicsModes) {
    auto screen = graphicsScreen(mode);
    Canvas canvas(mode);
    const int cx = canvas.width / 2 - 3, cy = 97;
    int colour = 0;
    for (int radius : {0, 1, 2, 3, 5, 8, 13, 40, 99, 150, 333})
      for (int dx = -radius; dx <= radius; ++dx)
        for (int dy : {-radius, radius}) {
          for (auto [ex, ey] : {std::pair{cx + dx, cy + dy}, std::pair{cx + dy, cy + dx}}) {
            colour = colour % 3 + 1;
            screen->drawLine(cx, cy, ex, ey, colour);
            canvas.line(cx, cy, ex, ey, colour);
          }
        }
    EXPECT_EQ(firstDifference(*screen, canvas), "");
  }
}

TEST(LineReference, EndsBeyondEveryEdgeAndCorner) {
  // One end or both outside: bent toward the edge, or run along it; the far ends of the 16-bit
  // range and the first value outside each edge among them.
  for (ScreenMode mode : graphicsModes) {
    auto screen = graphicsScreen(mode);
    Canvas canvas(mode);
    const int w = canvas.width;
    const int xs[] = {-32768, -300, -1, 0, 1, 7, w / 2, w - 2, w - 1, w, w + 1, 1000, 32767};
    const int ys[] = {-32768, -1, 0, 1, 100, 198, 199, 200, 201, 32767};
    int colour = -1;
    for (int x0 : xs)
      for (int y0 : ys)
        for (int x1 : {-1, w / 3, w, 32767})
          for (int y1 : {-5, 60, 200, -32768}) {
            colour = colour == 3 ? -1 : colour + 1;
            screen->drawLine(x0, y0, x1, y1, colour);
            canvas.line(x0, y0, x1, y1, colour);
          }
    EXPECT_EQ(firstDifference(*screen, canvas), "");
    EXPECT_EQ(screen->lastPointX(), canvas.lastX);
    EXPECT_EQ(screen->lastPointY(), canvas.lastY);
  }
}

TEST(LineReference, RandomChainsOfLines) {
  // Chains from the last point, as the redraw draws them, with lines of every length, ends on
  // and off the screen, and colours beyond 0 to 3 (only their low bits count).
  std::mt19937 random(20240601);
  for (ScreenMode mode : graphicsModes) {
    auto screen = graphicsScreen(mode);
    Canvas canvas(mode);
    canvas.lastX = canvas.width / 2;
    canvas.lastY = ScreenState::height / 2;
    std::uniform_int_distribution<int> xOnScreen(0, canvas.width - 1), yOnScreen(0, ScreenState::height - 1);
    std::uniform_int_distribution<int> wide(-1000, 1000), near(-6, 6), pick(0, 9), colours(-5, 300);
    for (int i = 0; i < 4000; ++i) {
      int x, y;
      switch (pick(random)) {
        case 0: x = wide(random), y = wide(random); break;  // mostly off the screen
        case 1:
        case 2: x = canvas.lastX + near(random), y = canvas.lastY + near(random); break;  // short
        default: x = xOnScreen(random), y = yOnScreen(random); break;
      }
      const int colour = colours(random);
      screen->drawLineFromLast(x, y, colour);
      canvas.lineTo(x, y, colour);
      if (i % 500 == 0) { ASSERT_EQ(firstDifference(*screen, canvas), "") << "after line " << i; }
    }
    EXPECT_EQ(firstDifference(*screen, canvas), "");
  }
}

TEST(LineReference, EverySlopeTheScreensHold) {
  // From the top left corner to every pixel of the wide screen: every pair of differences a line
  // can have on either screen, each line checked on its own. A line writes M + 1 pixels, so with
  // all M + 1 of the rule's pixels lit on a blank screen there is no pixel astray.
  auto screen = graphicsScreen(ScreenMode::highResolutionGraphics);
  for (int dy = 0; dy < ScreenState::height; ++dy)
    for (int dx = 0; dx < 640; ++dx) {
      screen->drawLine(0, 0, dx, dy, 1);
      const bool xMajor = dy < dx;
      const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
      for (int k = 0; k <= major; ++k) {
        const int across = major == 0 ? 0 : (major / 2 + k * minor) / major;
        const int x = xMajor ? k : across, y = xMajor ? across : k;
        if (screen->pixelAt(x, y) != 1) FAIL() << "line to (" << dx << ", " << dy << "), pixel " << k;
        screen->setPixel(x, y, 0);
      }
    }
  for (int y = 0; y < ScreenState::height; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(screen->pixelAt(x, y), 0) << x << ", " << y;
}

TEST(GlyphReference, EveryCharacterInEveryColumnOverADrawing) {
  // Every code in cells across the text area, over a scribbled background that the glyph's cell
  // replaces completely and that stays everywhere else.
  for (ScreenMode mode : graphicsModes) {
    auto screen = graphicsScreen(mode);
    Canvas canvas(mode);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, canvas.width - 1), y(0, ScreenState::height - 1), colour(0, 3);
    for (int i = 0; i < 300; ++i) {
      const int x0 = x(random), y0 = y(random), x1 = x(random), y1 = y(random), c = colour(random);
      screen->drawLine(x0, y0, x1, y1, c);
      canvas.line(x0, y0, x1, y1, c);
    }
    const int columns = screen->columns();
    const std::uint8_t ink = mode == ScreenMode::colourGraphics ? 3 : 1;
    for (int code = 0; code < 256; ++code) {
      if (code == 7 || code == 10 || code == 12 || code == 13 || code == 28 || code == 29) continue;  // controls
      // Rows 1 to 23 and 25, so that nothing scrolls; the column moves on with each code.
      const int row = code % 24 == 23 ? 25 : code % 24 + 1;
      const int column = code * 7 % columns + 1;
      screen->moveTextCursor(row, column);
      screen->writeText(std::string(1, static_cast<char>(code)));
      for (int r = 0; r < 8; ++r)
        for (int bit = 0; bit < 8; ++bit) {
          const bool set = (glyphRow(static_cast<std::uint8_t>(code), r) & (0x80 >> bit)) != 0;
          canvas.at((column - 1) * 8 + bit, (row - 1) * 8 + r) = set ? ink : 0;
        }
      ASSERT_EQ(firstDifference(*screen, canvas), "") << "code " << code << " at row " << row << ", column " << column;
    }
  }
}

}  // namespace
}  // namespace zorv
