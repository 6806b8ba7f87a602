#pragma once
// What the PC keyboard gives for its keys, whatever platform reports them: each host only names
// the key that went down, and these tables decide the character or scan code.

#include <cstdint>
#include <optional>

#include "host/common/key_press.h"

namespace zorv::pcKeys {

// Each table gives a character, a scan code or nothing (KeyPress::Kind::none). Of the
// modifiers, Shift, Ctrl and Alt count, and Num Lock on the keypad; a host has made AltGr a
// plain key that types before it asks.

// The keys whose codes do not follow from the character they type.
enum class Key : std::uint8_t {
  enter,
  backspace,
  escape,
  tab,
  home,
  up,
  pageUp,
  left,
  right,
  end,
  down,
  pageDown,
  insert,
  del,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
};

// Alt wins over Ctrl, Ctrl over Shift.
KeyPress keyCode(Key key, KeyModifiers modifiers);

// The keypad's keys: digits and point with Num Lock, the cursor keys without it (the 5 a key of
// its own), the operators and Enter.
enum class KeypadKey : std::uint8_t {
  digit0,
  digit1,
  digit2,
  digit3,
  digit4,
  digit5,
  digit6,
  digit7,
  digit8,
  digit9,
  point,
  slash,
  star,
  minus,
  plus,
  enter,
};

// Shift inverts Num Lock for the digits and the point; with Ctrl they give the Ctrl codes of the
// cursor keys whatever the lock, with Alt nothing (Alt and keypad digits compose a code on the
// PC, which no host takes up).
KeyPress keypadCode(KeypadKey key, KeyModifiers modifiers);

// Alt or Ctrl held with a key that types: letter is 0 to 25 for the letters A to Z, or -1; typed is
// the key's character in the layout. None without Alt or Ctrl, or for a key the PC has no code for.
KeyPress chordCode(int letter, std::optional<char32_t> typed, KeyModifiers modifiers);

}  // namespace zorv::pcKeys
