// zorv-shape's numeric options at both ends of their ranges, one past each end and as no number
// at all: what is taken writes its file, what is not is one line, exit status 2 and no file.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "host/shape/shape_tool.h"
#include "shape/shape_support.h"

namespace zorv::shape {
namespace {

struct RangeCase {
  std::string option;
  std::string value;
  std::string refusal;  // the line on standard error after "zorv-shape: "; empty: taken
};

// The option's value on the command that takes it: svg for the view, from-obj for --fit.
void checkRanges(const std::vector<RangeCase>& cases) {
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.option + " " + (c.value.size() > 20 ? std::to_string(c.value.size()) + " characters" : c.value));
    test::ScratchDir dir;
    test::writeBytes(dir / "in.obj", test::bytesOf("v 0 0 0\nv 1 2 3\nl 1 2\n"));
    const bool fromObj = c.option == "--fit";
    std::vector<std::string> arguments;
    if (fromObj)
      arguments = {"from-obj", (dir / "in.obj").string(), "--out", (dir / "OUT.SHP").string()};
    else
      arguments = {"svg", test::sampleFigure().string(), "--out", (dir / "out.svg").string()};
    arguments.push_back(c.option);
    arguments.push_back(c.value);
    std::ostringstream out, err;
    const int status = runShapeCommand(arguments, out, err);
    std::vector<std::string> written = {"in.obj"};
    if (c.refusal.empty()) written.push_back(fromObj ? "OUT.SHP" : "out.svg");
    std::sort(written.begin(), written.end());
    EXPECT_EQ(status, c.refusal.empty() ? 0 : 2);
    EXPECT_EQ(err.str(), c.refusal.empty() ? "" : "zorv-shape: " + c.refusal + "\n");
    EXPECT_EQ(dir.names(), written);
  }
}

TEST(ShapeOptionRanges, DistanceFromOneToTenThousandsInSteps) {
  const std::string refused = "--distance must be 1000 to 10000 in steps of 1000, not ";
  checkRanges({
      {"--distance", "1000", ""},
      {"--distance", "10000", ""},
      {"--distance", "999", refused + "999"},
      {"--distance", "10001", refused + "10001"},
      {"--distance", "0", refused + "0"},
      {"--distance", "11000", refused + "11000"},
      {"--distance", "far", refused + "far"},
  });
}

TEST(ShapeOptionRanges, ColourSetZeroOrOne) {
  const std::string refused = "--colour-set must be 0 or 1, not ";
  checkRanges({
      {"--colour-set", "0", ""},
      {"--colour-set", "1", ""},
      {"--colour-set", "-1", refused + "-1"},
      {"--colour-set", "2", refused + "2"},
      {"--colour-set", "one", refused + "one"},
  });
}

TEST(ShapeOptionRanges, TurnsUpToAThousand) {
  checkRanges({
      {"--turn", "", ""},
      {"--turn", std::string(1000, 'y'), ""},
      {"--turn", std::string(1001, 'y'), "--turn takes at most 1000 turns"},
  });
}

TEST(ShapeOptionRanges, FitAboveZeroUpToTenToTheThirty) {
  const std::string refused = "--fit must be a number of units above 0, not ";
  checkRanges({
      {"--fit", "1e-30", ""},
      {"--fit", "1e30", ""},
      {"--fit", "0", refused + "0"},
      {"--fit", "-1e-30", refused + "-1e-30"},
      {"--fit", "1.000001e30", refused + "1.000001e30"},
      {"--fit", "inf", refused + "inf"},
      {"--fit", "nan", refused + "nan"},
      {"--fit", "big", refused + "big"},
  });
}

}  // namespace
}  // namespace zorv::shape
