#include "console/line_input.h"

#include <algorithm>
#include <optional>
#include <string>

#include "console/keyboard.h"
#include "console/run_lifecycle.h"

namespace zorv {

namespace {

constexpr std::size_t maxLineLength = 255;
constexpr int textRows = 24;  // rows that scroll; the line never reaches row 25 by itself

// The codes the line editor acts on: the control codes of keys with a character, and those
// that keys without one become.
namespace edit {
constexpr int ctrlPageDown = 1;
constexpr int ctrlLeft = 2;
constexpr int ctrlC = controlCodes::ctrlC;
constexpr int clearToEnd = 5;  // Ctrl+End
constexpr int ctrlRight = 6;
constexpr int backspace = controlCodes::backspace;
constexpr int tab = controlCodes::tab;
constexpr int altEnter = 10;
constexpr int home = 11;
constexpr int ctrlHome = 12;
constexpr int enter = controlCodes::enter;
constexpr int end = 14;
constexpr int insert = 18;
constexpr int escape = controlCodes::escape;
constexpr int right = 28;
constexpr int left = 29;
constexpr int up = 30;
constexpr int down = 31;
constexpr int del = 127;
}  // namespace edit

struct ScanCodeEdit {
  int scanCode;
  int code;
};
constexpr ScanCodeEdit scanCodeEdits[] = {
    {scanCodes::left, edit::left},
    {scanCodes::right, edit::right},
    {scanCodes::end, edit::end},
    {scanCodes::ctrlEnd, edit::clearToEnd},
    {scanCodes::insert, edit::insert},
    {scanCodes::del, edit::del},
    {scanCodes::home, edit::home},
    {scanCodes::ctrlHome, edit::ctrlHome},
    {scanCodes::up, edit::up},
    {scanCodes::down, edit::down},
    {scanCodes::ctrlLeft, edit::ctrlLeft},
    {scanCodes::ctrlRight, edit::ctrlRight},
    {scanCodes::ctrlPageDown, edit::ctrlPageDown},
    {scanCodes::altEnter, edit::altEnter},
};

// The editing code of a key; none for a key that only earns the warning.
std::optional<int> editingCode(const std::string& key) {
  if (key.size() == 2 && key[0] == '\0') {
    const int scanCode = static_cast<unsigned char>(key[1]);
    for (const ScanCodeEdit& edit : scanCodeEdits)
      if (edit.scanCode == scanCode) return edit.code;
    return std::nullopt;
  }
  if (key.size() == 1 && key[0] != '\0') return static_cast<unsigned char>(key[0]);
  return std::nullopt;
}

// One line being edited on the text screen. The text starts at a fixed cell; when output at the
// bottom scrolls the screen, that cell moves up with it.
class LineEditor {
public:
  explicit LineEditor(Console& console)
      : console_(console), screen_(console.screen), startRow_(screen_.textRow()), startColumn_(screen_.textColumn()) {}

  // Edits until Enter and returns the whole text.
  std::string edit() {
    for (;;) {
      placeCursor(cursor_);
      screen_.setCursorShape(insert_ ? TextCursorShape::halfBlock : TextCursorShape::underline);
      const std::string key = waitForKey(console_);
      screen_.setCursorShape(TextCursorShape::hidden);
      const std::optional<int> code = editingCode(key);
      if (!code) {
        warningSound(console_);
        continue;
      }
      if (*code == edit::enter) {
        insert_ = false;
        finish();
        return text_;
      }
      handle(*code);
    }
  }

private:
  void handle(int code) {
    switch (code) {
      case edit::backspace:
        if (cursor_ > 0) {
          --cursor_;
          text_.erase(cursor_, 1);
          redrawFrom(cursor_, 1);
        }
        break;
      case edit::del:
        if (cursor_ < text_.size()) {
          text_.erase(cursor_, 1);
          redrawFrom(cursor_, 1);
        }
        break;
      case edit::left:
        insert_ = false;
        if (cursor_ > 0) --cursor_;
        break;
      case edit::right:
        insert_ = false;
        if (cursor_ < text_.size()) ++cursor_;
        break;
      case edit::end:
        insert_ = false;
        cursor_ = text_.size();
        break;
      case edit::clearToEnd:
        insert_ = false;
        blankFrom(cursor_);
        text_.resize(cursor_);
        break;
      case edit::escape:
        insert_ = false;
        blankFrom(0);
        text_.clear();
        cursor_ = 0;
        break;
      case edit::insert: insert_ = !insert_; break;
      case edit::tab: tab(); break;
      case edit::ctrlC:
        insert_ = false;
        screen_.setCursorShape(TextCursorShape::underline);
        breakStop();
      case edit::ctrlLeft:
      case edit::ctrlRight:
      case edit::altEnter:
      case edit::home:
      case edit::ctrlHome:
      case edit::up:
      case edit::down: warningSound(console_); break;
      default:
        if (!enter(static_cast<char>(code))) warningSound(console_);
        break;
    }
  }

  // Enters one character at the cursor; false when the text is full.
  bool enter(char c) {
    if (insert_) {
      if (text_.size() >= maxLineLength) return false;
      text_.insert(cursor_, 1, c);
      redrawFrom(cursor_, 0);
    } else {
      if (cursor_ < text_.size()) {
        text_[cursor_] = c;
      } else {
        if (text_.size() >= maxLineLength) return false;
        text_.push_back(c);
      }
      put(cursor_, c);
    }
    ++cursor_;
    return true;
  }

  // Blanks up to the next screen column that is a multiple of 8.
  void tab() {
    const int column = cell(cursor_).column;
    const std::size_t blanks = static_cast<std::size_t>(8 - column % 8);
    const std::size_t length = insert_ ? text_.size() + blanks : std::max(text_.size(), cursor_ + blanks);
    if (length >= maxLineLength) {
      warningSound(console_);
      return;
    }
    for (std::size_t i = 0; i < blanks; ++i) enter(' ');
  }

  struct Cell {
    int row, column;
  };

  Cell cell(std::size_t index) const {
    const int columns = screen_.columns();
    const long linear = static_cast<long>(startRow_ - 1) * columns + (startColumn_ - 1) + static_cast<long>(index);
    long row = linear / columns;
    long column = linear % columns;
    if (column < 0) {
      column += columns;
      --row;
    }
    return {static_cast<int>(row + 1), static_cast<int>(column + 1)};
  }

  static bool visible(Cell c) { return c.row >= 1 && c.row <= textRows; }

  void placeCursor(std::size_t index) {
    const Cell c = cell(index);
    if (visible(c)) screen_.moveTextCursor(c.row, c.column);
  }

  // Shows one character in the cell of a text position. Output into the last cell of the
  // bottom row scrolls the screen, and the line with it.
  void put(std::size_t index, char c) {
    const Cell at = cell(index);
    if (!visible(at)) return;
    screen_.moveTextCursor(at.row, at.column);
    // Written as text, code 7 would only sound and leave its cell and the cursor where they
    // are; the line needs every character to take its cell.
    const char shown = c == '\a' ? ' ' : c;
    screen_.writeText(std::string_view(&shown, 1));
    if (at.row == textRows && at.column == screen_.columns()) --startRow_;
  }

  // Shows the text from index on, then blanks the cells it has just given up.
  void redrawFrom(std::size_t index, std::size_t freed) {
    for (std::size_t i = index; i < text_.size(); ++i) put(i, text_[i]);
    for (std::size_t i = 0; i < freed; ++i) put(text_.size() + i, ' ');
  }

  void blankFrom(std::size_t index) {
    for (std::size_t i = index; i < text_.size(); ++i) put(i, ' ');
  }

  // Enter: the cursor goes to column 1 of the row after the text.
  void finish() {
    placeCursor(text_.size());
    screen_.setCursorShape(TextCursorShape::underline);
    screen_.writeLine("");
  }

  Console& console_;
  ScreenState& screen_;
  int startRow_;
  int startColumn_;
  std::string text_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
};

bool isLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The one item of a line, or none when the line holds more than one.
std::optional<std::string> lineItem(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && isLeadingBlank(text[i])) ++i;
  if (i < text.size() && text[i] == '"') {
    const std::size_t close = text.find('"', i + 1);
    if (close == std::string::npos) return text.substr(i + 1);
    for (std::size_t j = close + 1; j < text.size(); ++j)
      if (text[j] != ' ') return std::nullopt;
    return text.substr(i + 1, close - i - 1);
  }
  if (text.find(',', i) != std::string::npos) return std::nullopt;
  std::string item = text.substr(i);
  while (!item.empty() && item.back() == ' ') item.pop_back();
  return item;
}

}  // namespace

std::string readLine(Console& console, std::string_view prompt) {
  for (;;) {
    console.screen.writeText(prompt);
    console.screen.writeText("? ");
    LineEditor editor(console);
    if (std::optional<std::string> item = lineItem(editor.edit())) return *item;
    console.screen.writeLine("?Redo from start");
  }
}

}  // namespace zorv
