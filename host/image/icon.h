#pragma once
// The program's icon as pixels, drawn from the package's icon drawing (packaging/zorv.svg, built
// in), so that the window shows the icon the desktop's menu does. The drawing is read as the
// little of SVG it uses: rectangles, rounded or not, filled; paths of straight lines (M, L, H,
// V, Z) stroked with square caps, in the group's stroke width.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv::image {

struct IconPoint {
  double x;
  double y;
};

struct IconShape {
  enum class Kind { rectangle, line } kind = Kind::rectangle;
  std::uint32_t rgb = 0;
  IconPoint from{0, 0};  // rectangle: the top left corner; line: one end
  IconPoint to{0, 0};    // rectangle: the bottom right corner; line: the other end
  double radius = 0;     // rectangle: of its rounded corners; line: half its width
};

struct IconDrawing {
  double width = 0;  // of the drawing's view box
  double height = 0;
  std::vector<IconShape> shapes;  // bottom first
};

// The drawing in the package's icon file.
extern const std::string_view iconSvg;

// The shapes of an icon drawing; none when the text uses what is not read here.
std::optional<IconDrawing> readIconDrawing(std::string_view svg);

// size x size pixels, 0xAARRGGBB, row by row from the top; each pixel's colour and coverage
// from 4x4 samples.
std::vector<std::uint32_t> iconPixels(const IconDrawing& drawing, int size);

}  // namespace zorv::image
