#pragma once
// Turning the whole recorded figure by one step of 10 degrees about an axis through the origin.

#include "console/single.h"
#include "model/drawing_state.h"
#include "model/rotation_plane.h"

namespace zorv {

// One unit in the last place above the nearest values to cos 10 and sin 10 degrees: these two
// decimals, not a computed cosine, give the figure its coordinates.
inline constexpr Single rotationCos{0.9848078f};
inline constexpr Single rotationSin{0.1736482f};

// Turns slots 1 to nextSlot, the spare slot included, using the cursor fields of the plane as
// the working position. Draws nothing.
void turnPoints(DrawingState& state, RotationPlane plane);

}  // namespace zorv
