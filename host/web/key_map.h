#pragma once
// What one key press in the page becomes for the program: a character, NUL and a PC scan code, a
// break request, or nothing. The browser names the physical key (KeyboardEvent.code) and what it
// types in the user's layout (KeyboardEvent.key); plain values in and out, so the table can be
// tested without a browser.

#include <string>
#include <string_view>

#include "host/common/key_press.h"

namespace zorv::web {

// physical: KeyboardEvent.code ("KeyA", "ArrowUp", "F5"); typed: KeyboardEvent.key in UTF-8
// ("a", "é", "ArrowUp", "Enter", "Dead"). A press that gives nothing (KeyPress::Kind::none) is
// the browser's.
KeyPress mapKey(std::string_view physical, std::string_view typed, KeyModifiers modifiers);

// The KeyboardEvent key name of the key that types this press with no modifier held ("Enter",
// "ArrowUp", "S"); empty for none.
std::string keyNameOf(KeyPress press);

}  // namespace zorv::web
