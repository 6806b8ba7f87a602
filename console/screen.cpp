#include "console/screen.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "console/errors.h"
#include "console/font.h"

namespace zorv {

namespace {

constexpr int textModeColumns = 80;
constexpr int cellSize = 8;
// The rows that scroll; row 25 stays where it is.
constexpr int scrollingRows = 24;

// The eight pixels of a glyph row as they lie in the pixel store, leftmost first: one byte
// each, 1 where the row's bit is set, for every value of the row.
constexpr std::array<std::uint64_t, 256> glyphRowPixels = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::array<std::uint8_t, 8> pixels{};
    for (unsigned bit = 0; bit < 8; ++bit) pixels[bit] = static_cast<std::uint8_t>((bits >> (7 - bit)) & 1u);
    table[bits] = std::bit_cast<std::uint64_t>(pixels);
  }
  return table;
}();

std::uint8_t textAttribute(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 0x0F) << 4) | (foreground & 0x0F));
}

}  // namespace

ScreenState::ScreenState(ScreenMode graphicsMode) : graphicsMode_(graphicsMode) {
  // Whatever text mode the run started in, as the operating system left it: light grey on black.
  fillCells(1, rows, TextCell{' ', textAttribute(textForeground_, textBackground_)});
}

int ScreenState::width() const {
  switch (mode_) {
    case ScreenMode::colourGraphics: return 320;
    case ScreenMode::highResolutionGraphics: return 640;
    case ScreenMode::textMode: break;
  }
  return 0;
}

std::uint8_t ScreenState::pixelAt(int x, int y) const {
  if (!onScreen(x, y)) return 0;
  return pixels_[pixelIndex(x, y)];
}

TextCell ScreenState::cellAt(int row, int column) const {
  if (row < 1 || row > rows || column < 1 || column > textModeColumns) return TextCell{};
  return cells_[cellIndex(row, column)];
}

void ScreenState::enterTextScreen() {
  mode_ = ScreenMode::textMode;
  columns_ = textModeColumns;
  textForeground_ = 2;
  textBackground_ = 0;
  cursorShape_ = TextCursorShape::underline;
  pixels_.fill(0);
  clearScreen();
}

void ScreenState::enterGraphicsScreen(int colourSet) {
  mode_ = graphicsMode_;
  columns_ = graphicsMode_ == ScreenMode::colourGraphics ? 40 : 80;
  clearScreen();
  if (mode_ == ScreenMode::colourGraphics) selectPalette(colourSet);
}

void ScreenState::selectPalette(int colourSet) {
  if (mode_ != ScreenMode::colourGraphics) fatalErrorStop(ErrorCode::illegalFunctionCall);
  // Only the lowest bit chooses the set, so any value names one of the two.
  if (colourSet_ != (colourSet & 1)) stampRows(0, height - 1);
  colourSet_ = colourSet & 1;
}

void ScreenState::clearScreen() {
  textRow_ = 1;
  textColumn_ = 1;
  if (mode_ == ScreenMode::textMode) {
    fillCells(1, rows, blankTextCell());
    return;
  }
  pixels_.fill(0);
  fillCells(1, rows, TextCell{});  // stamps every row
  lastPointX_ = width() / 2;
  lastPointY_ = height / 2;
}

void ScreenState::setPixel(int x, int y, int colour) {
  requireGraphics();
  lastPointX_ = x;
  lastPointY_ = y;
  if (!onScreen(x, y)) return;
  pixels_[pixelIndex(x, y)] = storedColour(colour);
  stampRows(y, y);
}

int ScreenState::readPixel(int x, int y) const {
  requireGraphics();
  if (!onScreen(x, y)) return -1;
  return pixels_[pixelIndex(x, y)];
}

void ScreenState::drawLine(int x1, int y1, int x2, int y2, int colour) {
  requireGraphics();
  lastPointX_ = x1;
  lastPointY_ = y1;
  drawLineFromLast(x2, y2, colour);
}

void ScreenState::drawLineFromLast(int x, int y, int colour) {
  requireGraphics();
  const std::uint8_t value = storedColour(colour);
  const int lastX = width() - 1;
  const int lastY = height - 1;
  // Both ends are clamped before any arithmetic, so every later value stays small.
  const int x0 = std::clamp(lastPointX_, 0, lastX);
  const int y0 = std::clamp(lastPointY_, 0, lastY);
  lastPointX_ = x;
  lastPointY_ = y;
  const int x1 = std::clamp(x, 0, lastX);
  const int y1 = std::clamp(y, 0, lastY);

  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  const bool majorIsX = dy < dx;
  const int major = majorIsX ? dx : dy;
  const int minor = majorIsX ? dy : dx;
  stampRows(std::min(y0, y1), std::max(y0, y1));

  // The rule's stepping, on four quarters of the line at once: each quarter starts where the
  // formula puts its first pixel, and none waits for another's error term, so the processor
  // overlaps their steps instead of waiting on one term a pixel at a time. Each error term is
  // kept as error - M, from -M to -1, so that a minor step is due when it turns 0 or more.
  std::uint8_t* const pixels = pixels_.data();
  const std::ptrdiff_t stepX = x1 >= x0 ? 1 : -1;
  const std::ptrdiff_t stepY = y1 >= y0 ? maxWidth : -maxWidth;
  const std::ptrdiff_t majorStep = majorIsX ? stepX : stepY;
  const std::ptrdiff_t minorStep = majorIsX ? stepY : stepX;
  const auto start = static_cast<std::ptrdiff_t>(pixelIndex(x0, y0));
  if (major == 0) {
    pixels[start] = value;
    return;
  }
  struct Walker {
    std::ptrdiff_t at;
    int error;
  };
  auto walkerAt = [&](int k) {
    const int error = major / 2 + k * minor;
    return Walker{start + k * majorStep + error / major * minorStep, error % major - major};
  };
  auto step = [&](Walker& w) {
    pixels[w.at] = value;
    w.error += minor;
    w.at += majorStep;
    if (w.error >= 0) {
      w.error -= major;
      w.at += minorStep;
    }
  };
  const int quarter = (major + 1) / 4;
  Walker a = walkerAt(0), b = walkerAt(quarter), c = walkerAt(2 * quarter), d = walkerAt(3 * quarter);
  for (int k = 0; k < quarter; ++k) {
    step(a);
    step(b);
    step(c);
    step(d);
  }
  for (int k = 4 * quarter; k <= major; ++k) step(d);  // the last quarter's few more
}

void ScreenState::moveTextCursor(int row, int column) {
  if (row < 1 || row > rows || column < 1 || column > columns_) fatalErrorStop(ErrorCode::illegalFunctionCall);
  textRow_ = row;
  textColumn_ = column;
}

void ScreenState::writeText(std::string_view text) {
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    switch (code) {
      case 7:
        if (bell_) bell_();
        break;
      case 10:
      case 13: lineEnd(); break;
      case 12: clearScreen(); break;
      case 28: advanceCursor(); break;
      case 29: retreatCursor(); break;
      default:
        placeCharacter(code);
        advanceCursor();
        break;
    }
  }
}

void ScreenState::writeLine(std::string_view text) {
  writeText(text);
  lineEnd();
}

// ---- helpers ----

bool ScreenState::onScreen(int x, int y) const { return x >= 0 && x < width() && y >= 0 && y < height; }

std::size_t ScreenState::pixelIndex(int x, int y) {
  return static_cast<std::size_t>(y) * maxWidth + static_cast<std::size_t>(x);
}

std::size_t ScreenState::cellIndex(int row, int column) {
  return static_cast<std::size_t>(row - 1) * textModeColumns + static_cast<std::size_t>(column - 1);
}

void ScreenState::requireGraphics() const {
  if (mode_ == ScreenMode::textMode) fatalErrorStop(ErrorCode::illegalFunctionCall);
}

std::uint8_t storedColourValue(ScreenMode graphicsMode, int colour) {
  // -1 means colour 3; beyond that only the bits the mode stores count, which keeps -1 as 3 too.
  const int mask = graphicsMode == ScreenMode::colourGraphics ? 3 : 1;
  return static_cast<std::uint8_t>(colour & mask);
}

std::uint8_t ScreenState::storedColour(int colour) const { return storedColourValue(mode_, colour); }

std::uint8_t ScreenState::graphicsTextColour() const { return mode_ == ScreenMode::colourGraphics ? 3 : 1; }

TextCell ScreenState::blankTextCell() const { return TextCell{' ', textAttribute(textForeground_, textBackground_)}; }

void ScreenState::fillCells(int firstRow, int lastRow, TextCell cell) {
  stampCellRows(firstRow, lastRow);
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = 1; column <= textModeColumns; ++column) cells_[cellIndex(row, column)] = cell;
}

void ScreenState::placeCharacter(std::uint8_t code) {
  if (mode_ == ScreenMode::textMode) {
    cells_[cellIndex(textRow_, textColumn_)] = TextCell{code, textAttribute(textForeground_, textBackground_)};
    stampCellRows(textRow_, textRow_);
    return;
  }
  // On a graphics screen the cell keeps the character too, so the text can be read back.
  cells_[cellIndex(textRow_, textColumn_)] = TextCell{code, TextCell{}.attribute};
  const std::uint64_t ink = graphicsTextColour();
  const int left = (textColumn_ - 1) * cellSize;
  const int top = (textRow_ - 1) * cellSize;
  stampCellRows(textRow_, textRow_);
  std::uint8_t* const cell = pixels_.data() + pixelIndex(left, top);
  for (int row = 0; row < cellSize; ++row) {
    // 0 or 1 in each byte, so the ink fills each byte without a carry.
    const std::uint64_t rowPixels = glyphRowPixels[glyphRow(code, row)] * ink;
    std::memcpy(cell + static_cast<std::ptrdiff_t>(row) * maxWidth, &rowPixels, sizeof rowPixels);
  }
}

void ScreenState::advanceCursor() {
  ++textColumn_;
  if (textColumn_ > columns_) lineEnd();
}

void ScreenState::retreatCursor() {
  if (textColumn_ > 1) {
    --textColumn_;
  } else if (textRow_ > 1) {
    --textRow_;
    textColumn_ = columns_;
  }
}

void ScreenState::lineEnd() {
  textColumn_ = 1;
  if (textRow_ < scrollingRows) {
    ++textRow_;
    return;
  }
  scrollUp();
  textRow_ = scrollingRows;
}

void ScreenState::scrollUp() {
  stampCellRows(1, scrollingRows);
  std::copy(cells_.begin() + static_cast<std::ptrdiff_t>(cellIndex(2, 1)),
            cells_.begin() + static_cast<std::ptrdiff_t>(cellIndex(scrollingRows + 1, 1)), cells_.begin());
  if (mode_ == ScreenMode::textMode) {
    fillCells(scrollingRows, scrollingRows, blankTextCell());
    return;
  }
  fillCells(scrollingRows, scrollingRows, TextCell{});
  const int scrolledPixelRows = scrollingRows * cellSize;  // rows 0 to 191
  std::copy(pixels_.begin() + static_cast<std::ptrdiff_t>(pixelIndex(0, cellSize)),
            pixels_.begin() + static_cast<std::ptrdiff_t>(pixelIndex(0, scrolledPixelRows)), pixels_.begin());
  std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(pixelIndex(0, scrolledPixelRows - cellSize)),
            pixels_.begin() + static_cast<std::ptrdiff_t>(pixelIndex(0, scrolledPixelRows)), std::uint8_t{0});
}

void ScreenState::stampRows(int first, int last) {
  if (stampsSeen_) {
    ++changes_;
    stampsSeen_ = false;
    stampedFirst_ = 0;
    stampedLast_ = -1;
  }
  first = std::max(first, 0);
  last = std::min(last, height - 1);
  if (first >= stampedFirst_ && last <= stampedLast_) return;
  for (int y = first; y <= last; ++y) rowStamps_[static_cast<std::size_t>(y)] = changes_;
  if (first <= stampedLast_ + 1 && last >= stampedFirst_ - 1) {
    stampedFirst_ = std::min(first, stampedFirst_);
    stampedLast_ = std::max(last, stampedLast_);
  } else {
    stampedFirst_ = first;
    stampedLast_ = last;
  }
}

}  // namespace zorv
