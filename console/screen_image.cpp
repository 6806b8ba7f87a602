/*
 * Turns the current screen into an RGB image. renderScreen takes the image's size from the mode,
 * fills it with black and hands it to the text or the graphics renderer, which overwrites every
 * pixel. Both index the image by that size, so it must be set before they run. Graphics pixels get
 * their colour from graphicsShade, text pixels from the cell's attribute and glyph.
 */
#include "console/screen_image.h"

#include <array>
#include <cstddef>

#include "console/font.h"

namespace zorv {

namespace {

// The adapter's sixteen shades, in the order of the text colour numbers.
constexpr std::array<std::uint32_t, 16> shades = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

constexpr std::uint32_t black = shades[0];
constexpr std::uint32_t white = shades[15];

// Colours 0 to 3 of the 320x200 screen in colour sets 0 and 1.
constexpr std::array<std::array<std::uint32_t, 4>, 2> colourSets = {{
    {black, shades[2], shades[4], shades[6]},  // green, red, brown
    {black, shades[3], shades[5], shades[7]},  // cyan, magenta, light grey
}};

constexpr int cellSize = 8;
constexpr int textColumns = 80;

void renderGraphics(const ScreenState& screen, ScreenImage& image) {
  const std::array<std::uint32_t, 4> colours = {
      graphicsShade(screen.mode(), screen.colourSet(), 0), graphicsShade(screen.mode(), screen.colourSet(), 1),
      graphicsShade(screen.mode(), screen.colourSet(), 2), graphicsShade(screen.mode(), screen.colourSet(), 3)};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
          colours[screen.pixelAt(x, y) & 3u];
}

void renderText(const ScreenState& screen, bool showTextCursor, ScreenImage& image) {
  auto put = [&image](int x, int y, std::uint32_t rgb) {
    image.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] = rgb;
  };
  for (int row = 1; row <= ScreenState::rows; ++row)
    for (int column = 1; column <= textColumns; ++column) {
      const TextCell cell = screen.cellAt(row, column);
      // The low four bits choose the foreground and the high four the background: attribute 0x1E
      // gives 0xFFFF55 on 0x0000AA.
      const std::uint32_t foreground = shades[cell.attribute & 0x0Fu];
      const std::uint32_t background = shades[(cell.attribute >> 4) & 0x0Fu];
      const int left = (column - 1) * cellSize;
      const int top = (row - 1) * cellSize;
      for (int y = 0; y < cellSize; ++y) {
        const std::uint8_t bits = glyphRow(cell.character, y);
        // Bit 7 is the leftmost pixel, so a glyph row of 0xC0 paints x 0 and 1 in the foreground
        // and the other six in the background.
        for (int x = 0; x < cellSize; ++x) put(left + x, top + y, (bits & (0x80u >> x)) != 0 ? foreground : background);
      }
    }

  if (!showTextCursor || screen.cursorShape() == TextCursorShape::hidden) return;
  const int row = screen.textRow();
  const int column = screen.textColumn();
  // put does not check its coordinates, so a cursor position outside the screen is dropped here.
  if (row < 1 || row > ScreenState::rows || column < 1 || column > textColumns) return;
  const std::uint32_t foreground = shades[screen.cellAt(row, column).attribute & 0x0Fu];
  const int firstLine = screen.cursorShape() == TextCursorShape::halfBlock ? cellSize / 2 : cellSize - 2;
  const int left = (column - 1) * cellSize;
  const int top = (row - 1) * cellSize;
  for (int y = firstLine; y < cellSize; ++y)
    for (int x = 0; x < cellSize; ++x) put(left + x, top + y, foreground);
}

}  // namespace

// Only bit 0 of the colour set counts, so set 2 shows as set 0 and set 3 as set 1. Outside the
// colour mode only bit 0 of the value counts: 2 is black, 3 is white.
std::uint32_t graphicsShade(ScreenMode mode, int colourSet, std::uint8_t value) {
  if (mode == ScreenMode::colourGraphics) return colourSets[static_cast<std::size_t>(colourSet & 1)][value & 3u];
  return (value & 1u) != 0 ? white : black;
}

void renderScreen(const ScreenState& screen, bool showTextCursor, ScreenImage& image) {
  // The text screen: 80 cells of 8 pixels.
  image.width = screen.mode() == ScreenMode::textMode ? ScreenState::maxWidth : screen.width();
  image.height = ScreenState::height;
  image.rgb.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), black);
  if (screen.mode() == ScreenMode::textMode)
    renderText(screen, showTextCursor, image);
  else
    renderGraphics(screen, image);
}

}  // namespace zorv
