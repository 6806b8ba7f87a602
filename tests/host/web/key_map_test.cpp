// What each key press in the page becomes for the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "host/web/key_map.h"
#include "support/pc_keyboard.h"

namespace zorv::web {
namespace {

// Modifiers left out of an initializer keep their defaults, so altGraph and ctrlAlt are separate
// inputs. The table below uses both, since AltGr may be reported either as a modifier of its own
// or as Ctrl and Alt held together.
constexpr KeyModifiers none{};
constexpr KeyModifiers shift{.shift = true};
constexpr KeyModifiers ctrl{.ctrl = true};
constexpr KeyModifiers alt{.alt = true};
constexpr KeyModifiers altGraph{.altGraph = true};
constexpr KeyModifiers ctrlAlt{.ctrl = true, .alt = true};

// The cast lets the tables write a letter or a plain number; a code above 255 would wrap silently,
// so expected values must fit in a byte.
KeyPress character(int code) { return {KeyPress::Kind::character, static_cast<std::uint8_t>(code)}; }
KeyPress scan(int code) { return {KeyPress::Kind::scanCode, static_cast<std::uint8_t>(code)}; }
// Outcomes without a code carry 0. delivered() turns these three into no bytes at all, so they can
// be told apart only where whole KeyPress values are compared.
const KeyPress ignored{KeyPress::Kind::none, 0};
const KeyPress breakRequest{KeyPress::Kind::breakRequest, 0};
const KeyPress fullScreen{KeyPress::Kind::toggleFullScreen, 0};

// One key event and its outcome. mapKey gets both the key's position and its text because neither
// settles the result alone: "Numpad8" must give '8' or scan code 72 depending on the text, while
// Ctrl with a Cyrillic letter must give 3, which can come only from the position "KeyC".
struct Case {
  const char* name;
  const char* physical;
  const char* typed;
  KeyModifiers modifiers;
  KeyPress expected;
};

// Fixed rows for what the keyboard facts further down don't cover: other layouts, Caps Lock,
// AltGr, the break request, and keys left to the browser. Text is written as UTF-8 bytes and
// expected as a code page 437 code, so C3 A9 becomes 130. Under Ctrl a Latin letter in the text
// wins over the position: "z" on "KeyY" gives 26, not 25.
TEST(WebKeyMap, KeysAsTheProgramReadsThem) {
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
      {"keypad 5, Num Lock off", "Numpad5", "Clear", none, scan(76)},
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
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
  // says which one failed.
  for (const Case& c : cases) { EXPECT_EQ(mapKey(c.physical, c.typed, c.modifiers), c.expected) << c.name; }
}

// Turns a key press into the bytes the program would read, for comparison with
// facts::programReads. A character is one byte; a scan code is a 0 followed by the code. Ctrl+C is
// therefore {3}, while Ctrl+2, whose scan code is also 3, is {0, 3}.
std::vector<std::uint8_t> delivered(KeyPress press) {
  switch (press.kind) {
    case KeyPress::Kind::character: return {press.code};
    case KeyPress::Kind::scanCode: return {0, press.code};
    default: return {};
  }
}

// A key of a US layout as the browser reports it: KeyboardEvent.code, and KeyboardEvent.key
// alone and with Shift (Ctrl and Alt leave the key as it is).
struct WebKey {
  // The lookup compares this for equality, so it must match the spelling in the facts exactly.
  std::string key;  // as the PC keyboard's facts name it
  std::string physical;
  std::string typed;
  // Same as typed for keys that produce no text, such as Enter or the arrows.
  std::string shiftTyped;
};

// Rows that follow no pattern are spelled out; letters and function keys are generated after them.
std::vector<WebKey> webKeys() {
  std::vector<WebKey> keys = {
      {"Esc", "Escape", "Escape", "Escape"},
      {"1", "Digit1", "1", "!"},
      {"2", "Digit2", "2", "@"},
      {"3", "Digit3", "3", "#"},
      {"4", "Digit4", "4", "$"},
      {"5", "Digit5", "5", "%"},
      {"6", "Digit6", "6", "^"},
      {"7", "Digit7", "7", "&"},
      {"8", "Digit8", "8", "*"},
      {"9", "Digit9", "9", "("},
      {"0", "Digit0", "0", ")"},
      {"-", "Minus", "-", "_"},
      {"=", "Equal", "=", "+"},
      {"Backspace", "Backspace", "Backspace", "Backspace"},
      {"Tab", "Tab", "Tab", "Tab"},
      {"[", "BracketLeft", "[", "{"},
      {"]", "BracketRight", "]", "}"},
      {"Enter", "Enter", "Enter", "Enter"},
      {";", "Semicolon", ";", ":"},
      {"'", "Quote", "'", "\""},
      {"`", "Backquote", "`", "~"},
      {"\\", "Backslash", "\\", "|"},
      {",", "Comma", ",", "<"},
      {".", "Period", ".", ">"},
      {"/", "Slash", "/", "?"},
      {"Space", "Space", " ", " "},
      {"Insert", "Insert", "Insert", "Insert"},
      {"Delete", "Delete", "Delete", "Delete"},
      {"Home", "Home", "Home", "Home"},
      {"End", "End", "End", "End"},
      {"Page Up", "PageUp", "PageUp", "PageUp"},
      {"Page Down", "PageDown", "PageDown", "PageDown"},
      {"Up", "ArrowUp", "ArrowUp", "ArrowUp"},
      {"Down", "ArrowDown", "ArrowDown", "ArrowDown"},
      {"Left", "ArrowLeft", "ArrowLeft", "ArrowLeft"},
      {"Right", "ArrowRight", "ArrowRight", "ArrowRight"},
  };
  // Relies on the letters having consecutive codes, as in ASCII. 'Q' gives the row "Q", "KeyQ",
  // "q", "Q".
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string upper(1, letter);
    keys.push_back({upper, "Key" + upper, std::string(1, static_cast<char>(letter - 'A' + 'a')), upper});
  }
  // Stops at F10: F11 and F12 have their expected outcomes in the fixed table above.
  for (int n = 1; n <= 10; ++n) {
    const std::string name = "F" + std::to_string(n);
    keys.push_back({name, name, name, name});
  }
  return keys;
}

// The facts drive the loop, so a key missing from webKeys() fails the test, but a surplus row
// there goes unnoticed.
TEST(WebKeyMap, EveryKeyAsThePcKeyboardGivesIt) {
  namespace facts = test::pcKeyboard;
  const std::vector<WebKey> keys = webKeys();
  for (const facts::KeyFacts& fact : facts::mainKeys) {
    SCOPED_TRACE(std::string(fact.key));
    const auto key = std::find_if(keys.begin(), keys.end(), [&](const WebKey& k) { return k.key == fact.key; });
    // Must be ASSERT: the iterator is dereferenced below, and the end iterator may not be. It
    // leaves the whole test, so later keys go unchecked until the row is added.
    ASSERT_NE(key, keys.end()) << "every key of the keyboard has its row here";
    for (const facts::HeldWith& state : facts::wordsHeldWith(fact)) {
      const KeyModifiers modifiers{.shift = state.shift, .ctrl = state.ctrl, .alt = state.alt};
      // Shift alone picks the text, even with Ctrl or Alt also held: Ctrl+Shift+2 is passed as
      // "@", not "2".
      const std::string& typed = modifiers.shift ? key->shiftTyped : key->typed;
      EXPECT_EQ(delivered(mapKey(key->physical, typed, modifiers)), facts::programReads(state.word))
          << "shift " << modifiers.shift << " ctrl " << modifiers.ctrl << " alt " << modifiers.alt;
    }
  }
}

// Runs each keypad key through eight combinations of modifier and Num Lock. mapKey is not told the
// Num Lock state; it shows only in the text passed.
TEST(WebKeyMap, EveryKeypadKeyWithAndWithoutNumLock) {
  namespace facts = test::pcKeyboard;
  // KeyboardEvent.key as the key types, and as the cursor key where it is one.
  const struct {
    std::string_view key;
    const char* physical;
    const char* typed;
    // Null for keys whose text is the same whatever Num Lock says.
    const char* cursorKey;
  } keypad[] = {
      {"Keypad 7 Home", "Numpad7", "7", "Home"},
      {"Keypad 8 Up", "Numpad8", "8", "ArrowUp"},
      {"Keypad 9 Page Up", "Numpad9", "9", "PageUp"},
      {"Keypad 4 Left", "Numpad4", "4", "ArrowLeft"},
      {"Keypad 5", "Numpad5", "5", "Clear"},
      {"Keypad 6 Right", "Numpad6", "6", "ArrowRight"},
      {"Keypad 1 End", "Numpad1", "1", "End"},
      {"Keypad 2 Down", "Numpad2", "2", "ArrowDown"},
      {"Keypad 3 Page Down", "Numpad3", "3", "PageDown"},
      {"Keypad 0 Insert", "Numpad0", "0", "Insert"},
      {"Keypad . Delete", "NumpadDecimal", ".", "Delete"},
      {"Keypad /", "NumpadDivide", "/", nullptr},
      {"Keypad *", "NumpadMultiply", "*", nullptr},
      {"Keypad -", "NumpadSubtract", "-", nullptr},
      {"Keypad +", "NumpadAdd", "+", nullptr},
      {"Keypad Enter", "NumpadEnter", "Enter", nullptr},
  };
  for (const facts::KeypadFacts& fact : facts::keypadKeys) {
    SCOPED_TRACE(std::string(fact.key));
    const auto key =
        std::find_if(std::begin(keypad), std::end(keypad), [&](const auto& k) { return k.key == fact.key; });
    ASSERT_NE(key, std::end(keypad)) << "every keypad key has its row here";
    // Ctrl and Alt expect the same word under both Num Lock states although the text differs: Ctrl
    // with keypad 7 arrives as "Home" or as "7", and both must give fact.ctrl.
    const struct {
      KeyModifiers modifiers;
      bool numLock;
      std::uint16_t word;
    } states[] = {{none, false, fact.plain},        {shift, false, fact.shift}, {none, true, fact.numLockPlain},
                  {shift, true, fact.numLockShift}, {ctrl, false, fact.ctrl},   {ctrl, true, fact.ctrl},
                  {alt, false, fact.alt},           {alt, true, fact.alt}};
    for (const auto& state : states) {
      // Shift reverses Num Lock, so a digit is typed when exactly one of them is on. Keypad 8
      // gives "8" with Shift alone or Num Lock alone, and "ArrowUp" with both or neither. Testing
      // for null first keeps a null cursorKey from being passed on.
      const bool types = key->cursorKey == nullptr || state.numLock != state.modifiers.shift;
      EXPECT_EQ(delivered(mapKey(key->physical, types ? key->typed : key->cursorKey, state.modifiers)),
                facts::programReads(state.word))
          << "shift " << state.modifiers.shift << " ctrl " << state.modifiers.ctrl << " alt " << state.modifiers.alt
          << " Num Lock " << state.numLock;
    }
  }
}

// Real Enter, Tab and Esc presses arrive by name, as in the tables above, so a raw control code in
// the text is no key press.
TEST(WebKeyMap, ControlCodesAsTextNeverReachTheProgram) {
  for (int code = 0; code < 0x20; ++code) {
    // Built with a length of 1 so that code 0 stays a one-character string; a literal "\0" would
    // convert to an empty one.
    const std::string text(1, static_cast<char>(code));
    EXPECT_EQ(mapKey("KeyA", text, none), ignored) << code;
    // Repeated with a position that names no key, so the result can't depend on recognising
    // "KeyA".
    EXPECT_EQ(mapKey("Unidentified", text, none), ignored) << code;
  }
  // DEL lies outside the loop's range of 0 to 31 and needs its own check.
  EXPECT_EQ(mapKey("KeyA", "\x7F", none), ignored);
  // With Ctrl held, control codes are valid results for letters, yet a NUL in the text must still
  // give nothing here.
  EXPECT_EQ(mapKey("Digit1", std::string(1, '\0'), ctrl), ignored);
}

}  // namespace
}  // namespace zorv::web
