/*
 * Carries out the editor's commands by changing the DrawingState and, for some of them, the
 * screen. runCommand selects the command of a plain key; moveCursor and quitProgram stand outside
 * it. Points and lines are appended at nextSlot, which also ends the range that visitNextPoint
 * cycles through. The pen holds the screen position where the next line starts, separate from the
 * cursor's own coordinates.
 */
#include "editor/commands.h"

#include "console/rounding.h"
#include "console/run_lifecycle.h"
#include "model/point_list.h"

namespace zorv {

namespace {

// Records the cursor with a stroke code in the given slot and advances nextSlot.
void recordEntry(DrawingState& state, int slot, Single code) {
  // The stored coordinates are the cursor's own, not the projected screen position; the code is 0
  // for a point and the stroke code for a line.
  state.points[static_cast<std::size_t>(slot)] = {code, state.cursorX, state.cursorY, state.cursorZ};
  state.nextSlot = state.nextSlot + Single(1);
}

Single& cursorField(DrawingState& state, CursorAxis axis) {
  switch (axis) {
    case CursorAxis::x: return state.cursorX;
    case CursorAxis::y: return state.cursorY;
    case CursorAxis::z: break;
  }
  return state.cursorZ;
}

}  // namespace

void setPoint(Console& console, DrawingState& state) {
  // The test comes before any change, so a full list leaves the screen, pen and slots as they
  // were.
  if (!pointListHasRoom(state.nextSlot)) {
    warningSound(console);
    return;
  }
  const int slot = *listSlot(state.nextSlot);
  const int x = roundToInt(state.screenX);
  const int y = roundToInt(state.screenY);
  console.screen.setPixel(x, y, 1);
  state.penX = state.screenX;
  state.penY = state.screenY;
  recordEntry(state, slot, Single(0));
}

void drawLineToCursor(Console& console, DrawingState& state, int strokeCode) {
  if (!pointListHasRoom(state.nextSlot)) {
    warningSound(console);
    return;
  }
  const int slot = *listSlot(state.nextSlot);
  const int x1 = roundToInt(state.penX);
  const int y1 = roundToInt(state.penY);
  const int x2 = roundToInt(state.screenX);
  const int y2 = roundToInt(state.screenY);
  // The line starts at the old pen position; the pen then moves to the line's end so that the next
  // line joins on.
  console.screen.drawLine(x1, y1, x2, y2, strokeCode);
  state.penX = state.screenX;
  state.penY = state.screenY;
  recordEntry(state, slot, Single(strokeCode));
}

void toggleColourSet(ScreenState& screen, DrawingState& state) {
  // The absolute difference flips the index between two sets: 1 gives 0, and 0 gives |0 - 1| = 1.
  state.paletteIndex = (state.paletteIndex - Single(1)).abs();
  screen.selectPalette(roundToInt(state.paletteIndex));
}

void clearPoints(ScreenState& screen, DrawingState& state) {
  // The old entries stay in points; setting nextSlot back to 1 lets new ones overwrite them from
  // the first slot.
  state.nextSlot = Single(1);
  screen.clearScreen();
}

void visitNextPoint(DrawingState& state) {
  // A visitSlot outside the list (only a damaged state could hold one) visits nothing.
  if (const std::optional<int> slot = listSlot(state.visitSlot)) {
    // Only the coordinates are taken over; the pen stays, so a line drawn next still starts from
    // its old position.
    const PointSlot& entry = state.points[static_cast<std::size_t>(*slot)];
    state.cursorX = entry.x;
    state.cursorY = entry.y;
    state.cursorZ = entry.z;
  }
  state.visitSlot = state.visitSlot + Single(1);
  // With nextSlot 4 the visits go 1, 2, 3 and then back to 1, since slot 4 is not yet filled.
  if (state.visitSlot >= state.nextSlot) state.visitSlot = Single(1);
}

void raiseMoveRate(DrawingState& state) {
  state.moveRate = state.moveRate + Single(1);
  if (state.moveRate > Single(20)) state.moveRate = Single(20);
}

void lowerMoveRate(DrawingState& state) {
  state.moveRate = state.moveRate - Single(1);
  if (state.moveRate < Single(1)) state.moveRate = Single(1);
}

void lessenViewDistance(DrawingState& state) {
  state.viewDistance = state.viewDistance - Single(1000);
  if (state.viewDistance < Single(1000)) state.viewDistance = Single(1000);
}

void increaseViewDistance(DrawingState& state) {
  state.viewDistance = state.viewDistance + Single(1000);
  if (state.viewDistance > Single(10000)) state.viewDistance = Single(10000);
}

void moveCursor(DrawingState& state, const ExtendedKeyEntry& key) {
  for (int i = 0; i < key.stepCount; ++i) {
    const CursorStep& step = key.steps[static_cast<std::size_t>(i)];
    Single& field = cursorField(state, step.axis);
    // With a move rate of 5, a key whose steps are +x and -y raises x by 5 and lowers y by 5.
    field = step.direction > 0 ? field + state.moveRate : field - state.moveRate;
  }
}

void quitProgram(ScreenState& screen) {
  // This must precede endProgram, which does not return.
  screen.enterTextScreen();
  endProgram();
}

void runCommand(Command command, int strokeCode, Console& console, DrawingState& state) {
  switch (command) {
    case Command::none: return;
    case Command::setPoint: return setPoint(console, state);
    case Command::toggleColourSet: return toggleColourSet(console.screen, state);
    case Command::clearPoints: return clearPoints(console.screen, state);
    case Command::drawLineToCursor: return drawLineToCursor(console, state, strokeCode);
    case Command::visitNextPoint: return visitNextPoint(state);
    case Command::raiseMoveRate: return raiseMoveRate(state);
    case Command::lowerMoveRate: return lowerMoveRate(state);
    case Command::lessenViewDistance: return lessenViewDistance(state);
    case Command::increaseViewDistance: return increaseViewDistance(state);
  }
}

}  // namespace zorv
