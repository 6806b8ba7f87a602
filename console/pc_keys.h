#pragma once
// What the PC keyboard gives for its keys, whatever platform reports them: each host only names
// the key that went down, and these tables decide the character or scan code.

#include <cstdint>
#include <optional>

namespace zorv::pcKeys {

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct Code {
  enum Kind : std::uint8_t { none, character, scanCode } kind = none;
  std::uint8_t code = 0;  // the character, or the scan code delivered after NUL
  friend bool operator==(const Code&, const Code&) = default;
};

// The keys whose codes do not follow from the character they type.
enum class Key : std::uint8_t {
  enter, backspace, escape, tab,
  home, up, pageUp, left, right, end, down, pageDown, insert, del,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10,
};

// Alt wins over Ctrl, Ctrl over Shift.
Code keyCode(Key key, Modifiers modifiers);

// Alt or Ctrl held with a key that types: letter is 0 to 25 for the letters A to Z, or -1; typed is
// the key's character in the layout. None without Alt or Ctrl, or for a key the PC has no code for.
Code chordCode(int letter, std::optional<char32_t> typed, Modifiers modifiers);

}  // namespace zorv::pcKeys
