#pragma once
// The help screen: the title, the maker's address and the command summary on the text screen.

#include <string>
#include <vector>

#include "console/console.h"
#include "model/variant_profile.h"

namespace zorv {

// The lines in the order they are written: 23 in the colour build, 22 in the other.
std::vector<std::string> helpScreenLines(const VariantProfile& profile);

// The text screen with the lines, then a wait for any key, which is discarded.
void showHelpScreen(Console& console, const VariantProfile& profile);

// Into the build's graphics screen; paletteIndex is neither read nor changed.
void leaveHelpScreen(ScreenState& screen, const VariantProfile& profile);

}  // namespace zorv
