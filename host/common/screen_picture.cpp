/*
 * Turns the screen state into RGB pixels, whole through renderScreen or row by row through
 * ScreenPicture::update. Both go through convertScreenRow, so an updated picture matches a fresh
 * one for the rows converted. The first update renders everything and records each row's stamp;
 * later ones convert only rows whose stamp or cursor mark differs, then copy the span that really
 * changed. image_ must still hold the previous result, because the returned rectangle is measured
 * against it.
 */
#include "host/common/screen_picture.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "console/font.h"

namespace zorv {

namespace {

// The adapter's sixteen shades, in the order of the text colour numbers.
constexpr std::array<std::uint32_t, 16> shades = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

constexpr std::uint32_t black = shades[0];
constexpr std::uint32_t white = shades[15];

// Colours 0 to 3 of the 320x200 screen in colour sets 0 and 1.
constexpr std::array<std::array<std::uint32_t, 4>, 2> colourSets = {{
    {black, shades[2], shades[4], shades[6]},  // green, red, brown
    {black, shades[3], shades[5], shades[7]},  // cyan, magenta, light grey
}};

constexpr int cellSize = 8;
constexpr int textColumns = 80;

// The text screen: 80 cells of 8 pixels.
int imageWidth(const ScreenState& screen) {
  return screen.mode() == ScreenMode::textMode ? ScreenState::maxWidth : screen.width();
}

// Every case without a visible mark returns the same default value, so a cursor that moves while
// hidden compares equal in update and makes no row dirty.
ScreenPicture::CursorMark cursorMark(const ScreenState& screen, bool showTextCursor) {
  ScreenPicture::CursorMark mark;
  if (!showTextCursor || screen.mode() != ScreenMode::textMode || screen.cursorShape() == TextCursorShape::hidden)
    return mark;
  const int row = screen.textRow();
  const int column = screen.textColumn();
  if (row < 1 || row > ScreenState::rows || column < 1 || column > textColumns) return mark;
  mark.shown = true;
  mark.row = row;
  mark.column = column;
  mark.firstLine = screen.cursorShape() == TextCursorShape::halfBlock ? cellSize / 2 : cellSize - 2;
  return mark;
}

// Pixel row y of the screen as shown, `width` values from out on.
void convertScreenRow(const ScreenState& screen, const ScreenPicture::CursorMark& mark, int y, std::uint32_t* out,
                      int width) {
  if (screen.mode() != ScreenMode::textMode) {
    // The four colours are looked up once for the row, not once per pixel; the mask below keeps
    // the index inside them.
    const std::array<std::uint32_t, 4> colours = {
        graphicsShade(screen.mode(), screen.colourSet(), 0), graphicsShade(screen.mode(), screen.colourSet(), 1),
        graphicsShade(screen.mode(), screen.colourSet(), 2), graphicsShade(screen.mode(), screen.colourSet(), 3)};
    for (int x = 0; x < width; ++x) out[x] = colours[screen.pixelAt(x, y) & 3u];
    return;
  }
  const int row = y / cellSize + 1;
  const int line = y % cellSize;
  for (int column = 1; column <= textColumns && column * cellSize <= width; ++column) {
    const TextCell cell = screen.cellAt(row, column);
    const std::uint32_t foreground = shades[cell.attribute & 0x0Fu];
    // The whole high half of the attribute picks the background: 0x1E gives shade 14 on shade 1,
    // and 0x9E shade 14 on shade 9, with no blinking.
    const std::uint32_t background = shades[(cell.attribute >> 4) & 0x0Fu];
    const std::uint8_t bits = glyphRow(cell.character, line);
    std::uint32_t* cellOut = out + (column - 1) * cellSize;
    const bool marked = mark.shown && mark.row == row && mark.column == column && line >= mark.firstLine;
    // The highest bit of a glyph row is its leftmost pixel. The mark paints in the cell's own
    // foreground, so it takes the colour of the text it stands on.
    for (int x = 0; x < cellSize; ++x) cellOut[x] = marked || (bits & (0x80u >> x)) != 0 ? foreground : background;
  }
}

}  // namespace

std::uint32_t graphicsShade(ScreenMode mode, int colourSet, std::uint8_t value) {
  // Only the low bit of colourSet counts, so any number stays inside the table. In the other modes
  // only the low bit of value counts: 3 is white, 2 black.
  if (mode == ScreenMode::colourGraphics) return colourSets[static_cast<std::size_t>(colourSet & 1)][value & 3u];
  return (value & 1u) != 0 ? white : black;
}

void renderScreen(const ScreenState& screen, bool showTextCursor, ScreenImage& image) {
  image.width = imageWidth(screen);
  image.height = ScreenState::height;
  image.rgb.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), black);
  const ScreenPicture::CursorMark mark = cursorMark(screen, showTextCursor);
  for (int y = 0; y < image.height; ++y)
    convertScreenRow(screen, mark, y,
                     image.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width),
                     image.width);
}

ImageRect ScreenPicture::update(const ScreenState& screen, bool showTextCursor) {
  const int width = imageWidth(screen);
  const CursorMark mark = cursorMark(screen, showTextCursor);
  // Width alone would miss a switch between the text and high-resolution screens, which are both
  // 640 wide, so the mode is compared too.
  if (!valid_ || width != image_.width || screen.mode() != mode_) {
    renderScreen(screen, showTextCursor, image_);
    for (int y = 0; y < ScreenState::height; ++y) seen_[static_cast<std::size_t>(y)] = screen.rowStamp(y);
    mode_ = screen.mode();
    mark_ = mark;
    valid_ = true;
    return ImageRect{0, 0, image_.width, image_.height};
  }
  std::array<bool, ScreenState::height> dirty{};
  for (int y = 0; y < ScreenState::height; ++y)
    dirty[static_cast<std::size_t>(y)] = screen.rowStamp(y) != seen_[static_cast<std::size_t>(y)];
  if (mark != mark_) {
    // The old mark's rows must be converted to wipe it and the new one's to draw it; text row 3
    // makes pixel rows 16 to 23 dirty. An unshown mark has row 0, which would index before the
    // array, so it is skipped.
    for (const CursorMark& m : {mark_, mark}) {
      if (!m.shown) continue;
      for (int line = 0; line < cellSize; ++line) dirty[static_cast<std::size_t>((m.row - 1) * cellSize + line)] = true;
    }
    mark_ = mark;
  }
  // These start inside out, so the first changed row sets all four and right stays -1 if none
  // does.
  int left = width, right = -1, top = ScreenState::height, bottom = -1;
  row_.resize(static_cast<std::size_t>(width));
  for (int y = 0; y < ScreenState::height; ++y) {
    if (!dirty[static_cast<std::size_t>(y)]) continue;
    // The stamp is taken even if the pixels turn out equal, or the row would be converted again at
    // each update.
    seen_[static_cast<std::size_t>(y)] = screen.rowStamp(y);
    convertScreenRow(screen, mark, y, row_.data(), width);
    std::uint32_t* shown = image_.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    const auto first = std::mismatch(row_.begin(), row_.end(), shown).first;
    if (first == row_.end()) continue;
    // The scan back needs no lower bound: the pixel at first differs and stops it.
    int last = width - 1;
    while (row_[static_cast<std::size_t>(last)] == shown[last]) --last;
    const int firstX = static_cast<int>(first - row_.begin());
    std::copy(row_.begin() + firstX, row_.begin() + last + 1, shown + firstX);
    left = std::min(left, firstX);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) return ImageRect{};
  // right and bottom are inclusive, hence the 1: left 8 and right 15 give width 8.
  return ImageRect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace zorv
