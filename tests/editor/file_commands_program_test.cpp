// Whole runs: the figure is made with keys, saved with "W" and loaded with "R".
#include <gtest/gtest.h>

#include "editor/program.h"
#include "support/test_host.h"

namespace zorv {
namespace {

using test::scan;
using Bytes = std::vector<std::uint8_t>;

// Builds the expected file image. The leading 3 is the next free slot, followed by records for
// slots 1 to 3, each a code and x, y, z. Slot 1 is the point at the origin and slot 3 is still
// empty.
Bytes workedExampleFile(std::string_view recordTwo) {
  const std::string text = std::string(" 3 \r\n 0  0  0  0 \r\n") + std::string(recordTwo) + " 0  0  0  0 \r\n";
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(26);
  // Zeros fill the image to 128 bytes. With the record for (10, -20, 30) the text takes 50 bytes
  // and the end byte one more, leaving 77 zeros. Text too long for this size would be cut off
  // here.
  bytes.resize(128, 0);
  return bytes;
}

// Leaves the help screen, sets a point at the origin and draws a line to (10, -20, 30).
void typeWorkedFigure(test::TestHost& host, const char* lineKey) {
  // S has to come before the moves so that the point lands on the origin. At the starting rate of
  // 10, one key 77 gives x = 10, two keys 72 give y = -20 and three keys 82 give z = 30.
  host.keys(" S").key(scan(77)).key(scan(72)).key(scan(72)).key(scan(82)).key(scan(82)).key(scan(82)).keys(lineKey);
}

TEST(FileCommandsInARun, WorkedExampleByKeysInBothBuilds) {
  test::TestConsole colour(colourProfile.graphicsMode);
  typeWorkedFigure(colour.host, "1");
  colour.host.keys("WY").keys("SHAPE1\r");
  DrawingState colourState;
  // The keys run out without a quit command, so the run is reported as still running, not as
  // ended.
  EXPECT_EQ(runProgram(colour.console, colourProfile, colourState).kind, RunEndKind::running);
  // Asserted first because at() would throw if the file were absent.
  ASSERT_TRUE(colour.files.files.count("SHAPE1"));
  EXPECT_EQ(colour.files.files.at("SHAPE1"), workedExampleFile(" 1  10 -20  30 \r\n"));

  test::TestConsole hires(highResolutionProfile.graphicsMode);
  typeWorkedFigure(hires.host, "L");
  hires.host.keys("WY").keys("SHAPE1\r");
  DrawingState hiresState;
  runProgram(hires.console, highResolutionProfile, hiresState);
  ASSERT_TRUE(hires.files.files.count("SHAPE1"));
  // The same keys give half the numbers here: this build halves coordinates when saving and
  // doubles them when loading, so both builds can share a file.
  EXPECT_EQ(hires.files.files.at("SHAPE1"), workedExampleFile(" 1  5 -10  15 \r\n"));
}

TEST(FileCommandsInARun, EachBuildReadsTheOthersFile) {
  test::TestConsole hires(highResolutionProfile.graphicsMode);
  hires.files.files["SHAPE1"] = workedExampleFile(" 1  10 -20  30 \r\n");
  hires.host.keys(" RY").keys("SHAPE1\r");
  DrawingState state;
  runProgram(hires.console, highResolutionProfile, state);
  EXPECT_EQ(state.nextSlot, Single(3));
  // The 10 in the file becomes 20, the doubling that matches the halving on save.
  EXPECT_EQ(state.points[2].x, Single(20));
  EXPECT_EQ(state.points[2].y, Single(-40));
  EXPECT_EQ(state.points[2].z, Single(60));
  EXPECT_EQ(hires.console.screen.mode(), ScreenMode::highResolutionGraphics);

  test::TestConsole colour(colourProfile.graphicsMode);
  colour.files.files["SHAPE1"] = workedExampleFile(" 1  5 -10  15 \r\n");
  // The name is typed in lower case and still finds the file stored as SHAPE1.
  colour.host.keys(" RY").keys("shape1\r");
  DrawingState colourState;
  runProgram(colour.console, colourProfile, colourState);
  // The colour build takes the file's numbers unscaled, so 5 stays 5.
  EXPECT_EQ(colourState.points[2].x, Single(5));
  EXPECT_EQ(colourState.points[2].z, Single(15));
  EXPECT_EQ(colour.console.screen.mode(), ScreenMode::colourGraphics);
}

// Every pixel, or every text cell, of the screen.
std::vector<int> screenContents(const ScreenState& screen) {
  // The mode goes first, so screens in different modes differ from the first element on.
  std::vector<int> contents{static_cast<int>(screen.mode())};
  if (screen.mode() == ScreenMode::textMode) {
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) contents.push_back(screen.cellAt(row, column).character);
    return contents;
  }
  // The width comes from the screen because the two graphics modes may differ in it, while 200
  // rows are read in both.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < screen.width(); ++x) contents.push_back(screen.pixelAt(x, y));
  return contents;
}

// A figure to open is read as the keys " ", "R", "Y", the name and Enter read it: the same
// screen and state, the keys typed after it acted on as after those, the error as R's own.
TEST(FileCommandsInARun, AFigureToOpenIsReadAsIfTyped) {
  struct Case {
    const char* name;
    const char* keysAfter;  // the user's, after leaving the help screen
    RunEndKind end;
  };
  // The three rows cover keys that follow a successful load, a return to the help screen that must
  // not load again, and a name that doesn't exist.
  const Case cases[] = {{"SHAPE1", "YY", RunEndKind::running},
                        {"shape1", "\x1b |", RunEndKind::running},  // Esc and back: read once only
                        {"NOPE", "", RunEndKind::error}};
  for (const VariantProfile* profile : {&colourProfile, &highResolutionProfile}) {
    for (const Case& c : cases) {
      test::TestConsole opened(profile->graphicsMode);
      opened.files.files["SHAPE1"] = workedExampleFile(" 1  10 -20  30 \r\n");
      opened.host.keys(" ").keys(c.keysAfter);
      DrawingState openedState;
      // The name is passed as an argument here, so the queued keys hold only the space that leaves
      // the help screen and the user's later keys.
      const RunResult result = runProgram(opened.console, *profile, openedState, c.name);

      test::TestConsole typed(profile->graphicsMode);
      typed.files.files["SHAPE1"] = opened.files.files["SHAPE1"];
      // The comparison run types the whole command. The later keys must come after Enter, or they
      // would become part of the file name.
      typed.host.keys(" RY").keys(c.name).keys("\r").keys(c.keysAfter);
      DrawingState typedState;
      runProgram(typed.console, *profile, typedState);

      EXPECT_EQ(result.kind, c.end) << c.name;
      // A failed load leaves the list empty with its next slot at 1, and a good one takes 3 from
      // the file. This fixed value matters because two runs that are wrong in the same way would
      // still agree with each other.
      EXPECT_EQ(openedState.nextSlot, Single(c.end == RunEndKind::error ? 1 : 3)) << c.name;
      EXPECT_EQ(openedState.nextSlot, typedState.nextSlot) << c.name;
      EXPECT_EQ(openedState.fileName, typedState.fileName) << c.name;
      EXPECT_EQ(openedState.cursorX, typedState.cursorX) << c.name;
      for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_EQ(openedState.points[slot].x, typedState.points[slot].x) << c.name;
        EXPECT_EQ(openedState.points[slot].z, typedState.points[slot].z) << c.name;
      }
      EXPECT_EQ(screenContents(opened.console.screen), screenContents(typed.console.screen)) << c.name;
      EXPECT_TRUE(opened.console.typed.empty());
    }
  }
}

TEST(FileCommandsInARun, FailureEndsTheRunOnTheTextScreen) {
  test::TestConsole colour(colourProfile.graphicsMode);
  // The keys end before a file name is typed, and the run must finish with an error instead of
  // staying in the editor.
  colour.host.keys(" RY");
  DrawingState state;
  const RunResult result = runProgram(colour.console, colourProfile, state);
  EXPECT_EQ(result.kind, RunEndKind::error);
  EXPECT_EQ(result.errorCode, 53);
  EXPECT_EQ(colour.console.screen.mode(), ScreenMode::textMode);
  std::string row2;
  // Only the first 26 columns are read, exactly the length of the expected text, so whatever
  // follows it on the row isn't checked.
  for (int c = 1; c <= 26; ++c) row2 += static_cast<char>(colour.console.screen.cellAt(2, c).character);
  EXPECT_EQ(row2, "File not found at address ");
}

}  // namespace
}  // namespace zorv
