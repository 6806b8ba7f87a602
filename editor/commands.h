#pragma once
// The point and view commands of the edit loop. Each runs inside one pass, after the cursor
// pixel has been put back and the type-ahead buffer emptied, with screenX and screenY holding
// this pass's projection of the cursor.

#include "console/console.h"
#include "editor/key_tables.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv {

// A point or a line with the list full (nextSlot already 500) changes nothing and gives the
// warning tone.
void setPoint(Console& console, DrawingState& state);
void drawLineToCursor(Console& console, DrawingState& state, int strokeCode);
void toggleColourSet(ScreenState& screen, DrawingState& state);
void clearPoints(ScreenState& screen, DrawingState& state);
void visitNextPoint(DrawingState& state);
void raiseMoveRate(DrawingState& state);
void lowerMoveRate(DrawingState& state);
void lessenViewDistance(DrawingState& state);
void increaseViewDistance(DrawingState& state);
void moveCursor(DrawingState& state, const ExtendedKeyEntry& key);
// The text screen, then the orderly end. Does not return.
[[noreturn]] void quitProgram(ScreenState& screen);

// The command of a plain-key table entry.
void runCommand(Command command, int strokeCode, Console& console, DrawingState& state);

}  // namespace zorv
