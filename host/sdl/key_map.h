#pragma once
// What one key press in the window becomes for the program: a character, NUL and a PC scan
// code, a break request, or nothing. Plain values in and out, so the table can be tested
// without a window.
//
// One press is never delivered twice: a key whose character the platform reports as text is
// left to the text event (KeyPress::Kind::fromText); every other press is decided here, and
// the text event that may follow it is dropped.

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/common/key_press.h"

namespace zorv::sdl {

// SDL's modifier bits (SDL_Keymod) as KeyModifiers, Alt as left Alt. Ctrl and Alt held together
// count as AltGr: neither is set then, as the key types a character.
KeyModifiers modifiersFromSdl(unsigned sdlModifiers);

// scancode: SDL_Scancode (the physical key); keycode: SDL_Keycode (the key in the layout). A
// press that gives nothing (KeyPress::Kind::none) has its text, if any, dropped.
KeyPress mapKeyDown(int scancode, int keycode, KeyModifiers modifiers);

// The code page 437 codes of a text event's UTF-8 characters; control characters (those come
// from keys), characters without a code and malformed bytes are left out.
std::vector<std::uint8_t> mapTextInput(std::string_view utf8);

// The codes of a text event typed with the keyboard's Caps Lock as given, as they come on a PC
// with Caps Lock on: there it changes the letters A to Z alone, and Shift undoes it.
std::vector<std::uint8_t> asWithCapsLockOn(std::vector<std::uint8_t> codes, bool keyboardCapsLockOn);

}  // namespace zorv::sdl
