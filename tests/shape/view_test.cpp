// The picture zorv-shape makes must be the screen the program shows after the same keys: each
// case runs the program itself through the script host and compares every pixel.

#include "host/shape/view.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "console/console.h"
#include "editor/program.h"
#include "geometry/redraw.h"
#include "host/common/screen_picture.h"
#include "host/files/memory_file_system.h"
#include "host/script/key_script.h"
#include "host/script/script_host.h"
#include "host/shape/tool_error.h"
#include "shape/shape_support.h"

namespace zorv::shape {
namespace {

using test::bytesOf;

// Everything one run of the program leaves behind. Members are destroyed in reverse order, so the
// console goes before the host and the file system it was made with. As each object is held by
// pointer, its address stays the same when the struct is returned.
struct ProgramRun {
  std::unique_ptr<script::ScriptHost> host;
  std::unique_ptr<MemoryFileSystem> files;
  std::unique_ptr<Console> console;
  std::unique_ptr<DrawingState> state;
  RunResult result;
};

// The program from its start, with the figure as FIG.SHP in its directory.
ProgramRun runProgramWith(const VariantProfile& profile, const std::vector<std::uint8_t>& figure,
                          const std::string& keys) {
  ProgramRun run;
  run.host = std::make_unique<script::ScriptHost>(script::parseKeyScript(keys));
  run.files = std::make_unique<MemoryFileSystem>();
  run.files->files["FIG.SHP"] = figure;
  run.console = std::make_unique<Console>(profile.graphicsMode, *run.host, *run.files);
  run.state = std::make_unique<DrawingState>();
  run.result = runProgram(*run.console, profile, *run.state);
  return run;
}

void expectSameScreen(const ScreenState& expected, const ScreenState& actual) {
  ASSERT_EQ(expected.mode(), actual.mode());
  ASSERT_EQ(expected.colourSet(), actual.colourSet());
  // Every differing pixel is counted but only the first three are reported, so a wholly wrong
  // screen does not bury the log.
  int differing = 0;
  for (int y = 0; y < ScreenState::height; ++y)
    for (int x = 0; x < ScreenState::maxWidth; ++x)
      if (expected.pixelAt(x, y) != actual.pixelAt(x, y) && ++differing <= 3)
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): program " << int(expected.pixelAt(x, y)) << ", zorv-shape "
                      << int(actual.pixelAt(x, y));
  EXPECT_EQ(differing, 0);
  // Equal pixel values are not the whole picture, so both screens are also turned into colours and
  // compared as they would be seen.
  ScreenImage a, b;
  renderScreen(expected, false, a);
  renderScreen(actual, false, b);
  EXPECT_EQ(a.rgb, b.rgb);
}

// Odd strokes: a first line from the screen centre, codes 0.3 and -1, a point far off the screen,
// two points in a row, a line both of whose ends lie beyond the right edge.
const std::string oddFigure =
    " 9 \r\n 2  30 -20  0 \r\n 0  1000  50  0 \r\n .3  10  10  10 \r\n-1 -50  40  200 \r\n 0  5  5  5 \r\n"
    " 0  6  6  6 \r\n 3  900 -10  0 \r\n 1  950  80  -100 \r\n 0  0  0  0 \r\n\x1a";
// Nothing drawn, but a spare slot the reader and the turns move the cursor to.
const std::string emptyWithSpare = " 1 \r\n 0  500  30  20 \r\n\x1a";

// The defaults are the view the program has after its start with no further keys: no turns,
// distance 5000, colour set 1.
ViewOptions view(const VariantProfile* profile, std::string turns = "", int distance = 5000, int colourSet = 1) {
  return ViewOptions{profile, std::move(turns), distance, colourSet};
}

// The keys and the view describe the same thing twice, once for the program and once for
// zorv-shape, and must be changed together.
struct ViewCase {
  std::string name;
  const VariantProfile* profile;
  std::string figure;  // empty: the sample figure
  std::string keys;    // the key script for the program
  ViewOptions view;
};
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

std::vector<ViewCase> viewCases() {
  const VariantProfile* c = &colourProfile;
  const VariantProfile* h = &highResolutionProfile;
  const std::string read = R"( "R" "Y" "FIG.SHP" <Enter> )";
  // Twelve rounds of the three turns, built as keys and as turn letters side by side, so that both
  // sides make the same 36 turns in the same order. Rounding that differed between them would have
  // many turns in which to show.
  std::string turnKeys36, turns36;
  for (int i = 0; i < 12; ++i) {
    turnKeys36 += R"( "X" "Y" "Z" )";
    turns36 += "xyz";
  }
  // The distance starts at 5000; each Enter takes off 1000 and each Backspace adds 1000. Two
  // Enters thus give 3000, four give 1000, and five Backspaces give 10000. The C key takes the
  // colour set from 1 to 0. One case writes its last turn as a capital X, which must count the
  // same as a small one.
  return {
      {"ColourPlain", c, "", R"(" ")" + read, view(c)},
      {"HighPlain", h, "", R"(" ")" + read, view(h)},
      {"ColourTurns", c, "", R"(" ")" + read + R"("Y" "Y" "X")", view(c, "yyX")},
      {"HighTurns", h, "", R"(" ")" + read + R"("Y" "Y" "X")", view(h, "yyx")},
      {"ColourNearSetZero", c, "", R"(" " <Enter> <Enter> "C")" + read + R"("Z" "X")", view(c, "zx", 3000, 0)},
      {"HighFar", h, "", R"(" " <Backspace> <Backspace>)" + read + R"("Z" "Z" "X")", view(h, "zzx", 7000)},
      {"ColourNearest", c, "", R"(" " <Enter> <Enter> <Enter> <Enter>)" + read + R"("Y")", view(c, "y", 1000)},
      {"HighManyTurns", h, "", R"(" " <Backspace> <Backspace> <Backspace> <Backspace> <Backspace>)" + read + turnKeys36,
       view(h, turns36, 10000)},
      {"ColourOdd", c, oddFigure, R"(" ")" + read + R"("Y")", view(c, "y")},
      {"HighOdd", h, oddFigure, R"(" ")" + read + R"("Y")", view(h, "y")},
      {"HighEmptySpare", h, emptyWithSpare, R"(" ")" + read + R"("Z" "X")", view(h, "zx")},
      {"ColourEmptySpare", c, emptyWithSpare, R"(" ")" + read + R"("Y")", view(c, "y")},
  };
}

class ViewMatchesProgram : public testing::TestWithParam<ViewCase> {};

TEST_P(ViewMatchesProgram, SameScreenAsTheKeys) {
  const ViewCase& c = GetParam();
  const std::vector<std::uint8_t> figure = c.figure.empty() ? test::readBytes(test::sampleFigure()) : bytesOf(c.figure);
  const ProgramRun run = runProgramWith(*c.profile, figure, c.keys);
  // The keys have to run out with the program still going. If it had ended or stopped, the screens
  // compared below would not be those of the finished view.
  ASSERT_EQ(run.result.kind, RunEndKind::running) << run.result.message;
  const ShownFigure shown = showFigure(figure, "FIG.SHP", c.view);
  expectSameScreen(run.console->screen, *shown.screen);
  // The cursor and the distance are compared as well as the screen, because a wrong position could
  // go unseen there, for instance when the point lies outside it.
  EXPECT_EQ(run.state->cursorX, shown.state->cursorX);
  EXPECT_EQ(run.state->cursorY, shown.state->cursorY);
  EXPECT_EQ(run.state->cursorZ, shown.state->cursorZ);
  EXPECT_EQ(run.state->viewDistance, shown.state->viewDistance);

  // Without the status row: the screen a redraw of the same figure gives, nothing more.
  ScreenState fresh(c.profile->graphicsMode);
  // The fresh screen has to be in graphics, with the same colour set, before the redraw, as
  // expectSameScreen compares mode and colour set before any pixel.
  fresh.enterGraphicsScreen(shown.screen->colourSet());
  redrawScene(*shown.state, *c.profile, fresh);
  expectSameScreen(fresh, *shown.drawing);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewMatchesProgram, testing::ValuesIn(viewCases()),
                         [](const testing::TestParamInfo<ViewCase>& each) { return each.param.name; });

struct StopCase {
  std::string name;
  const VariantProfile* profile;
  std::string figure;
  std::string keys;
  ViewOptions view;
  int errorCode;
  std::string message;  // what zorv-shape says after the file name
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

std::vector<StopCase> stopCases() {
  const VariantProfile* c = &colourProfile;
  const VariantProfile* h = &highResolutionProfile;
  const std::string read = R"( "R" "Y" "FIG.SHP" <Enter> )";
  // A point's depth is its z plus the viewing distance: -3000 at distance 3000 gives 0, and ZORVH
  // doubles -1500 to the same. At distance 5000, z -4980 leaves a depth of 20, so small that the
  // projected position outgrows 16 bits. Code 11 is the division by zero and 6 the overflow. The
  // turning case gets through its first turn and stops in the second, which the message must name.
  return {
      {"DepthOfTheViewer", c, " 3 \r\n 0  0  0  0 \r\n 1  10  10 -3000 \r\n 0  0  0  0 \r\n\x1a",
       R"(" " <Enter> <Enter>)" + read, view(c, "", 3000), 11,
       "ZORV stops with \"Division by zero\" in the redraw after reading"},
      {"DepthOfTheViewerDoubled", h, " 3 \r\n 0  0  0  0 \r\n 1  10  10 -1500 \r\n 0  0  0  0 \r\n\x1a",
       R"(" " <Enter> <Enter>)" + read, view(h, "", 3000), 11,
       "ZORVH stops with \"Division by zero\" in the redraw after reading"},
      {"ProjectedBeyondSixteenBits", c, " 2 \r\n 0  159  99 -4980 \r\n 0  0  0  0 \r\n\x1a", R"(" ")" + read, view(c),
       6, "ZORV stops with \"Overflow\" in the redraw after reading"},
      {"TurnedBeyondTheRange", c, " 2 \r\n 0  0  0  0 \r\n 0  1.7E+38  1.7E+38  0 \r\n\x1a",
       R"(" ")" + read + R"("Y" "Z")", view(c, "yz"), 6, "ZORV stops with \"Overflow\" in turn 2 (Z)"},
      {"DoubledBeyondTheRange", h, " 2 \r\n 0  1E+38  0  0 \r\n 0  0  0  0 \r\n\x1a", R"(" ")" + read, view(h), 6,
       "ZORVH stops with \"Overflow\" while reading the file"},
  };
}

class ViewStopsAsProgram : public testing::TestWithParam<StopCase> {};

TEST_P(ViewStopsAsProgram, SameStop) {
  const StopCase& c = GetParam();
  const ProgramRun run = runProgramWith(*c.profile, bytesOf(c.figure), c.keys);
  // The program itself has to stop first. Otherwise the case would only compare zorv-shape with
  // the expected text and prove nothing about the two agreeing.
  ASSERT_EQ(run.result.kind, RunEndKind::error);
  EXPECT_EQ(run.result.errorCode, c.errorCode);
  try {
    showFigure(bytesOf(c.figure), "FIG.SHP", c.view);
    // Reached only if showFigure returns, so a figure that is drawn after all fails the test
    // instead of slipping past the catch.
    FAIL() << "no stop";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.exitCode, ShapeExit::programStops);
    EXPECT_EQ(error.message, "FIG.SHP: " + c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewStopsAsProgram, testing::ValuesIn(stopCases()),
                         [](const testing::TestParamInfo<StopCase>& each) { return each.param.name; });

TEST(TurnPlane, KeysAsTheKeyTableTurns) {
  // A turn about an axis leaves that coordinate alone and moves the other two, so x turns the y-z
  // plane. Capitals and small letters count the same, and any other letter gives no plane instead
  // of a default one.
  EXPECT_EQ(turnPlane('x'), RotationPlane::planeYZ);
  EXPECT_EQ(turnPlane('Y'), RotationPlane::planeXZ);
  EXPECT_EQ(turnPlane('z'), RotationPlane::planeXY);
  EXPECT_EQ(turnPlane('w'), std::nullopt);
}

}  // namespace
}  // namespace zorv::shape
