#include "host/web/key_map.h"

#include <array>
#include <optional>

#include "console/cp437.h"
#include "console/utf8.h"

namespace zorv::web {
namespace {

// Keys without a character, by the name the browser gives them (the keypad's with Num Lock off
// carry the same names), with their scan codes plain, with Ctrl and with Alt.
struct NavigationKey {
  std::string_view name;
  std::uint8_t plain, ctrl, alt;
};

constexpr std::array<NavigationKey, 10> navigationKeys{{
    {"Home", 71, 119, 151},
    {"ArrowUp", 72, 141, 152},
    {"PageUp", 73, 132, 153},
    {"ArrowLeft", 75, 115, 155},
    {"ArrowRight", 77, 116, 157},
    {"End", 79, 117, 159},
    {"ArrowDown", 80, 145, 160},
    {"PageDown", 81, 118, 161},
    {"Insert", 82, 146, 162},
    {"Delete", 83, 147, 163},
}};

// Function keys by their physical name: plain, Shift, Ctrl, Alt. F11 is kept by the page, F12 is
// left to the browser (its developer tools).
struct FunctionKey {
  std::string_view name;
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<FunctionKey, 10> functionKeys{{
    {"F1", 59, 84, 94, 104},
    {"F2", 60, 85, 95, 105},
    {"F3", 61, 86, 96, 106},
    {"F4", 62, 87, 97, 107},
    {"F5", 63, 88, 98, 108},
    {"F6", 64, 89, 99, 109},
    {"F7", 65, 90, 100, 110},
    {"F8", 66, 91, 101, 111},
    {"F9", 67, 92, 102, 112},
    {"F10", 68, 93, 103, 113},
}};

// The PC scan codes of the letter keys A to Z, for Alt+letter.
constexpr std::array<std::uint8_t, 26> letterScanCodes{
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A to M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N to Z
};

struct AltKey {
  char32_t typed;
  std::uint8_t scanCode;
};

constexpr std::array<AltKey, 21> altKeys{{
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126},
    {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131}, {'[', 26},  {']', 27},
    {';', 39},  {'\'', 40}, {'`', 41},  {'\\', 43}, {',', 51},  {'.', 52},  {'/', 53},
}};

struct CtrlKey {
  char32_t typed;
  KeyPress key;
};

constexpr std::array<CtrlKey, 6> ctrlKeys{{
    {'[', {KeyResult::character, 27}},
    {'\\', {KeyResult::character, 28}},
    {']', {KeyResult::character, 29}},
    {'6', {KeyResult::character, 30}},
    {'-', {KeyResult::character, 31}},
    {'2', {KeyResult::scanCode, 3}},
}};

constexpr KeyPress character(int code) { return {KeyResult::character, static_cast<std::uint8_t>(code)}; }
constexpr KeyPress scanCode(int code) { return {KeyResult::scanCode, static_cast<std::uint8_t>(code)}; }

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
  if (physical == "F11") return {KeyResult::toggleFullScreen, 0};
  if (physical == "Pause" || physical == "ScrollLock" || typed == "Cancel") {
    return modifiers.ctrl ? KeyPress{KeyResult::breakRequest, 0} : KeyPress{};
  }
  // AltGr as Ctrl and Alt together: the key types a character of the layout.
  if (modifiers.altGraph || (modifiers.ctrl && modifiers.alt)) {
    modifiers.ctrl = false;
    modifiers.alt = false;
  }

  if (typed == "Enter") {
    if (modifiers.alt) return scanCode(28);
    return character(modifiers.ctrl ? 10 : 13);
  }
  if (typed == "Backspace") {
    if (modifiers.alt) return scanCode(14);
    return character(modifiers.ctrl ? 127 : 8);
  }
  if (typed == "Escape") return modifiers.alt ? scanCode(1) : character(27);
  if (typed == "Tab") {
    if (modifiers.alt) return scanCode(165);
    if (modifiers.ctrl) return scanCode(148);
    return modifiers.shift ? scanCode(15) : character(9);
  }
  for (const NavigationKey& key : navigationKeys) {
    if (typed != key.name) continue;
    if (modifiers.alt) return scanCode(key.alt);
    if (modifiers.ctrl) return scanCode(key.ctrl);
    return scanCode(key.plain);
  }
  for (const FunctionKey& key : functionKeys) {
    if (physical != key.name) continue;
    if (modifiers.alt) return scanCode(key.alt);
    if (modifiers.ctrl) return scanCode(key.ctrl);
    if (modifiers.shift) return scanCode(key.shift);
    return scanCode(key.plain);
  }

  const std::optional<char32_t> text = singleCharacter(typed);
  if (modifiers.alt) {
    if (physical == "Space") return character(' ');
    const int letter = letterIndex(physical, text);
    if (letter >= 0) return scanCode(letterScanCodes[static_cast<std::size_t>(letter)]);
    for (const AltKey& key : altKeys) {
      if (text == key.typed) return scanCode(key.scanCode);
    }
    return {};
  }
  if (modifiers.ctrl) {
    if (physical == "Space") return character(' ');
    const int letter = letterIndex(physical, text);
    if (letter >= 0) return character(letter + 1);
    for (const CtrlKey& key : ctrlKeys) {
      if (text == key.typed) return key.key;
    }
    return {};
  }
  if (!text || *text < 0x20 || *text == 0x7F) return {};  // a key name, or a control code typed as text
  if (const auto code = cp437FromUnicode(*text)) return character(*code);
  return {};
}

}  // namespace zorv::web
