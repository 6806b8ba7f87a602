#include "host/sdl/key_map.h"

#include <SDL2/SDL_keyboard.h>

#include <array>

#include "console/cp437.h"
#include "console/utf8.h"

namespace zorv::sdl {
namespace {

// Scan codes of the keys without a character, as plain, with Ctrl and with Alt.
struct ExtendedKey {
  int scancode;
  int keypadScancode;  // the same key on the keypad with Num Lock off, or 0
  std::uint8_t plain, ctrl, alt;
};

constexpr std::array<ExtendedKey, 10> navigationKeys{{
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, 71, 119, 151},
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, 72, 141, 152},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 73, 132, 153},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, 75, 115, 155},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, 77, 116, 157},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, 79, 117, 159},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, 80, 145, 160},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 81, 118, 161},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 82, 146, 162},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 83, 147, 163},
}};

// Function keys: plain, Shift, Ctrl, Alt. F11 and F12 are not here: the window keeps them.
struct FunctionKey {
  int scancode;
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<FunctionKey, 10> functionKeys{{
    {SDL_SCANCODE_F1, 59, 84, 94, 104},
    {SDL_SCANCODE_F2, 60, 85, 95, 105},
    {SDL_SCANCODE_F3, 61, 86, 96, 106},
    {SDL_SCANCODE_F4, 62, 87, 97, 107},
    {SDL_SCANCODE_F5, 63, 88, 98, 108},
    {SDL_SCANCODE_F6, 64, 89, 99, 109},
    {SDL_SCANCODE_F7, 65, 90, 100, 110},
    {SDL_SCANCODE_F8, 66, 91, 101, 111},
    {SDL_SCANCODE_F9, 67, 92, 102, 112},
    {SDL_SCANCODE_F10, 68, 93, 103, 113},
}};

// The PC scan codes of the letter keys A to Z, for Alt+letter.
constexpr std::array<std::uint8_t, 26> letterScanCodes{
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A to M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N to Z
};

// Alt with a key that is not a letter: the key's character in the layout and the code.
struct AltKey {
  int keycode;
  std::uint8_t scanCode;
};

constexpr std::array<AltKey, 21> altKeys{{
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126},
    {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131}, {'[', 26},  {']', 27},
    {';', 39},  {'\'', 40}, {'`', 41},  {'\\', 43}, {',', 51},  {'.', 52},  {'/', 53},
}};

// Ctrl with a key that is not a letter: the control codes the PC keyboard gives.
struct CtrlKey {
  int keycode;
  KeyDown key;
};

constexpr std::array<CtrlKey, 6> ctrlKeys{{
    {'[', {KeyDownResult::character, 27}},
    {'\\', {KeyDownResult::character, 28}},
    {']', {KeyDownResult::character, 29}},
    {'6', {KeyDownResult::character, 30}},
    {'-', {KeyDownResult::character, 31}},
    {'2', {KeyDownResult::scanCode, 3}},
}};

constexpr KeyDown character(int code) { return {KeyDownResult::character, static_cast<std::uint8_t>(code)}; }
constexpr KeyDown scanCode(int code) { return {KeyDownResult::scanCode, static_cast<std::uint8_t>(code)}; }

// 0 to 25 for a letter: from the layout where it has Latin letters, else from the key's place.
int letterIndex(int scancode, int keycode) {
  if (keycode >= 'a' && keycode <= 'z') return keycode - 'a';
  if (keycode >= 'A' && keycode <= 'Z') return keycode - 'A';
  if (keycode >= 0x80 || keycode == SDLK_UNKNOWN) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return scancode - SDL_SCANCODE_A;
  }
  return -1;
}

}  // namespace

KeyModifiers modifiersFromSdl(unsigned sdlModifiers) {
  KeyModifiers m;
  m.shift = (sdlModifiers & KMOD_SHIFT) != 0;
  m.ctrl = (sdlModifiers & KMOD_CTRL) != 0;
  m.alt = (sdlModifiers & KMOD_LALT) != 0;
  m.numLock = (sdlModifiers & KMOD_NUM) != 0;
  if (m.ctrl && (sdlModifiers & KMOD_ALT) != 0) {
    // AltGr as some systems report it: a character follows as text.
    m.ctrl = false;
    m.alt = false;
  }
  return m;
}

KeyDown mapKeyDown(int scancode, int keycode, KeyModifiers modifiers) {
  if (scancode == SDL_SCANCODE_F11) return {KeyDownResult::toggleFullScreen, 0};
  if (scancode == SDL_SCANCODE_F12) return {KeyDownResult::screenshot, 0};
  if (scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_SCROLLLOCK) {
    return modifiers.ctrl ? KeyDown{KeyDownResult::breakRequest, 0} : KeyDown{};
  }

  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      if (modifiers.alt) return scanCode(28);
      return character(modifiers.ctrl ? 10 : 13);
    case SDL_SCANCODE_BACKSPACE:
      if (modifiers.alt) return scanCode(14);
      return character(modifiers.ctrl ? 127 : 8);
    case SDL_SCANCODE_ESCAPE:
      return modifiers.alt ? scanCode(1) : character(27);
    case SDL_SCANCODE_TAB:
      if (modifiers.alt) return scanCode(165);
      if (modifiers.ctrl) return scanCode(148);
      return modifiers.shift ? scanCode(15) : character(9);
    default:
      break;
  }

  for (const ExtendedKey& key : navigationKeys) {
    // With Num Lock on, the keypad types digits; those come as text.
    bool keypad = scancode == key.keypadScancode && !modifiers.numLock;
    if (scancode != key.scancode && !keypad) continue;
    if (modifiers.alt) return scanCode(key.alt);
    if (modifiers.ctrl) return scanCode(key.ctrl);
    return scanCode(key.plain);
  }
  if (scancode == SDL_SCANCODE_KP_5 && !modifiers.numLock) return {};

  for (const FunctionKey& key : functionKeys) {
    if (scancode != key.scancode) continue;
    if (modifiers.alt) return scanCode(key.alt);
    if (modifiers.ctrl) return scanCode(key.ctrl);
    if (modifiers.shift) return scanCode(key.shift);
    return scanCode(key.plain);
  }

  if (modifiers.alt) {
    if (scancode == SDL_SCANCODE_SPACE) return character(' ');
    int letter = letterIndex(scancode, keycode);
    if (letter >= 0) return scanCode(letterScanCodes[static_cast<std::size_t>(letter)]);
    for (const AltKey& key : altKeys) {
      if (keycode == key.keycode) return scanCode(key.scanCode);
    }
    return {};
  }
  if (modifiers.ctrl) {
    if (scancode == SDL_SCANCODE_SPACE) return character(' ');
    int letter = letterIndex(scancode, keycode);
    if (letter >= 0) return character(letter + 1);
    for (const CtrlKey& key : ctrlKeys) {
      if (keycode == key.keycode) return key.key;
    }
    return {};
  }
  return {KeyDownResult::fromText, 0};
}

std::vector<std::uint8_t> mapTextInput(std::string_view utf8) {
  std::vector<std::uint8_t> codes;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // A stray or cut-off byte is passed over.
    const std::optional<char32_t> value = decodeUtf8(utf8, i);
    if (!value || *value == 0) continue;
    if (auto code = cp437FromUnicode(*value)) codes.push_back(*code);
  }
  return codes;
}

}  // namespace zorv::sdl
