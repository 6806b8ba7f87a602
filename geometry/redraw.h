#pragma once
// Rebuilds the drawing screen from the point list, each slot projected with the current view.

#include "console/screen.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv {

// Clears the screen and replays slots 1 to nextSlot - 1. The cursor fields serve as the working
// position, so afterwards the cursor stands on the last slot drawn.
void redrawScene(DrawingState& state, const VariantProfile& profile, ScreenState& screen);

}  // namespace zorv
