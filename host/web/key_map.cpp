#include "host/web/key_map.h"

#include <array>
#include <optional>

#include "host/common/cp437.h"
#include "host/common/pc_keys.h"
#include "host/common/utf8.h"

namespace zorv::web {
namespace {

// The keys the PC keyboard gives codes of their own: by the name the browser gives what they type,
// or for function keys and the keypad by the physical key.
struct NamedKey {
  std::string_view name;
  pcKeys::Key key;
};

constexpr std::array<NamedKey, 14> typedKeys{{
    {"Enter", pcKeys::Key::enter},
    {"Backspace", pcKeys::Key::backspace},
    {"Escape", pcKeys::Key::escape},
    {"Tab", pcKeys::Key::tab},
    {"Home", pcKeys::Key::home},
    {"ArrowUp", pcKeys::Key::up},
    {"PageUp", pcKeys::Key::pageUp},
    {"ArrowLeft", pcKeys::Key::left},
    {"ArrowRight", pcKeys::Key::right},
    {"End", pcKeys::Key::end},
    {"ArrowDown", pcKeys::Key::down},
    {"PageDown", pcKeys::Key::pageDown},
    {"Insert", pcKeys::Key::insert},
    {"Delete", pcKeys::Key::del},
}};

// F11 is kept by the page, F12 is left to the browser (its developer tools).
constexpr std::array<NamedKey, 10> functionKeys{{
    {"F1", pcKeys::Key::f1},
    {"F2", pcKeys::Key::f2},
    {"F3", pcKeys::Key::f3},
    {"F4", pcKeys::Key::f4},
    {"F5", pcKeys::Key::f5},
    {"F6", pcKeys::Key::f6},
    {"F7", pcKeys::Key::f7},
    {"F8", pcKeys::Key::f8},
    {"F9", pcKeys::Key::f9},
    {"F10", pcKeys::Key::f10},
}};

struct KeypadName {
  std::string_view physical;
  pcKeys::KeypadKey key;
};

constexpr std::array<KeypadName, 16> keypadKeys{{
    {"Numpad0", pcKeys::KeypadKey::digit0},
    {"Numpad1", pcKeys::KeypadKey::digit1},
    {"Numpad2", pcKeys::KeypadKey::digit2},
    {"Numpad3", pcKeys::KeypadKey::digit3},
    {"Numpad4", pcKeys::KeypadKey::digit4},
    {"Numpad5", pcKeys::KeypadKey::digit5},
    {"Numpad6", pcKeys::KeypadKey::digit6},
    {"Numpad7", pcKeys::KeypadKey::digit7},
    {"Numpad8", pcKeys::KeypadKey::digit8},
    {"Numpad9", pcKeys::KeypadKey::digit9},
    {"NumpadDecimal", pcKeys::KeypadKey::point},
    {"NumpadDivide", pcKeys::KeypadKey::slash},
    {"NumpadMultiply", pcKeys::KeypadKey::star},
    {"NumpadSubtract", pcKeys::KeypadKey::minus},
    {"NumpadAdd", pcKeys::KeypadKey::plus},
    {"NumpadEnter", pcKeys::KeypadKey::enter},
}};

// The keys that type a character other than a letter, by the character of the US layout, which
// the PC's codes follow: a chord keeps its code when Shift or the layout makes the key type
// another character.
struct TypingKey {
  std::string_view physical;
  char32_t unshifted;
};

constexpr std::array<TypingKey, 21> typingKeys{{
    {"Digit1", '1'}, {"Digit2", '2'},    {"Digit3", '3'},      {"Digit4", '4'},       {"Digit5", '5'},
    {"Digit6", '6'}, {"Digit7", '7'},    {"Digit8", '8'},      {"Digit9", '9'},       {"Digit0", '0'},
    {"Minus", '-'},  {"Equal", '='},     {"BracketLeft", '['}, {"BracketRight", ']'}, {"Semicolon", ';'},
    {"Quote", '\''}, {"Backquote", '`'}, {"Backslash", '\\'},  {"Comma", ','},        {"Period", '.'},
    {"Slash", '/'},
}};

// The one character of a UTF-8 text that holds exactly one; none for a key name such as
// "Enter", "Shift" or "Dead", or malformed bytes.
std::optional<char32_t> singleCharacter(std::string_view utf8) {
  std::size_t end = 0;
  const std::optional<char32_t> character = decodeUtf8(utf8, end);
  if (end != utf8.size()) return std::nullopt;
  return character;
}

// 0 to 25 for a letter: from the layout where it types a Latin letter, else from the key's place
// (so Ctrl+C stays Ctrl+C on a Cyrillic or Greek layout).
int letterIndex(std::string_view physical, std::optional<char32_t> typed) {
  if (typed && *typed >= 'a' && *typed <= 'z') return static_cast<int>(*typed - 'a');
  if (typed && *typed >= 'A' && *typed <= 'Z') return static_cast<int>(*typed - 'A');
  if ((!typed || *typed >= 0x80) && physical.size() == 4 && physical.starts_with("Key") && physical[3] >= 'A' &&
      physical[3] <= 'Z')
    return physical[3] - 'A';
  return -1;
}

}  // namespace

KeyPress mapKey(std::string_view physical, std::string_view typed, KeyModifiers modifiers) {
  if (physical == "F11") return {KeyPress::Kind::toggleFullScreen, 0};
  if (physical == "Pause" || physical == "ScrollLock" || typed == "Cancel") {
    return modifiers.ctrl ? KeyPress::breakRequest() : KeyPress{};
  }
  // AltGr as Ctrl and Alt together: the key types a character of the layout.
  if (modifiers.altGraph || (modifiers.ctrl && modifiers.alt)) {
    modifiers.ctrl = false;
    modifiers.alt = false;
  }

  modifiers.numLock = false;  // the browser has applied it
  const std::optional<char32_t> text = singleCharacter(typed);
  for (const KeypadName& key : keypadKeys) {
    if (physical != key.physical) continue;
    if (modifiers.ctrl || modifiers.alt) return pcKeys::keypadCode(key.key, modifiers);
    // The browser has applied Num Lock and Shift: a key that types brings its character (the
    // layout's decimal sign for the point), any other is the cursor key.
    if (text) break;
    return pcKeys::keypadCode(key.key, {});
  }
  for (const NamedKey& key : typedKeys) {
    if (typed == key.name) return pcKeys::keyCode(key.key, modifiers);
  }
  for (const NamedKey& key : functionKeys) {
    if (physical == key.name) return pcKeys::keyCode(key.key, modifiers);
  }

  if (modifiers.alt || modifiers.ctrl) {
    if (physical == "Space") return KeyPress::character(' ');
    const int letter = letterIndex(physical, text);
    const KeyPress chord = pcKeys::chordCode(letter, text, modifiers);
    if (chord.kind != KeyPress::Kind::none || letter >= 0) return chord;
    for (const TypingKey& key : typingKeys) {
      if (physical == key.physical) return pcKeys::chordCode(-1, key.unshifted, modifiers);
    }
    return {};
  }
  if (!text || *text < 0x20 || *text == 0x7F) return {};  // a key name, or a control code typed as text
  if (const auto code = cp437FromUnicode(*text)) return KeyPress::character(*code);
  return {};
}

std::string keyNameOf(KeyPress press) {
  for (const NamedKey& key : typedKeys)
    if (pcKeys::keyCode(key.key, {}) == press) return std::string(key.name);
  if (press.kind == KeyPress::Kind::character && press.code > 32 && press.code < 127)
    return std::string(1, static_cast<char>(press.code));
  return {};
}

}  // namespace zorv::web
