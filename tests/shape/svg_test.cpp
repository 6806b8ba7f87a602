// The SVG must hold exactly the strokes of the redraw: its end points are the projected points
// of the slots, rounded as the redraw rounds them, not clamped to the screen.

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <regex>
#include <sstream>

#include "console/rounding.h"
#include "geometry/projection.h"
#include "host/shape/shape_tool.h"
#include "host/shape/svg_writer.h"
#include "host/shape/view.h"
#include "shape/shape_support.h"

namespace zorv::shape {
namespace {

struct Stroke {
  bool point;
  double x1, y1, x2, y2;  // a point: x1, y1 only
  std::string colour;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

std::ostream& operator<<(std::ostream& out, const Stroke& s) {
  return out << (s.point ? "point " : "line ") << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2 << " " << s.colour;
}

std::vector<Stroke> strokesOf(const std::string& svg) {
  std::vector<Stroke> out;
  const std::regex element(
      R"re(<rect x="(-?\d+)" y="(-?\d+)" width="1" height="1" fill="(#[0-9A-F]{6})"/>|<line x1="([-\d.]+)" y1="([-\d.]+)" x2="([-\d.]+)" y2="([-\d.]+)" stroke="(#[0-9A-F]{6})"/>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[1].matched)
      out.push_back({true, std::stod(m[1]), std::stod(m[2]), 0, 0, m[3]});
    else
      out.push_back({false, std::stod(m[4]), std::stod(m[5]), std::stod(m[6]), std::stod(m[7]), m[8]});
  }
  return out;
}

// The slots of the turned figure, projected one by one as the redraw projects them.
std::vector<Stroke> projectedStrokes(const DrawingState& turned, const VariantProfile& profile,
                                     const std::vector<std::string>& colourOfCode) {
  std::vector<Stroke> out;
  auto scratch = std::make_unique<DrawingState>();
  scratch->viewDistance = turned.viewDistance;
  double lastX = (profile.graphicsMode == ScreenMode::colourGraphics ? 160 : 320) + 0.5, lastY = 100.5;
  for (int i = 1; Single(i) < turned.nextSlot; ++i) {
    const PointSlot& s = turned.points[static_cast<std::size_t>(i)];
    scratch->cursorX = s.x;
    scratch->cursorY = s.y;
    scratch->cursorZ = s.z;
    projectPoint(*scratch, profile);
    const int x = roundToInt(scratch->screenX), y = roundToInt(scratch->screenY);
    if (s.code.isZero()) {
      out.push_back({true, double(x), double(y), 0, 0, colourOfCode[1]});
    } else {
      const int code = profile.redrawInStrokeColour ? roundToInt(s.code) : 1;
      out.push_back({false, lastX, lastY, x + 0.5, y + 0.5, colourOfCode[static_cast<std::size_t>(code & 3)]});
    }
    lastX = x + 0.5;
    lastY = y + 0.5;
  }
  return out;
}

struct SvgCase {
  std::string name;
  std::string figure;  // empty: the sample figure
  std::vector<std::string> arguments;
  const VariantProfile* profile;
  std::string turns;
  int distance;
  std::vector<std::string> colours;  // of colours 0 to 3
};
void PrintTo(const SvgCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> setOne = {"#000000", "#00AAAA", "#AA00AA", "#AAAAAA"};
const std::vector<std::string> highResolution = {"#000000", "#FFFFFF", "#000000", "#FFFFFF"};

// A first line from the centre, a point and a line far beyond the right edge, code -1.
const std::string farFigure =
    " 6 \r\n 2  30 -20  0 \r\n 0  1000  50  0 \r\n-1 -50  40  200 \r\n 1  900 -10  0 \r\n"
    " 3  950  80 -100 \r\n 0  0  0  0 \r\n\x1a";

class SvgStrokes : public testing::TestWithParam<SvgCase> {};

TEST_P(SvgStrokes, EndPointsAreTheProjectedPoints) {
  const SvgCase& c = GetParam();
  test::ScratchDir dir;
  const auto in = dir / "FIG.SHP";
  test::writeBytes(in, c.figure.empty() ? test::readBytes(test::sampleFigure()) : test::bytesOf(c.figure));
  std::vector<std::string> args = {"svg", in.string(), "--out", (dir / "out.svg").string()};
  args.insert(args.end(), c.arguments.begin(), c.arguments.end());
  std::ostringstream out, err;
  ASSERT_EQ(runShapeCommand(args, out, err), 0) << err.str();
  const std::vector<std::uint8_t> svg = test::readBytes(dir / "out.svg");
  const std::vector<Stroke> got = strokesOf(std::string(svg.begin(), svg.end()));

  const ShownFigure shown = showFigure(test::readBytes(in), "FIG.SHP", ViewOptions{c.profile, c.turns, c.distance, 1});
  const std::vector<Stroke> want = projectedStrokes(*shown.state, *c.profile, c.colours);
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SvgStrokes,
    testing::Values(
        SvgCase{"ColourTurned", "", {"--turn", "yyx"}, &colourProfile, "yyx", 5000, setOne},
        SvgCase{"HighTurnedNear",
                "",
                {"--build", "ZORVH", "--turn", "zx", "--distance", "2000"},
                &highResolutionProfile,
                "zx",
                2000,
                highResolution},
        SvgCase{"ColourBeyondTheEdge", farFigure, {}, &colourProfile, "", 5000, setOne},
        SvgCase{
            "HighBeyondTheEdge", farFigure, {"--build", "ZORVH"}, &highResolutionProfile, "", 5000, highResolution}),
    [](const testing::TestParamInfo<SvgCase>& each) { return each.param.name; });

// The texts of the coordinates, on both sides of the frame's origin. A view distance of 4096
// makes the projection exact (screen x = x + 160, y = y + 100), so the halves are true halves,
// which the redraw rounds away from zero: -2.5 to -3, 2.5 to 3. A pixel's centre is +0.5 on it.
TEST(SvgCoordinates, BothSignsAndHalves) {
  const struct {
    float x, y;           // in the figure
    const char *px, *py;  // the pixel the redraw rounds to, as a point's rect gives it
    const char *cx, *cy;  // its centre, as a line's end gives it
  } cases[] = {
      {0, 0, "160", "100", "160.5", "100.5"},
      {-160, -100, "0", "0", "0.5", "0.5"},
      {-161, -101, "-1", "-1", "-0.5", "-0.5"},
      {-164, -110, "-4", "-10", "-3.5", "-9.5"},
      {-1160, -1100, "-1000", "-1000", "-999.5", "-999.5"},
      {-162.5f, -102.5f, "-3", "-3", "-2.5", "-2.5"},
      {-157.5f, -97.5f, "3", "3", "3.5", "3.5"},
      {-160.5f, -100.5f, "-1", "-1", "-0.5", "-0.5"},
      {-159.5f, -99.5f, "1", "1", "1.5", "1.5"},
      {200, 150, "360", "250", "360.5", "250.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    // A point there, a line from it to the centre, a line back.
    auto state = std::make_unique<DrawingState>();
    initDrawingState(*state);
    state->viewDistance = Single(4096);
    state->points[1] = test::slot(0, c.x, c.y, 0);
    state->points[2] = test::slot(1, 0, 0, 0);
    state->points[3] = test::slot(1, c.x, c.y, 0);
    state->nextSlot = Single(4);
    ScreenState cleared(colourProfile.graphicsMode);
    cleared.enterGraphicsScreen(1);
    cleared.clearScreen();
    std::istringstream svg(figureToSvg(*state, colourProfile, cleared, SvgLook{}));
    std::vector<std::string> strokes;
    bool inGroup = false;
    for (std::string line; std::getline(svg, line);) {
      if (line.find("</g>") != std::string::npos) inGroup = false;
      if (inGroup) strokes.push_back(line);
      if (line.find("<g ") != std::string::npos) inGroup = true;
    }
    EXPECT_EQ(strokes, (std::vector<std::string>{
                           std::string("  <rect x=\"") + c.px + "\" y=\"" + c.py +
                               "\" width=\"1\" height=\"1\" fill=\"#00AAAA\"/>",
                           std::string("  <line x1=\"") + c.cx + "\" y1=\"" + c.cy +
                               "\" x2=\"160.5\" y2=\"100.5\" stroke=\"#00AAAA\"/>",
                           std::string("  <line x1=\"160.5\" y1=\"100.5\" x2=\"") + c.cx + "\" y2=\"" + c.cy +
                               "\" stroke=\"#00AAAA\"/>",
                       }));
  }
}

TEST(SvgFrame, MonitorShapeAndLook) {
  test::ScratchDir dir;
  std::ostringstream out, err;
  const std::string svgPath = (dir / "a.svg").string();
  ASSERT_EQ(runShapeCommand(std::vector<std::string>{"svg", test::sampleFigure().string(), "--out", svgPath, "--build",
                                                     "ZORVH", "--monitor", "amber"},
                            out, err),
            0)
      << err.str();
  const std::vector<std::uint8_t> bytes = test::readBytes(svgPath);
  const std::string svg(bytes.begin(), bytes.end());
  // 640x200 at the monitor's 5x12 pixels: the 4:3 frame of the screen.
  EXPECT_NE(svg.find(R"(width="3200" height="2400" viewBox="0 0 640 200")"), std::string::npos) << svg.substr(0, 300);
  for (const Stroke& s : strokesOf(svg)) EXPECT_EQ(s.colour, "#FFB000");
}

}  // namespace
}  // namespace zorv::shape
