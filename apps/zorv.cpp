// The colour build in a window.

#include "model/variant_profile.h"
#include "host/sdl/window_main.h"

int main() { return zorv::sdl::runInWindow(zorv::colourProfile); }
