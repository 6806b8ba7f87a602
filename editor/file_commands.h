#pragma once
// The write and read commands: confirmation on the status row, the file dialogue on the text
// screen, and the return to the build's graphics screen. The caller redraws afterwards.

#include "console/console.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv {

void writeShape(Console& console, DrawingState& state, const VariantProfile& profile);
void readShape(Console& console, DrawingState& state, const VariantProfile& profile);

}  // namespace zorv
