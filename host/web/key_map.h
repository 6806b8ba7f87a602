#pragma once
// What one key press in the page becomes for the program: a character, NUL and a PC scan code, a
// break request, or nothing. The browser names the physical key (KeyboardEvent.code) and what it
// types in the user's layout (KeyboardEvent.key); plain values in and out, so the table can be
// tested without a browser.

#include <cstdint>
#include <string_view>

namespace zorv::web {

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool altGraph = false;  // the layout's third level: the key types a character
};

enum class KeyResult {
  character,         // code: a character code
  scanCode,          // code: a scan code, delivered after NUL
  breakRequest,      // Ctrl+Break, Ctrl+Scroll Lock
  toggleFullScreen,  // kept by the page
  ignored,           // no code at all: the browser may have the key
};

struct KeyPress {
  KeyResult result = KeyResult::ignored;
  std::uint8_t code = 0;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// physical: KeyboardEvent.code ("KeyA", "ArrowUp", "F5"); typed: KeyboardEvent.key in UTF-8
// ("a", "é", "ArrowUp", "Enter", "Dead").
KeyPress mapKey(std::string_view physical, std::string_view typed, KeyModifiers modifiers);

}  // namespace zorv::web
