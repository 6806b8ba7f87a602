// What each key press in the page becomes for the program.

#include <gtest/gtest.h>

#include "host/web/key_map.h"

namespace zorv::web {
namespace {

constexpr KeyModifiers none{};
constexpr KeyModifiers shift{.shift = true};
constexpr KeyModifiers ctrl{.ctrl = true};
constexpr KeyModifiers alt{.alt = true};
constexpr KeyModifiers altGraph{.altGraph = true};
constexpr KeyModifiers ctrlAlt{.ctrl = true, .alt = true};

// The code is a byte of code page 437, not Unicode: e acute is 130 and sharp s is 225.
KeyPress character(int code) { return {KeyResult::character, static_cast<std::uint8_t>(code)}; }
// The code is a PC extended key code, a numbering apart from the characters: scan(3) is Ctrl+2,
// while character(3) is Ctrl+C.
KeyPress scan(int code) { return {KeyResult::scanCode, static_cast<std::uint8_t>(code)}; }
const KeyPress ignored{KeyResult::ignored, 0};
const KeyPress breakRequest{KeyResult::breakRequest, 0};
const KeyPress fullScreen{KeyResult::toggleFullScreen, 0};

// One key press as a browser's keyboard event describes it, and what it must become.
struct Case {
  const char* name;
  // The event's code: the key's position, named after the US layout whatever layout is in use.
  const char* physical;
  // The event's key: the text the layout gives, in UTF-8, or a name such as Enter for a key
  // without text.
  const char* typed;
  KeyModifiers modifiers;
  KeyPress expected;
};

// Shows which of the two descriptions decides. Plain typing follows the typed text, so the key at
// KeyY gives z on a German layout. Ctrl with a letter follows it too (Ctrl+Z there is 26, the
// letter's place in the alphabet), but falls back to the position when the text is no Latin
// letter, so Ctrl+C works on a Cyrillic layout.
TEST(WebKeyMap, KeysAsTheProgramReadsThem) {
  // Modifiers move a key to another code instead of adding a flag: F1 is 59 alone and 84 with
  // Shift, and Left is 75 alone and 115 with Ctrl. Alt+Enter and Shift+Tab likewise leave the
  // character codes for scan codes. Ctrl and Alt held together may be AltGr, so that press is
  // judged by the character typed: the euro sign is ignored and does not turn into a Ctrl+E. Num
  // Lock shows only in the typed name, which is why Numpad8 appears both as 8 and as ArrowUp.
  const Case cases[] = {
      // Characters as the layout types them: Caps Lock and Shift are in the key already.
      {"s", "KeyS", "s", none, character('s')},
      {"S with Caps Lock", "KeyS", "S", none, character('S')},
      {"Shift+1", "Digit1", "!", shift, character('!')},
      {"German z", "KeyY", "z", none, character('z')},
      {"French e acute", "Digit2", "\xC3\xA9", none, character(130)},
      {"German sharp s", "Minus", "\xC3\x9F", none, character(225)},
      {"AltGr+Q on a German layout", "KeyQ", "@", altGraph, character('@')},
      {"AltGr as Ctrl+Alt", "KeyE", "\xE2\x82\xAC", ctrlAlt, ignored},  // the euro sign: not in code page 437
      {"space", "Space", " ", none, character(' ')},
      {"keypad 8, Num Lock on", "Numpad8", "8", none, character('8')},
      {"a character outside code page 437", "KeyQ", "\xD0\xB9", none, ignored},
      // Editing keys with a code of their own.
      {"Enter", "Enter", "Enter", none, character(13)},
      {"keypad Enter", "NumpadEnter", "Enter", none, character(13)},
      {"Alt+Enter", "Enter", "Enter", alt, scan(28)},
      {"Ctrl+Enter", "Enter", "Enter", ctrl, character(10)},
      {"Backspace", "Backspace", "Backspace", none, character(8)},
      {"Esc", "Escape", "Escape", none, character(27)},
      {"Tab", "Tab", "Tab", none, character(9)},
      {"Shift+Tab", "Tab", "Tab", shift, scan(15)},
      // Keys without a character, by name, so the keypad with Num Lock off counts too.
      {"Home", "Home", "Home", none, scan(71)},
      {"Up", "ArrowUp", "ArrowUp", none, scan(72)},
      {"keypad 8, Num Lock off", "Numpad8", "ArrowUp", none, scan(72)},
      {"PgUp", "PageUp", "PageUp", none, scan(73)},
      {"Left", "ArrowLeft", "ArrowLeft", none, scan(75)},
      {"Right", "ArrowRight", "ArrowRight", none, scan(77)},
      {"End", "End", "End", none, scan(79)},
      {"Down", "ArrowDown", "ArrowDown", none, scan(80)},
      {"PgDn", "PageDown", "PageDown", none, scan(81)},
      {"Ins", "Insert", "Insert", none, scan(82)},
      {"Del", "Delete", "Delete", none, scan(83)},
      {"keypad 5, Num Lock off", "Numpad5", "Clear", none, ignored},
      {"Ctrl+Left", "ArrowLeft", "ArrowLeft", ctrl, scan(115)},
      {"Ctrl+Right", "ArrowRight", "ArrowRight", ctrl, scan(116)},
      {"Ctrl+End", "End", "End", ctrl, scan(117)},
      {"Ctrl+PgDn", "PageDown", "PageDown", ctrl, scan(118)},
      {"Ctrl+Home", "Home", "Home", ctrl, scan(119)},
      {"F1", "F1", "F1", none, scan(59)},
      {"F10", "F10", "F10", none, scan(68)},
      {"Shift+F1", "F1", "F1", shift, scan(84)},
      {"Ctrl+F5", "F5", "F5", ctrl, scan(98)},
      {"Alt+F10", "F10", "F10", alt, scan(113)},
      {"F11", "F11", "F11", none, fullScreen},
      // Ctrl and Alt combinations.
      {"Ctrl+C", "KeyC", "c", ctrl, character(3)},
      {"Ctrl+C with Caps Lock", "KeyC", "C", ctrl, character(3)},
      {"Ctrl+C on a Cyrillic layout", "KeyC", "\xD1\x81", ctrl, character(3)},
      {"Ctrl+Z on a German layout (the Y key)", "KeyY", "z", ctrl, character(26)},
      {"Ctrl+[", "BracketLeft", "[", ctrl, character(27)},
      {"Ctrl+2", "Digit2", "2", ctrl, scan(3)},
      {"Ctrl+1", "Digit1", "1", ctrl, ignored},
      {"Alt+X", "KeyX", "x", alt, scan(45)},
      {"Alt+1", "Digit1", "1", alt, scan(120)},
      {"Alt+Esc", "Escape", "Escape", alt, scan(1)},
      // The break request.
      {"Ctrl+Break", "Pause", "Cancel", ctrl, breakRequest},
      {"Ctrl+Scroll Lock", "ScrollLock", "ScrollLock", ctrl, breakRequest},
      {"Pause alone", "Pause", "Pause", none, ignored},
      // Keys that are no key of the program: the browser keeps them.
      {"Shift", "ShiftLeft", "Shift", shift, ignored},
      {"Caps Lock", "CapsLock", "CapsLock", none, ignored},
      {"a dead key", "BracketLeft", "Dead", none, ignored},
      {"an input method at work", "KeyA", "Process", none, ignored},
      {"F12: the browser's developer tools", "F12", "F12", none, ignored},
      {"malformed text", "KeyA", "\xC3", none, ignored},
  };
  // The check does not stop at the first mismatch, so one run lists each failing key by its name.
  for (const Case& c : cases) {
    EXPECT_EQ(mapKey(c.physical, c.typed, c.modifiers), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zorv::web
