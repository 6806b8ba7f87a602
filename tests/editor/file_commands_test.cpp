/*
 * Drives the write and read shape commands through their whole dialogue, with scripted keys and an
 * in-memory file system, then checks the file bytes, the drawing state, the screen and the error
 * code. Each test builds a Fixture, seeds its files and state, and queues the keys before calling
 * run, because the command consumes them while it runs. A failure inside the command comes back
 * from run as a number, so tests can go on to inspect what the failed command left behind. Two
 * parameterised suites cover the answers that decline and the failures.
 */
#include "editor/file_commands.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "console/errors.h"
#include "support/test_host.h"

namespace zorv {
namespace {

using test::TestHost;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Builds the expected file: the count 3, slot 1 as zeros, the caller's record for slot 2 and the
// spare slot 3 as zeros. recordTwo must bring its own line end. With " 1  10 -20  30 \r\n" the
// text is 5 + 14 + 17 + 14 = 50 bytes, then comes the end-of-file byte 26, and zeros fill up to
// 128.
Bytes workedExampleFile(std::string_view recordTwo) {
  Bytes bytes = bytesOf(std::string(" 3 \r\n 0  0  0  0 \r\n") + std::string(recordTwo) + " 0  0  0  0 \r\n");
  bytes.push_back(26);
  bytes.resize(128, 0);
  return bytes;
}

// Rows and columns count from 1. Trailing blanks are dropped, so a row that was never written
// compares equal to "".
std::string rowText(const ScreenState& screen, int row) {
  std::string text;
  for (int c = 1; c <= 80; ++c) text += static_cast<char>(screen.cellAt(row, c).character);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// One build's console on the drawing screen, with files in memory that can be made to fail.
struct Fixture {
  explicit Fixture(const VariantProfile& p) : profile(p), console(p.graphicsMode, host, files) {
    initDrawingState(state);
    console.screen.enterGraphicsScreen(1);
  }
  // The command, and the code of the failure that ended it (0 when none).
  int run(void (*command)(Console&, DrawingState&, const VariantProfile&)) {
    try {
      command(console, state, profile);
    } catch (const FatalError& e) { return e.code; }
    return 0;
  }
  // Members are built in declaration order, so host and files must stay above console, which
  // receives them in its constructor. The profile is held by reference and must outlive the
  // fixture.
  const VariantProfile& profile;
  TestHost host;
  MemoryFileSystem files;
  Console console;
  DrawingState state;
};

// nextSlot is the first free slot, so 3 means slots 1 and 2 are in use. A point is given as code,
// x, y, z.
void setWorkedFigure(DrawingState& state) {
  state.nextSlot = Single(3);
  state.points[1] = {Single(0), Single(0), Single(0), Single(0)};
  state.points[2] = {Single(1), Single(10), Single(-20), Single(30)};
}

TEST(WriteShape, WorkedExampleByKeysInBothBuilds) {
  Fixture colour(colourProfile);
  setWorkedFigure(colour.state);
  colour.host.keys("Y").keys("SHAPE1\r");
  ASSERT_EQ(colour.run(writeShape), 0);
  EXPECT_EQ(colour.files.files.at("SHAPE1"), workedExampleFile(" 1  10 -20  30 \r\n"));
  EXPECT_EQ(colour.state.fileName, "SHAPE1");
  EXPECT_EQ(colour.state.keyText, "Y");

  Fixture hires(highResolutionProfile);
  setWorkedFigure(hires.state);
  hires.host.keys("Y").keys("shape1.shp\r");
  ASSERT_EQ(hires.run(writeShape), 0);
  // The high-resolution build halves the coordinates on writing: 10, -20, 30 in memory become 5,
  // -10, 15 in the file.
  EXPECT_EQ(hires.files.files.at("shape1.shp"), workedExampleFile(" 1  5 -10  15 \r\n"));
  EXPECT_EQ(hires.console.screen.mode(), ScreenMode::highResolutionGraphics);
}

TEST(WriteShape, ReplacesAnOldFileAndShowsThePrompt) {
  Fixture f(colourProfile);
  f.files.files["CUBE.SHP"] = bytesOf("old");
  // The blanks around the typed name are not part of it: the file is still found under "CUBE.SHP".
  f.host.keys("Y").keys("  CUBE.SHP  \r");
  // The fixture entered graphics with 1, so a 0 here lets the colour set check below tell a
  // restored set from an untouched one.
  f.state.paletteIndex = Single(0);
  ASSERT_EQ(f.run(writeShape), 0);
  EXPECT_EQ(f.files.files.at("CUBE.SHP").size(), 128u);
  EXPECT_EQ(f.console.screen.mode(), ScreenMode::colourGraphics);
  EXPECT_EQ(f.console.screen.colourSet(), 0) << "back in the colour set held in paletteIndex";
}

TEST(ReadShape, EachBuildReadsTheOthersFile) {
  Fixture hires(highResolutionProfile);
  hires.files.files["FIG"] = workedExampleFile(" 1  10 -20  30 \r\n");
  hires.host.keys("Y").keys("FIG\r");
  ASSERT_EQ(hires.run(readShape), 0);
  EXPECT_EQ(hires.state.nextSlot, Single(3));
  // Reading doubles what writing halves, so 10, -20, 30 from the colour build's file arrive as 20,
  // -40, 60.
  EXPECT_EQ(hires.state.points[2].x, Single(20));
  EXPECT_EQ(hires.state.points[2].y, Single(-40));
  EXPECT_EQ(hires.state.points[2].z, Single(60));

  Fixture colour(colourProfile);
  colour.files.files["FIG"] = workedExampleFile(" 1  5 -10  15 \r\n");
  // The lower-case name finds the file stored as "FIG", while fileName keeps the spelling that was
  // typed.
  colour.host.keys("Y").keys("fig\r");
  colour.state.paletteIndex = Single(0);
  ASSERT_EQ(colour.run(readShape), 0);
  EXPECT_EQ(colour.state.points[2].x, Single(5));
  EXPECT_EQ(colour.state.fileName, "fig");
  EXPECT_EQ(colour.console.screen.colourSet(), 0);
}

TEST(ReadShape, ListsTheDirectoryBeforeThePrompt) {
  Fixture f(colourProfile);
  f.files.files["A.B"] = bytesOf("1 0 0 0 0");
  // A name that does not exist stops the command on the text screen, where the listing can still
  // be read; a successful read would return to graphics.
  f.host.keys("Y").keys("NOPE\r");
  EXPECT_EQ(f.run(readShape), ErrorCode::fileNotFound);
  EXPECT_EQ(f.console.screen.mode(), ScreenMode::textMode);
  // The listing pads the name to eight columns before the dot.
  EXPECT_EQ(rowText(f.console.screen, 1), "A       .B");
  EXPECT_EQ(rowText(f.console.screen, 2), "File Name? NOPE");
}

TEST(ReadShape, EmptyDirectoryEndsBeforeThePrompt) {
  Fixture f(colourProfile);
  // No file name is queued: listing an empty directory already fails, and the blank first row
  // shows that the prompt was not reached.
  f.host.keys("Y");
  EXPECT_EQ(f.run(readShape), ErrorCode::fileNotFound);
  EXPECT_EQ(f.console.screen.mode(), ScreenMode::textMode);
  EXPECT_EQ(rowText(f.console.screen, 1), "");
}

struct DeclineCase {
  const char* name;
  std::string key;
  bool read;
};

// Cases show by name in the test list.
void PrintTo(const DeclineCase& c, std::ostream* os) { *os << c.name; }

class FileCommandDeclined : public ::testing::TestWithParam<DeclineCase> {};

TEST_P(FileCommandDeclined, ErasesTheQuestionAndTouchesNoFile) {
  Fixture f(colourProfile);
  f.files.files["SHAPE1"] = bytesOf("old");
  ScreenState& screen = f.console.screen;
  // Pixel row 186 lies in text row 24, where the question stands. The line runs the full width so
  // that the erasing leaves a measurable edge: 39 blanks of 8 pixels clear x 0 to 311, and x 312
  // keeps its colour.
  screen.drawLine(0, 186, 319, 186, 1);
  // A file name follows the answer so that an answer wrongly taken as "Y" would go on to write
  // over SHAPE1.
  f.host.key(GetParam().key).keys("SHAPE1\r");
  ASSERT_EQ(f.run(GetParam().read ? readShape : writeShape), 0);
  EXPECT_EQ(f.state.keyText, GetParam().key);
  EXPECT_EQ(screen.mode(), ScreenMode::colourGraphics);
  EXPECT_EQ(f.files.files.at("SHAPE1"), bytesOf("old"));
  for (int x = 0; x < 39 * 8; ++x) ASSERT_EQ(screen.pixelAt(x, 186), 0) << x;
  EXPECT_EQ(screen.pixelAt(39 * 8, 186), 1) << "39 blanks only";
}

INSTANTIATE_TEST_SUITE_P(Answers, FileCommandDeclined,
                         ::testing::Values(DeclineCase{"LowerCaseY", "y", false}, DeclineCase{"N", "N", true},
                                           DeclineCase{"ArrowKey", test::scan(72), true},
                                           DeclineCase{"Enter", "\r", false}),
                         [](const auto& each) { return std::string(each.param.name); });

TEST(FileCommand, WaitsThroughIdlePollsForTheAnswer) {
  Fixture f(colourProfile);
  setWorkedFigure(f.state);
  // Five polls without a key come before the answer; the command must keep asking instead of
  // taking an empty poll as a refusal.
  f.host.idle(5).keys("Y").keys("X\r");
  ASSERT_EQ(f.run(writeShape), 0);
  EXPECT_TRUE(f.files.files.count("X"));
}

// Each failure of the dialogue: its message, on the text screen, the old file untouched.
struct FailureCase {
  const char* name;
  bool read;
  std::string typed;
  int expected;
  // Sets the fault or adds the bad file after OLD.SHP is stored; null where the typed name alone
  // causes the failure.
  void (*arrange)(MemoryFileSystem&);
};

// Cases show by name in the test list.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FileCommandFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FileCommandFailure, EndsWithItsMessage) {
  const FailureCase& c = GetParam();
  Fixture f(colourProfile);
  // A figure this long needs more than two writes, so DiskFull, which lets two succeed, still
  // meets its fault.
  f.state.nextSlot = Single(40);
  f.files.files["OLD.SHP"] = bytesOf("1 0 1 2 3");
  if (c.arrange) c.arrange(f.files);
  f.host.keys("Y").keys(c.typed + "\r");
  EXPECT_EQ(f.run(c.read ? readShape : writeShape), c.expected);
  EXPECT_EQ(f.console.screen.mode(), ScreenMode::textMode);
  EXPECT_EQ(f.files.files.at("OLD.SHP"), bytesOf("1 0 1 2 3"));
  // No partial or temporary file may remain: the names allowed are the old file and the BAD file
  // that a case put there itself.
  for (const auto& [name, bytes] : f.files.files) EXPECT_TRUE(name == "OLD.SHP" || name == "BAD") << name;
}

// "ABCDEFGHI" fails for having nine characters before the dot, and "XY:" for a two-letter drive.
// InputPastEnd promises slots up to 2 but holds one record before the end mark. 1E39 overflows
// because a single ends near 3.4E38.
INSTANTIATE_TEST_SUITE_P(
    Table, FileCommandFailure,
    ::testing::Values(FailureCase{"BadName", false, "ABCDEFGHI.TXT", ErrorCode::badFileNumber, nullptr},
                      FailureCase{"BadDrive", false, "XY:OLD.SHP", ErrorCode::badFileNumber, nullptr},
                      FailureCase{"DriveNotReady", false, "B:OLD.SHP", ErrorCode::diskNotReady, nullptr},
                      FailureCase{"NoSuchFile", true, "NEW.SHP", ErrorCode::fileNotFound, nullptr},
                      FailureCase{"CannotCreate", false, "OLD.SHP", ErrorCode::tooManyFiles,
                                  [](MemoryFileSystem& fs) { fs.createFault = ErrorCode::tooManyFiles; }},
                      FailureCase{"DiskFull", false, "OLD.SHP", ErrorCode::diskFull,
                                  [](MemoryFileSystem& fs) {
                                    fs.writeFault = ErrorCode::diskFull;
                                    // Two writes succeed first, so the failure falls in the middle
                                    // of the file, when a write straight into OLD.SHP would
                                    // already have damaged it.
                                    fs.writesBeforeFault = 2;
                                  }},
                      FailureCase{"BlockWrite", false, "OLD.SHP", ErrorCode::deviceIoError,
                                  [](MemoryFileSystem& fs) { fs.writeFault = ErrorCode::deviceIoError; }},
                      FailureCase{"WriteProtect", false, "OLD.SHP", ErrorCode::diskWriteProtect,
                                  [](MemoryFileSystem& fs) { fs.createFault = ErrorCode::diskWriteProtect; }},
                      FailureCase{"FlushFails", false, "OLD.SHP", ErrorCode::diskFull,
                                  [](MemoryFileSystem& fs) { fs.commitFault = ErrorCode::diskFull; }},
                      FailureCase{"MediaError", true, "OLD.SHP", ErrorCode::diskMediaError,
                                  [](MemoryFileSystem& fs) { fs.openFault = ErrorCode::diskMediaError; }},
                      FailureCase{"InputPastEnd", true, "BAD", ErrorCode::inputPastEnd,
                                  [](MemoryFileSystem& fs) { fs.files["BAD"] = bytesOf(" 2 \r\n 0 0 0 0 \r\n\x1a"); }},
                      FailureCase{"Overflow", true, "BAD", ErrorCode::overflow,
                                  [](MemoryFileSystem& fs) { fs.files["BAD"] = bytesOf(" 1E39 \r\n"); }}),
    [](const auto& each) { return std::string(each.param.name); });

TEST(FileCommand, FailureMessageGoesToTheTextScreenOfTheDialogue) {
  Fixture f(colourProfile);
  f.host.keys("Y").keys("Z:X\r");
  EXPECT_EQ(f.run(writeShape), ErrorCode::badFileNumber);
  EXPECT_EQ(f.console.screen.mode(), ScreenMode::textMode);
  EXPECT_EQ(rowText(f.console.screen, 1), "File Name? Z:X");
  // The prompt stays on row 1 and the cursor waits on row 2, so a message printed next does not
  // overwrite the typed name.
  EXPECT_EQ(f.console.screen.textRow(), 2);
}

}  // namespace
}  // namespace zorv
