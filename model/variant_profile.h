#pragma once
// Everything that tells the two builds apart, in one constant record per build.

#include <optional>
#include <span>
#include <string_view>

#include "console/screen.h"
#include "console/single.h"

namespace zorv {

struct LineKey {
  int keyCode;     // the character that draws the line
  int strokeCode;  // recorded in the point list, and the line's colour
};

struct VariantProfile {
  std::string_view buildName;  // "ZORV" or "ZORVH"
  ScreenMode graphicsMode;
  Single centreX, centreY;
  std::optional<Single> verticalScale;  // none: the step is left out
  Single wrapHighX, wrapLowX, wrapSpanX;
  Single wrapHighY, wrapLowY, wrapSpanY;
  std::span<const LineKey> lineKeys;
  std::optional<int> paletteKey;
  bool redrawInStrokeColour;
  Single fileWriteFactor;
  Single fileReadFactor;
  // The reader takes a record's coordinates through the cursor fields, which keep the last one.
  bool readsRecordsThroughCursor;
  // Colour set on leaving the help screen; none where the build has no colour sets.
  std::optional<int> helpExitColourSet;
  // A confirmed file dialogue returns in colour set paletteIndex (colour build only).
  bool fileDialogueRestoresPalette;
  std::string_view titleLine;
  std::string_view lineHelpLine;
  std::optional<std::string_view> paletteHelpLine;
  std::string_view capsLockLine;
};

extern const VariantProfile colourProfile;          // ZORV
extern const VariantProfile highResolutionProfile;  // ZORVH

// The profile of the build of that name, "ZORV" or "ZORVH"; none for any other name.
const VariantProfile* profileNamed(std::string_view buildName);

}  // namespace zorv
