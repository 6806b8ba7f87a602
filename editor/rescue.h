#pragma once
// A stop that ends a run with an unsaved figure writes the figure to a rescue file first, so
// that a typo, a full disk or a cursor at the viewer's depth does not throw the work away.

#include <string>

#include "console/console.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv {

// Writes the point list under the first free name of RESCUE00.SHP to RESCUE99.SHP, never over
// anything of that name, completely or not at all; a name that turns out to be taken, even at
// the last moment, gives way to the next. Returns the line to show: "Figure saved in
// RESCUE00.SHP" or "Figure not saved"; empty when the figure is empty and nothing was tried.
std::string rescueFigure(Console& console, const VariantProfile& profile, const DrawingState& state);

}  // namespace zorv
