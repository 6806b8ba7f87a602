/*
 * Turns SDL key presses and text into the PC's key codes and code page 437 bytes. mapKeyDown
 * settles the keys with codes of their own and the Ctrl and Alt chords; for other keys it answers
 * fromText, and the character is to come through mapTextInput instead. It relies on modifiers from
 * modifiersFromSdl, which clears Ctrl and Alt for AltGr so that such a press is left to text.
 * Nothing is kept between calls.
 */
#include "host/sdl/key_map.h"

#include <SDL2/SDL_keyboard.h>

#include <array>
#include <optional>

#include "host/common/cp437.h"
#include "host/common/pc_keys.h"
#include "host/common/utf8.h"

namespace zorv::sdl {
namespace {

// The keys the PC keyboard gives codes of their own, by SDL scancode.
struct NamedKey {
  // The key's place on the keyboard, the same in every layout.
  int scancode;
  pcKeys::Key key;
};

// The size must match the rows: a larger one would add zeroed entries, and scancode 0, SDL's
// unknown key, would then match them.
constexpr std::array<NamedKey, 25> namedKeys{{
    {SDL_SCANCODE_RETURN, pcKeys::Key::enter},
    {SDL_SCANCODE_RETURN2, pcKeys::Key::enter},
    {SDL_SCANCODE_BACKSPACE, pcKeys::Key::backspace},
    {SDL_SCANCODE_ESCAPE, pcKeys::Key::escape},
    {SDL_SCANCODE_TAB, pcKeys::Key::tab},
    {SDL_SCANCODE_HOME, pcKeys::Key::home},
    {SDL_SCANCODE_UP, pcKeys::Key::up},
    {SDL_SCANCODE_PAGEUP, pcKeys::Key::pageUp},
    {SDL_SCANCODE_LEFT, pcKeys::Key::left},
    {SDL_SCANCODE_RIGHT, pcKeys::Key::right},
    {SDL_SCANCODE_END, pcKeys::Key::end},
    {SDL_SCANCODE_DOWN, pcKeys::Key::down},
    {SDL_SCANCODE_PAGEDOWN, pcKeys::Key::pageDown},
    {SDL_SCANCODE_INSERT, pcKeys::Key::insert},
    {SDL_SCANCODE_DELETE, pcKeys::Key::del},
    // F11 and F12 are not here: the window keeps them.
    {SDL_SCANCODE_F1, pcKeys::Key::f1},
    {SDL_SCANCODE_F2, pcKeys::Key::f2},
    {SDL_SCANCODE_F3, pcKeys::Key::f3},
    {SDL_SCANCODE_F4, pcKeys::Key::f4},
    {SDL_SCANCODE_F5, pcKeys::Key::f5},
    {SDL_SCANCODE_F6, pcKeys::Key::f6},
    {SDL_SCANCODE_F7, pcKeys::Key::f7},
    {SDL_SCANCODE_F8, pcKeys::Key::f8},
    {SDL_SCANCODE_F9, pcKeys::Key::f9},
    {SDL_SCANCODE_F10, pcKeys::Key::f10},
}};

struct KeypadScancode {
  int scancode;
  pcKeys::KeypadKey key;
};

constexpr std::array<KeypadScancode, 16> keypadKeys{{
    {SDL_SCANCODE_KP_0, pcKeys::KeypadKey::digit0},
    {SDL_SCANCODE_KP_1, pcKeys::KeypadKey::digit1},
    {SDL_SCANCODE_KP_2, pcKeys::KeypadKey::digit2},
    {SDL_SCANCODE_KP_3, pcKeys::KeypadKey::digit3},
    {SDL_SCANCODE_KP_4, pcKeys::KeypadKey::digit4},
    {SDL_SCANCODE_KP_5, pcKeys::KeypadKey::digit5},
    {SDL_SCANCODE_KP_6, pcKeys::KeypadKey::digit6},
    {SDL_SCANCODE_KP_7, pcKeys::KeypadKey::digit7},
    {SDL_SCANCODE_KP_8, pcKeys::KeypadKey::digit8},
    {SDL_SCANCODE_KP_9, pcKeys::KeypadKey::digit9},
    {SDL_SCANCODE_KP_PERIOD, pcKeys::KeypadKey::point},
    {SDL_SCANCODE_KP_DIVIDE, pcKeys::KeypadKey::slash},
    {SDL_SCANCODE_KP_MULTIPLY, pcKeys::KeypadKey::star},
    {SDL_SCANCODE_KP_MINUS, pcKeys::KeypadKey::minus},
    {SDL_SCANCODE_KP_PLUS, pcKeys::KeypadKey::plus},
    {SDL_SCANCODE_KP_ENTER, pcKeys::KeypadKey::enter},
}};

// 0 to 25 for a letter: from the layout where it has Latin letters, else from the key's place.
int letterIndex(int scancode, int keycode) {
  // On a French layout the key in the place of Q has keycode 'a' and gives 0. A Cyrillic keycode
  // is above 0x7F, so the place decides, and the key at A gives 0 as well. Other ASCII keycodes,
  // such as '1', give -1.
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
  // Right Alt alone sets nothing here, so a key pressed with it can still go to text.
  m.alt = (sdlModifiers & KMOD_LALT) != 0;
  m.numLock = (sdlModifiers & KMOD_NUM) != 0;
  // Tests either Alt key, as m.alt would miss Ctrl with right Alt. Ctrl held with left Alt is
  // cleared in the same way.
  if (m.ctrl && (sdlModifiers & KMOD_ALT) != 0) {
    // AltGr as some systems report it: a character follows as text.
    m.ctrl = false;
    m.alt = false;
  }
  return m;
}

KeyPress mapKeyDown(int scancode, int keycode, KeyModifiers modifiers) {
  constexpr KeyPress fromText{KeyPress::Kind::fromText, 0};
  // The window's own keys are settled first, whatever the modifiers.
  if (scancode == SDL_SCANCODE_F11) return {KeyPress::Kind::toggleFullScreen, 0};
  if (scancode == SDL_SCANCODE_F12) return {KeyPress::Kind::screenshot, 0};
  if (scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_SCROLLLOCK) {
    return modifiers.ctrl ? KeyPress::breakRequest() : KeyPress{};
  }

  for (const NamedKey& key : namedKeys) {
    if (scancode == key.scancode) return pcKeys::keyCode(key.key, modifiers);
  }
  for (const KeypadScancode& key : keypadKeys) {
    if (scancode != key.scancode) continue;
    const KeyPress code = pcKeys::keypadCode(key.key, modifiers);
    // The point types the layout's decimal sign, a comma in some: its text event brings it.
    if (key.key == pcKeys::KeypadKey::point && code.kind == KeyPress::Kind::character) return fromText;
    return code;
  }

  if (modifiers.alt || modifiers.ctrl) {
    // Settled ahead of the chords, since letterIndex has no index for the space.
    if (scancode == SDL_SCANCODE_SPACE) return KeyPress::character(' ');
    // An unknown key has keycode 0, which becomes no character instead of a character with code 0.
    const std::optional<char32_t> typed =
        keycode > 0 ? std::optional<char32_t>(static_cast<char32_t>(keycode)) : std::nullopt;
    return pcKeys::chordCode(letterIndex(scancode, keycode), typed, modifiers);
  }
  // No code is given here, or a key whose text event follows would be typed twice.
  return fromText;
}

std::vector<std::uint8_t> mapTextInput(std::string_view utf8) {
  std::vector<std::uint8_t> codes;
  std::size_t i = 0;
  // There is no step in the loop itself: decodeUtf8 has to move i on at every call, even when it
  // returns nothing, or the loop would not end.
  while (i < utf8.size()) {
    // A stray or cut-off byte is passed over.
    const std::optional<char32_t> value = decodeUtf8(utf8, i);
    // Control codes come from keys, decided at the key press, never from text.
    if (!value || *value < 0x20 || *value == 0x7F) continue;
    // A character the code page lacks is dropped, so the result can be empty even for text that is
    // not.
    if (auto code = cp437FromUnicode(*value)) codes.push_back(*code);
  }
  return codes;
}

// Swaps the case of ASCII letters when the lock is off, as the lock itself would: 'a' becomes 'A',
// and a shifted 'A' becomes 'a'. With the lock on, the text already has this effect, and a second
// swap would undo it. Accented letters and all other codes stay as they are.
std::vector<std::uint8_t> asWithCapsLockOn(std::vector<std::uint8_t> codes, bool keyboardCapsLockOn) {
  if (keyboardCapsLockOn) return codes;
  for (std::uint8_t& code : codes) {
    if (code >= 'a' && code <= 'z')
      code = static_cast<std::uint8_t>(code - 'a' + 'A');
    else if (code >= 'A' && code <= 'Z')
      code = static_cast<std::uint8_t>(code - 'A' + 'a');
  }
  return codes;
}

}  // namespace zorv::sdl
