#pragma once
// A whole run of one build in a window: the body of both programs' main.

#include <span>
#include <string>
#include <string_view>

namespace zorv::sdl {

// The command line first (--help and --version print and end with 0; a bad one prints a line
// and the usage on standard error and ends with 2), then the run: exit code 0 whichever way
// it ended; 1 when no window could be opened (one line on standard error says why). The build is
// named, "ZORV" or "ZORVH"; any other name runs the colour build.
int runInWindow(std::string_view buildName, std::span<const std::string> arguments);

}  // namespace zorv::sdl
