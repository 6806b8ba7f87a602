#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/errors.h"
#include "editor_run.h"

namespace zorv::test {
namespace {

const std::string del = scan(83);

// A row below the stop's message, as the screen shows it: the fatal stop leaves an empty row
// after its message, the break stop none.
std::string rowAfterMessage(EditorRun& r, const std::string& message, int below = 2) {
  const bool graphics = r.screen().mode() != ScreenMode::textMode;
  for (int row = 1; row <= 23; ++row) {
    const std::string text = graphics ? r.graphicsRow(row) : r.textRow(row);
    if (text.rfind(message, 0) == 0) {
      const int next = row + below;
      return trimRight(graphics ? r.graphicsRow(next) : r.textRow(next));
    }
  }
  return "message not found";
}

std::string fileText(const EditorRun& r, const std::string& name) {
  const auto& bytes = r.tc->files.files.at(name);
  return std::string(bytes.begin(), bytes.end());
}

// One point, then the cursor driven to the viewer's depth: "Division by zero".
EditorRun& pointThenDivisionByZero(EditorRun& r) {
  r.keys(" S").keys(std::string(10, '+')).repeat(del, 250);
  return r;
}

TEST(RescueFile, FatalStopSavesTheFigureAndSaysWhere) {
  EditorRun r(colourProfile);
  pointThenDivisionByZero(r).run();
  ASSERT_EQ(r.tc->files.files.count("RESCUE00.SHP"), 1u);
  // An ordinary shape file: count 2, the point, the spare slot.
  const std::string text = fileText(r, "RESCUE00.SHP");
  EXPECT_EQ(text.substr(0, 33), std::string(" 2 \r\n 0  0  0  0 \r\n 0  0  0  0 \r\n\x1a", 33));
  EXPECT_EQ(text.size(), 128u);
  EXPECT_EQ(rowAfterMessage(r, "Division by zero at address "), "Figure saved in RESCUE00.SHP");
}

std::vector<std::string> rescueNames(int first, int last) {
  std::vector<std::string> names;
  for (int n = first; n <= last; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "RESCUE%02d.SHP", n);
    names.push_back(name);
  }
  return names;
}

// The first of the hundred names that nothing uses, in any case; nothing of those names is
// replaced.
TEST(RescueFile, TakesTheFirstFreeNameAndReplacesNothing) {
  const struct {
    const char* what;
    std::vector<std::string> taken;
    const char* line;
  } cases[] = {
      {"none taken", {}, "Figure saved in RESCUE00.SHP"},
      {"only the second taken", {"RESCUE01.SHP"}, "Figure saved in RESCUE00.SHP"},
      {"the first two, one in lower case", {"RESCUE00.SHP", "rescue01.shp"}, "Figure saved in RESCUE02.SHP"},
      {"all but the last", rescueNames(0, 98), "Figure saved in RESCUE99.SHP"},
      {"all", rescueNames(0, 99), "Figure not saved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun r(highResolutionProfile);
    for (const std::string& name : c.taken) r.tc->files.files[name] = {'o', 'l', 'd'};
    const RunResult result = pointThenDivisionByZero(r).run();
    EXPECT_EQ(result.rescue, c.line);
    EXPECT_EQ(rowAfterMessage(r, "Division by zero at address "), c.line);
    for (const std::string& name : c.taken) EXPECT_EQ(fileText(r, name), "old") << name;
    const std::string prefix = "Figure saved in ";
    const bool saved = result.rescue.rfind(prefix, 0) == 0;
    EXPECT_EQ(r.tc->files.files.size(), c.taken.size() + (saved ? 1u : 0u));
    if (saved) { EXPECT_EQ(fileText(r, result.rescue.substr(prefix.size())).substr(0, 5), " 2 \r\n"); }
  }
}

// On a disk that is full: one attempt, one line, the run ends as it would.
TEST(RescueFile, AFailingDiskSaysNotSaved) {
  EditorRun full(colourProfile);
  MemoryFileSystem faulty;
  faulty.writeFault = ErrorCode::diskFull;
  full.tc = std::make_unique<TestConsole>(colourProfile.graphicsMode);
  Console console(colourProfile.graphicsMode, full.tc->host, faulty);
  full.tc->host.keys(" S").keys(std::string(10, '+'));
  for (int i = 0; i < 250; ++i) full.tc->host.key(del);
  const RunResult result = runProgram(console, colourProfile, full.state);
  EXPECT_EQ(result.errorCode, ErrorCode::divisionByZero);
  EXPECT_EQ(result.rescue, "Figure not saved");
  EXPECT_TRUE(faulty.files.empty());
}

TEST(RescueFile, BreakStopInTheFileNameLineSavesTheFigure) {
  EditorRun r(colourProfile);
  r.keys(" S").keys("1WYAB");
  r.host().key("\x03");
  const RunResult result = r.run();
  EXPECT_EQ(result.kind, RunEndKind::breakStop);
  EXPECT_EQ(result.message, "*Break*");
  EXPECT_EQ(rowAfterMessage(r, "*Break*", 1), "Figure saved in RESCUE00.SHP");
  ASSERT_EQ(r.tc->files.files.count("RESCUE00.SHP"), 1u);
  EXPECT_EQ(fileText(r, "RESCUE00.SHP").substr(0, 5), " 3 \r\n");
  EXPECT_EQ(result.rescue, "Figure saved in RESCUE00.SHP");
}

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A failed read stops the run with the state as the read left it, and rescues the figure the
// read was to replace.
TEST(RescueFile, AFailedReadRescuesTheFigureFromBeforeTheRead) {
  const struct {
    const char* what;
    const VariantProfile* profile;
    std::string file;
    int code;
    Single nextSlotAtStop;
  } cases[] = {
      {"a count far beyond the records", &colourProfile, " 99999 \r\n 1  7  8  9 \r\n 2  3  4  5 \r\n\x1a",
       ErrorCode::inputPastEnd, Single(500)},
      {"a number out of range", &highResolutionProfile, " 3 \r\n 1  7  8  9 \r\n 2  1E39  4  5 \r\n\x1a",
       ErrorCode::overflow, Single(3)},
      {"a file that ends in the first record", &colourProfile, " 1 \r\n 1  7 \x1a", ErrorCode::inputPastEnd, Single(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun r(*c.profile);
    r.tc->files.files["BAD.SHP"] = bytes(c.file);
    r.keys(" SSSSS").keys("RYBAD.SHP\r");
    const RunResult result = r.run();
    EXPECT_EQ(result.errorCode, c.code);
    // The state at the stop: the file's first record over the old figure, as the read left it.
    EXPECT_EQ(r.state.nextSlot, c.nextSlotAtStop);
    EXPECT_EQ(r.state.points[1].code, Single(1));
    EXPECT_EQ(result.rescue, "Figure saved in RESCUE00.SHP");
    // The rescue file: the six slots from before R, all set points at the origin.
    std::string expected = " 6 \r\n";
    for (int s = 1; s <= 6; ++s) expected += " 0  0  0  0 \r\n";
    EXPECT_EQ(fileText(r, "RESCUE00.SHP").substr(0, expected.size() + 1), expected + "\x1a");
  }
}

TEST(RescueFile, AfterAReadThatWorkedTheFigureReadIsRescued) {
  EditorRun r(colourProfile);
  r.tc->files.files["GOOD.SHP"] = bytes(" 3 \r\n 0  1  2  3 \r\n 1  4  5  6 \r\n 0  0  0  0 \r\n\x1a");
  // One more point after the read, then a stop in the write command.
  r.keys(" SSSSS").keys("RYGOOD.SHP\r").keys("S").keys("WY.BAD\r");
  const RunResult result = r.run();
  EXPECT_EQ(result.errorCode, ErrorCode::badFileNumber);
  EXPECT_EQ(fileText(r, "RESCUE00.SHP").substr(0, 5), " 4 \r\n");
}

TEST(RescueFile, EmptyFigureAndOrderlyEndSaveNothing) {
  EditorRun empty(colourProfile);
  empty.keys(" ").keys(std::string(10, '+')).repeat(del, 250);
  const RunResult stopped = empty.run();
  EXPECT_EQ(stopped.errorCode, ErrorCode::divisionByZero);
  EXPECT_TRUE(empty.tc->files.files.empty());
  EXPECT_EQ(stopped.rescue, "");

  EditorRun quit(colourProfile);
  quit.keys(" S1!");
  EXPECT_EQ(quit.run().kind, RunEndKind::end);
  EXPECT_TRUE(quit.tc->files.files.empty());
}

// The window closed, or a signal to end: in the edit loop and in the file-name line alike the
// figure goes to the first free rescue name, whole, and nothing is written on the screen.
TEST(RescueFile, TheHostEndingTheRunSavesTheFigureWithoutAWord) {
  struct Case {
    const char* name;
    const char* keys;
    const char* firstLine;
  };
  for (const Case c : {Case{"edit loop", " SL", " 3 \r\n"}, Case{"file-name line", " SLWYAB", " 3 \r\n"},
                       Case{"read's file-name line", " SLRYAB", " 3 \r\n"}}) {
    EditorRun r(highResolutionProfile);
    r.tc->files.files["RESCUE00.SHP"] = {'o', 'l', 'd'};
    r.keys(c.keys).host().hostEndsRun();
    const RunResult result = r.run();
    EXPECT_EQ(result.kind, RunEndKind::closed) << c.name;
    EXPECT_EQ(result.endStatus, 0) << c.name;
    EXPECT_EQ(result.message, "") << c.name;
    EXPECT_EQ(result.rescue, "Figure saved in RESCUE01.SHP") << c.name;
    EXPECT_EQ(r.host().result().rescue, result.rescue) << c.name;
    ASSERT_EQ(r.tc->files.files.count("RESCUE01.SHP"), 1u) << c.name;
    EXPECT_EQ(fileText(r, "RESCUE01.SHP").substr(0, 5), c.firstLine) << c.name;
    EXPECT_EQ(fileText(r, "RESCUE00.SHP"), "old") << c.name;
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(r.textRow(row).find("Figure"), std::string::npos) << c.name;
      if (r.screen().mode() != ScreenMode::textMode) {
        EXPECT_EQ(r.graphicsRow(row).find("Figure"), std::string::npos) << c.name;
      }
    }
  }

  EditorRun empty(colourProfile);
  empty.keys(" ").host().hostEndsRun();
  const RunResult result = empty.run();
  EXPECT_EQ(result.kind, RunEndKind::closed);
  EXPECT_EQ(result.rescue, "");
  EXPECT_TRUE(empty.tc->files.files.empty());
}

}  // namespace
}  // namespace zorv::test
