#pragma once
// The projected figure as SVG: the strokes of the redraw as vector lines on the screen's frame.

#include <string>

#include "console/screen.h"
#include "host/image/monitor_look.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv::shape {

struct SvgLook {
  int colourSet = 1;
  image::MonitorLook monitor = image::MonitorLook::colour;
  bool squarePixels = false;  // the frame at one unit per pixel instead of the monitor's 4:3
};

// The strokes traceScene gives for the state as it stands (after the reading and the turns), in
// slot order: each line between the rounded projected points, unclamped (what lies beyond the
// screen is cut off by the frame, not bent onto its edge), each point as one pixel. Coordinates
// are the screen's pixels; a pixel's centre is at +0.5. cleared is the build's graphics screen
// just cleared: its size is the frame, its last point where a first line from slot 1 begins.
// Throws FatalError where the redraw would stop.
std::string figureToSvg(DrawingState& state, const VariantProfile& profile, const ScreenState& cleared,
                        const SvgLook& look);

}  // namespace zorv::shape
