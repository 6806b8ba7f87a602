#pragma once
// A whole run of one build in a window: the body of both programs' main.

#include "model/variant_profile.h"

namespace zorv::sdl {

// Exit code 0 whichever way the run ended; 1 when no window could be opened (one line on
// standard error says why).
int runInWindow(const VariantProfile& profile);

}  // namespace zorv::sdl
