#pragma once
// What one key press becomes, whichever host saw it: a key for the program (a character, NUL and
// a scan code, or a break request), a key the host keeps for itself, or nothing; and the
// modifiers held with it. The key tables, the keys a host holds for the next poll and the key
// scripts all speak it.

#include <cstdint>

namespace zorv {

class KeyBuffer;

// The modifiers held with a key, as the host reads them from its platform.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;       // the window counts left Alt only: right Alt is AltGr on many layouts
  bool altGraph = false;  // the layout's third level, where the platform tells it apart (the page)
  bool numLock = false;   // where the platform leaves the keypad to the host (the window)
};

struct KeyPress {
  enum class Kind : std::uint8_t {
    none,              // nothing for the program; the page leaves such a key to the browser
    character,         // code: a character code
    scanCode,          // code: a scan code, read after NUL
    breakRequest,      // Ctrl+Break, Ctrl+Scroll Lock
    toggleFullScreen,  // F11, kept by the host
    screenshot,        // F12, kept by the window
    fromText,          // the window's: the character comes with the text event that follows
  };
  Kind kind = Kind::none;
  std::uint8_t code = 0;

  static constexpr KeyPress character(int code) { return {Kind::character, static_cast<std::uint8_t>(code)}; }
  static constexpr KeyPress scanCode(int code) { return {Kind::scanCode, static_cast<std::uint8_t>(code)}; }
  static constexpr KeyPress breakRequest() { return {Kind::breakRequest, 0}; }

  // A character, a scan code or a break request: what the program's buffer takes.
  constexpr bool forProgram() const {
    return kind == Kind::character || kind == Kind::scanCode || kind == Kind::breakRequest;
  }

  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Puts a key for the program into its buffer; a press of any other kind is left out.
void deliverKey(KeyPress key, KeyBuffer& keys);

}  // namespace zorv
