#pragma once
// The virtual CGA screen: one text mode and the build's graphics mode, pixels, lines by the
// clamping and line rules, and text output with wrapping and scrolling.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

namespace zorv {

enum class ScreenMode { textMode, colourGraphics, highResolutionGraphics };

// Shape of the adapter's blinking text cursor (text mode only).
enum class TextCursorShape { underline, halfBlock, hidden };

// The value a graphics screen of this mode stores for a drawing colour: only the bits the mode
// holds count, so -1 is colour 3 on the colour screen and 1 on the high-resolution one.
std::uint8_t storedColourValue(ScreenMode graphicsMode, int colour);

struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x02;  // background << 4 | foreground
};

class ScreenState {
public:
  static constexpr int rows = 25;
  static constexpr int height = 200;
  static constexpr int maxWidth = 640;

  // graphicsMode: the mode enterGraphicsScreen switches to in this build. The screen starts in
  // text mode, cleared.
  explicit ScreenState(ScreenMode graphicsMode);

  // Sound for control code 7 written as text.
  void setBell(std::function<void()> bell) { bell_ = std::move(bell); }

  ScreenMode mode() const { return mode_; }
  int columns() const { return columns_; }
  int width() const;  // pixels across: 320 or 640 on graphics screens, 0 in text mode
  int textRow() const { return textRow_; }
  int textColumn() const { return textColumn_; }
  int lastPointX() const { return lastPointX_; }
  int lastPointY() const { return lastPointY_; }
  int colourSet() const { return colourSet_; }
  int textForeground() const { return textForeground_; }
  int textBackground() const { return textBackground_; }
  TextCursorShape cursorShape() const { return cursorShape_; }
  void setCursorShape(TextCursorShape shape) { cursorShape_ = shape; }

  // Raw contents for hosts and snapshots: pixel (x, y) of a graphics screen (0 when outside),
  // cell (row, column) of the text screen, 1-based (a blank cell when outside). On a graphics
  // screen a cell holds the character last written there (drawing over it does not change it).
  std::uint8_t pixelAt(int x, int y) const;
  TextCell cellAt(int row, int column) const;

  void enterTextScreen();
  void enterGraphicsScreen(int colourSet);  // the high-resolution screen ignores the colour set
  void selectPalette(int colourSet);
  void clearScreen();
  void setPixel(int x, int y, int colour);
  int readPixel(int x, int y) const;
  void drawLine(int x1, int y1, int x2, int y2, int colour);
  void drawLineFromLast(int x, int y, int colour);
  void moveTextCursor(int row, int column);
  void writeText(std::string_view text);
  void writeLine(std::string_view text);

  // Change tracking for hosts that redraw only what changed. Every write to what the screen
  // shows (pixels, characters, mode, colour set) stamps the pixel rows (0 to 199) it touched with
  // a counter, raised first if anyone has read a count or a stamp since it was last raised; a row
  // whose stamp differs from the one seen before may differ.
  std::uint64_t changeCount() const {
    stampsSeen_ = true;
    return changes_;
  }
  std::uint64_t rowStamp(int y) const {
    stampsSeen_ = true;
    return y >= 0 && y < height ? rowStamps_[static_cast<std::size_t>(y)] : 0;
  }

private:
  bool onScreen(int x, int y) const;
  static std::size_t pixelIndex(int x, int y);
  static std::size_t cellIndex(int row, int column);
  void requireGraphics() const;
  std::uint8_t storedColour(int colour) const;
  std::uint8_t graphicsTextColour() const;
  TextCell blankTextCell() const;
  void fillCells(int firstRow, int lastRow, TextCell cell);
  void placeCharacter(std::uint8_t code);
  void advanceCursor();
  void retreatCursor();
  void lineEnd();
  void scrollUp();
  void stampRows(int first, int last);
  void stampCellRows(int firstRow, int lastRow) { stampRows((firstRow - 1) * 8, lastRow * 8 - 1); }

  ScreenMode graphicsMode_;
  ScreenMode mode_ = ScreenMode::textMode;
  int columns_ = 80;
  int textRow_ = 1;
  int textColumn_ = 1;
  int lastPointX_ = 0;
  int lastPointY_ = 0;
  int colourSet_ = 1;
  int textForeground_ = 7;
  int textBackground_ = 0;
  TextCursorShape cursorShape_ = TextCursorShape::underline;
  std::array<std::uint8_t, maxWidth * height> pixels_{};
  std::array<TextCell, 80 * rows> cells_{};
  std::function<void()> bell_;
  std::uint64_t changes_ = 0;
  std::array<std::uint64_t, height> rowStamps_{};
  // Whether the current count may have been seen; until it is, rows stamped with it once need no
  // second stamp (a whole redraw stamps its rows once, not once a line).
  mutable bool stampsSeen_ = true;
  int stampedFirst_ = 0;  // rows known to carry the current count
  int stampedLast_ = -1;
};

}  // namespace zorv
