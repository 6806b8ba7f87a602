#pragma once
// Rebuilds the drawing screen from the point list, each slot projected with the current view.

#include <functional>

#include "console/screen.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv {

// What the redraw draws for one slot: a single pixel in colour 1 that becomes the start of the
// next line, or a line from the previous end to here. x and y are the rounded projection,
// before the screen clamps them.
struct SceneStroke {
  bool point;
  int x, y;
  int colour;
};

// The redraw without the screen: projects slots 1 to nextSlot - 1 in order and hands each
// stroke on. The cursor fields serve as the working position, as in redrawScene.
void traceScene(DrawingState& state, const VariantProfile& profile,
                const std::function<void(const SceneStroke&)>& stroke);

// Clears the screen and draws what traceScene gives. Afterwards the cursor stands on the last
// slot drawn.
void redrawScene(DrawingState& state, const VariantProfile& profile, ScreenState& screen);

}  // namespace zorv
