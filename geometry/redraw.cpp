#include "geometry/redraw.h"

#include "console/rounding.h"
#include "geometry/projection.h"

namespace zorv {

void redrawScene(DrawingState& state, const VariantProfile& profile, ScreenState& screen) {
  screen.clearScreen();
  const Single last = state.nextSlot - Single(1);
  // The list bound keeps a nextSlot from a damaged file inside the list.
  for (int i = 1; i <= highestSlot && Single(i) <= last; ++i) {
    const PointSlot& slot = state.points[static_cast<std::size_t>(i)];
    state.cursorX = slot.x;
    state.cursorY = slot.y;
    state.cursorZ = slot.z;
    projectPoint(state, profile);
    if (slot.code.isZero()) {
      const int sx = roundToInt(state.screenX);
      const int sy = roundToInt(state.screenY);
      // A line of one pixel rather than setPixel: it is clamped onto the screen like a line end.
      screen.drawLine(sx, sy, sx, sy, 1);
    } else {
      const int colour = profile.redrawInStrokeColour ? roundToInt(slot.code) : 1;
      const int x = roundToInt(state.screenX);
      const int y = roundToInt(state.screenY);
      screen.drawLineFromLast(x, y, colour);
    }
  }
}

}  // namespace zorv
