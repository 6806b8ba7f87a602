#pragma once
// A whole run of one build on the test host, and ways to read back what it left on the screen.

#include <memory>
#include <string>

#include "console/font.h"
#include "editor/program.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"
#include "support/test_host.h"

namespace zorv::test {

struct EditorRun {
  explicit EditorRun(const VariantProfile& p) : profile(p), tc(std::make_unique<TestConsole>(p.graphicsMode)) {}

  TestHost& host() { return tc->host; }
  ScreenState& screen() { return tc->console.screen; }
  Console& console() { return tc->console; }

  EditorRun& keys(const std::string& characters) {
    host().keys(characters);
    return *this;
  }
  EditorRun& repeat(const std::string& keyText, int times) {
    for (int i = 0; i < times; ++i) host().key(keyText);
    return *this;
  }

  RunResult run() { return runProgram(tc->console, profile, state); }

  // A text row of the graphics screen. Each cell gives the character the screen keeps for it
  // when its pixels show exactly that character's glyph (blanks as spaces), otherwise '?'.
  std::string graphicsRow(int row) {
    std::string text;
    const int columns = screen().width() / 8;
    for (int column = 1; column <= columns; ++column) text += graphicsCell(row, column);
    return text;
  }

  char graphicsCell(int row, int column) {
    std::uint8_t character = screen().cellAt(row, column).character;
    if (character == 0) character = ' ';
    for (int r = 0; r < 8; ++r) {
      std::uint8_t bits = 0;
      for (int c = 0; c < 8; ++c)
        if (screen().pixelAt(8 * (column - 1) + c, 8 * (row - 1) + r) != 0)
          bits = static_cast<std::uint8_t>(bits | (0x80 >> c));
      if (bits != glyphRow(character, r)) return '?';
    }
    return static_cast<char>(character);
  }

  std::string textRow(int row) {
    std::string text;
    for (int column = 1; column <= 80; ++column) text += static_cast<char>(screen().cellAt(row, column).character);
    return text;
  }

  const VariantProfile& profile;
  std::unique_ptr<TestConsole> tc;
  DrawingState state;
};

inline std::string trimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace zorv::test
