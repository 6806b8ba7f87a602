#pragma once
// The status row of the drawing screen: cursor position, move rate and view distance.

#include <string>
#include <string_view>

#include "console/screen.h"
#include "model/drawing_state.h"

namespace zorv {

inline constexpr int statusRow = 24;

inline constexpr std::string_view statusLineTemplate = "+###.##:+###.##:+###.## S=## D=##";

std::string statusRowText(const DrawingState& state);

// Written from column 1 of the status row; nothing ends the line and the rest of the row stays.
void writeStatusRow(ScreenState& screen, const DrawingState& state);

}  // namespace zorv
