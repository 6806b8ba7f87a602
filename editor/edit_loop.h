#pragma once
// The edit loop: cursor pixel, status row, one key poll, one command per pass.

#include "console/console.h"
#include "editor/program_step.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv {

// One pass. The step says where the program goes: the edit loop again, or elsewhere.
ProgramStep editLoopPass(Console& console, const VariantProfile& profile, DrawingState& state);

// Passes until a key sends the program elsewhere; returns where.
ProgramStep editLoop(Console& console, const VariantProfile& profile, DrawingState& state);

// The end of a pass that read a key: the key in keyText looked up and its command carried out.
ProgramStep dispatchKey(Console& console, const VariantProfile& profile, DrawingState& state);

}  // namespace zorv
