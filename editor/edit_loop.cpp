/*
 * Runs the editor: each pass projects the cursor, marks its pixel, writes the status row and polls
 * for a key, then hands a key that came to the plain or the extended table. The steps of a pass
 * share savedPixel, keyText and keyCode through the DrawingState, and editLoop repeats passes
 * until one names another state.
 */
#include "editor/edit_loop.h"

#include "console/rounding.h"
#include "editor/commands.h"
#include "editor/key_tables.h"
#include "editor/status_row.h"
#include "geometry/projection.h"

namespace zorv {

namespace {

ProgramStep dispatchPlainKey(Console& console, const VariantProfile& profile, DrawingState& state) {
  ProgramStep next = keyflow::editLoop;
  // The lambda's result says whether the remaining tests run; when several entries match, the last
  // one decides the next step.
  forEachPlainKeyTest(profile, [&](const PlainKeyTest& test) {
    if (Single(test.code) != state.keyCode) return true;
    runCommand(test.entry->command, test.strokeCode, console, state);
    next = test.entry->then;
    return test.entry->remainingTestsRun;
  });
  return next;
}

ProgramStep dispatchExtendedKey(DrawingState& state) {
  if (const ExtendedKeyEntry* key = findExtendedKey(roundToInt(state.keyCode))) moveCursor(state, *key);
  return keyflow::editLoop;
}

}  // namespace

ProgramStep dispatchKey(Console& console, const VariantProfile& profile, DrawingState& state) {
  // Only the length of the text decides the table: "R" (82) and Ins (scan code 82) differ.
  const bool extended = state.keyText.size() == 2;
  // The cast keeps codes above 127 positive where char is signed: 0xC8 gives 200, not -56.
  state.keyCode = Single(static_cast<unsigned char>(state.keyText[extended ? 1 : 0]));
  return extended ? dispatchExtendedKey(state) : dispatchPlainKey(console, profile, state);
}

// The cursor mark is |saved - 1|, which differs from each stored value: 0 shows as 1, 1 as 0, 2 as
// 1 and 3 as 2.
ProgramStep editLoopPass(Console& console, const VariantProfile& profile, DrawingState& state) {
  ScreenState& screen = console.screen;
  projectCursor(state, profile);
  const int x = roundToInt(state.screenX);
  const int y = roundToInt(state.screenY);
  state.savedPixel = Single(screen.readPixel(x, y));
  // Off the screen setPixel draws nothing, so the cursor simply is not shown there.
  screen.setPixel(x, y, roundToInt((state.savedPixel - Single(1)).abs()));
  writeStatusRow(screen, state);
  state.keyText = pollKey(console);
  // The pixel goes back before the key is dispatched; later, it would wipe out what a command such
  // as setPoint drew there.
  screen.setPixel(x, y, roundToInt(state.savedPixel));
  flushTypeAhead(console);
  if (state.keyText.empty()) return keyflow::editLoop;
  return dispatchKey(console, profile, state);
}

ProgramStep editLoop(Console& console, const VariantProfile& profile, DrawingState& state) {
  for (;;) {
    const ProgramStep next = editLoopPass(console, profile, state);
    if (next.state != ProgramState::editLoop) return next;
  }
}

}  // namespace zorv
