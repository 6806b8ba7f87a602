/*
 * Defines one constant record for each build and finds a record by its build name. The header's
 * extern declarations give the records external linkage, which a namespace-scope const lacks by
 * itself. The initializers must follow the order of the fields in VariantProfile.
 */
#include "model/variant_profile.h"

#include <array>
#include <initializer_list>

namespace zorv {

namespace {
// lineKeys is a span that owns nothing, so these tables need static storage to last as long as the
// records.
constexpr std::array<LineKey, 3> colourLineKeys{{{'1', 1}, {'2', 2}, {'3', 3}}};
constexpr std::array<LineKey, 1> highResolutionLineKeys{{{'L', 1}}};
}  // namespace

// Both wrap limits are included and the span counts the positions between them: 159 - (-160) + 1 =
// 320.
const VariantProfile colourProfile{
    .buildName = "ZORV",
    .graphicsMode = ScreenMode::colourGraphics,
    .centreX = Single(160),
    .centreY = Single(100),
    .verticalScale = std::nullopt,
    .wrapHighX = Single(159),
    .wrapLowX = Single(-160),
    .wrapSpanX = Single(320),
    .wrapHighY = Single(99),
    .wrapLowY = Single(-100),
    .wrapSpanY = Single(200),
    .lineKeys = colourLineKeys,
    .paletteKey = 'C',
    .redrawInStrokeColour = true,
    .fileWriteFactor = Single(1),
    .fileReadFactor = Single(1),
    .readsRecordsThroughCursor = false,
    .helpExitColourSet = 1,
    .fileDialogueRestoresPalette = true,
    .titleLine = "ZORV: Three-Axis Wireframe Desk  v1.2                Orvel Drafting Studio",
    .lineHelpLine = "                 1, 2, 3   =    Draw Line up to Cursor, in Color",
    .paletteHelpLine = "                       C   =    Change Color Set",
    .capsLockLine = " Please leave CAPS LOCK on at all times.",
};

// The y range is twice the colour build's, and verticalScale 0.5 brings -200 to 199 back to -100
// to 99.5. The file factors are reciprocal, 0.5 * 2 = 1, so one must not change without the other.
const VariantProfile highResolutionProfile{
    .buildName = "ZORVH",
    .graphicsMode = ScreenMode::highResolutionGraphics,
    .centreX = Single(320),
    .centreY = Single(100),
    .verticalScale = Single(0.5f),
    .wrapHighX = Single(319),
    .wrapLowX = Single(-320),
    .wrapSpanX = Single(640),
    .wrapHighY = Single(199),
    .wrapLowY = Single(-200),
    .wrapSpanY = Single(400),
    .lineKeys = highResolutionLineKeys,
    .paletteKey = std::nullopt,
    .redrawInStrokeColour = false,
    .fileWriteFactor = Single(0.5f),
    .fileReadFactor = Single(2),
    .readsRecordsThroughCursor = true,
    .helpExitColourSet = std::nullopt,
    .fileDialogueRestoresPalette = false,
    .titleLine = "ZORVH: Three-Axis Wireframe Desk  v1.2 {Hi-Res}      Orvel Drafting Studio",
    .lineHelpLine = "                       L   =    Draw Line up to Cursor",
    .paletteHelpLine = std::nullopt,
    .capsLockLine = " Please leave CAPS LOCK on at all times",
};

// The match is exact, case included: "zorv" gives null, and the caller chooses what to fall back
// on.
const VariantProfile* profileNamed(std::string_view buildName) {
  for (const VariantProfile* profile : {&colourProfile, &highResolutionProfile})
    if (profile->buildName == buildName) return profile;
  return nullptr;
}

}  // namespace zorv
