/*
 * Traces the strokes of the redraw and writes each as one SVG element in the screen's pixel
 * coordinates. The strokes give end points only, so the writer carries the last point from one to
 * the next, as a pen would. The picture's shape comes from the outer size alone, which stretches
 * the pixel frame to the monitor's look.
 */
#include "host/shape/svg_writer.h"

#include <cstdio>

#include "console/screen.h"
#include "geometry/redraw.h"
#include "host/common/screen_picture.h"
#include "host/image/png_writer.h"

namespace zorv::shape {

namespace {

// The mask keeps the value to six digits, which with the hash sign and the closing NUL fill the 8
// bytes exactly.
std::string hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
  return text;
}

std::string centre(int v) { return std::to_string(v) + ".5"; }

// A coordinate as text, written so that a negative one with its half stays exact ("-3.5").
std::string pixelCentre(int v) {
  if (v >= 0) return centre(v);
  // v + 0.5 for v < 0 is -(|v| - 0.5), e.g. -4 gives -3.5.
  return "-" + std::to_string(-v - 1) + ".5";
}

}  // namespace

std::string figureToSvg(DrawingState& state, const VariantProfile& profile, const ScreenState& cleared,
                        const SvgLook& look) {
  const ScreenMode mode = profile.graphicsMode;
  auto shade = [&](int colour) {
    return hex(image::monitorShade(look.monitor, graphicsShade(mode, look.colourSet, storedColourValue(mode, colour))));
  };
  const int width = cleared.width();
  const int height = ScreenState::height;
  const image::PixelBlock block = look.squarePixels ? image::PixelBlock{1, 1} : image::monitorBlock(width);

  std::string body;
  // The first line has no stroke before it and starts from the cleared screen's last point.
  int lastX = cleared.lastPointX(), lastY = cleared.lastPointY();
  traceScene(state, profile, [&](const SceneStroke& s) {
    // A point fills its whole pixel, so its rectangle starts at the pixel's corner and not at the
    // centre used for lines.
    if (s.point) {
      body += "  <rect x=\"" + std::to_string(s.x) + "\" y=\"" + std::to_string(s.y) +
              "\" width=\"1\" height=\"1\" fill=\"" + shade(s.colour) + "\"/>\n";
    } else {
      body += "  <line x1=\"" + pixelCentre(lastX) + "\" y1=\"" + pixelCentre(lastY) + "\" x2=\"" + pixelCentre(s.x) +
              "\" y2=\"" + pixelCentre(s.y) + "\" stroke=\"" + shade(s.colour) + "\"/>\n";
    }
    // Points move the pen as well, so a line after a point starts there.
    lastX = s.x;
    lastY = s.y;
  });

  const std::string w = std::to_string(width), h = std::to_string(height);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // With a block of 1 by 2, a frame of 640 by 200 pixels is shown at 640 by 400; without
  // preserveAspectRatio="none" a viewer would keep the pixels square and leave margins.
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width * block.wide) + "\" height=\"" +
         std::to_string(height * block.tall) + "\" viewBox=\"0 0 " + w + " " + h + "\" preserveAspectRatio=\"none\">\n";
  svg += "  <rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"" + shade(0) + "\"/>\n";
  svg += "  <g stroke-width=\"1\" stroke-linecap=\"square\" fill=\"none\">\n";
  svg += body;
  svg += "  </g>\n</svg>\n";
  return svg;
}

}  // namespace zorv::shape
