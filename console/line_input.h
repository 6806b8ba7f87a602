#pragma once
// Line input on the text screen: a prompt, an editable line of up to 255 characters, one item.

#include <string>
#include <string_view>

#include "console/console.h"

namespace zorv {

// Writes prompt and "? ", edits a line until Enter and returns its one item; asks again after
// "?Redo from start". Ctrl+Break or Ctrl+C ends the run through the break stop.
std::string readLine(Console& console, std::string_view prompt);

}  // namespace zorv
