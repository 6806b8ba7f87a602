/*
 * Resets the editor's state record in place, as it can be neither copied nor assigned; nextSlot at
 * 1 means an empty figure, whose entries start at slot 1.
 */
#include "model/drawing_state.h"

namespace zorv {

void initDrawingState(DrawingState& state) {
  state.cursorX = state.cursorY = state.cursorZ = Single();
  state.penX = state.penY = Single();
  state.viewDistance = Single(5000);
  state.moveRate = Single(10);
  state.paletteIndex = Single(1);
  state.nextSlot = Single(1);
  state.visitSlot = Single(1);
  state.points.fill(PointSlot{});
  state.screenX = state.screenY = Single();
  state.savedPixel = Single();
  state.keyText.clear();
  state.keyCode = Single();
  state.fileName.clear();
}

}  // namespace zorv
