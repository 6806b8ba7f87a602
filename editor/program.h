#pragma once
// The program flow: start, help screen, help exit, redraw, edit loop, rotation, file dialogue,
// ended. A run ends in exactly one of three ways; the result is handed to the host as well.

#include <string_view>

#include "console/console.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv {

// Runs the program from its start (the drawing state is given its start values here) until it
// ends, or until the host's key source is used up (the result then says running). With a figure
// to open, the keys that read it are typed for the user the first time the help screen is left:
// "R", "Y", the name and Enter, so that the read goes as if typed, errors included.
RunResult runProgram(Console& console, const VariantProfile& profile, DrawingState& state,
                     std::string_view figureToOpen = {});

}  // namespace zorv
