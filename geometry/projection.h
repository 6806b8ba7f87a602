#pragma once
// From the drawing space to the drawing screen: the cursor's wrap-around band and a one-point
// perspective with the viewer in front of the screen centre at viewDistance.

#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv {

// Folds cursorX and cursorY back into the band around the centre, one correction per test.
void wrapCursor(DrawingState& state, const VariantProfile& profile);

// wrapCursor, then projectPoint.
void projectCursor(DrawingState& state, const VariantProfile& profile);

// screenX, screenY from the cursor fields as they stand; nothing else changes.
void projectPoint(DrawingState& state, const VariantProfile& profile);

}  // namespace zorv
