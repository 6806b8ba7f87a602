/*
 * Loads each slot in turn into the shared cursor fields, projects it without wrapping and hands
 * the rounded result to a callback; screen drawing is one such callback. Order matters, because a
 * line starts where the stroke before it ended.
 */
#include "geometry/redraw.h"

#include "console/rounding.h"
#include "geometry/projection.h"
#include "model/point_list.h"

namespace zorv {

void traceScene(DrawingState& state, const VariantProfile& profile,
                const std::function<void(const SceneStroke&)>& stroke) {
  // nextSlot itself is left out: at 4, slots 1 to 3 give strokes, and at 1 there are none.
  const int slots = slotsUpTo(state.nextSlot - Single(1));
  for (int i = 1; i <= slots; ++i) {
    const PointSlot& slot = state.points[static_cast<std::size_t>(i)];
    state.cursorX = slot.x;
    state.cursorY = slot.y;
    state.cursorZ = slot.z;
    projectPoint(state, profile);
    if (slot.code.isZero()) {
      const int sx = roundToInt(state.screenX);
      const int sy = roundToInt(state.screenY);
      stroke({true, sx, sy, 1});
    } else {
      // A nonzero code marks a line and, if the profile asks, also gives its colour.
      const int colour = profile.redrawInStrokeColour ? roundToInt(slot.code) : 1;
      const int x = roundToInt(state.screenX);
      const int y = roundToInt(state.screenY);
      stroke({false, x, y, colour});
    }
  }
}

void redrawScene(DrawingState& state, const VariantProfile& profile, ScreenState& screen) {
  screen.clearScreen();
  traceScene(state, profile, [&screen](const SceneStroke& s) {
    // A line of one pixel rather than setPixel: it is clamped onto the screen like a line end.
    if (s.point)
      screen.drawLine(s.x, s.y, s.x, s.y, s.colour);
    else
      screen.drawLineFromLast(s.x, s.y, s.colour);
  });
}

}  // namespace zorv
