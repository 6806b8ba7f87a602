/*
 * Checks the help text in two forms: the strings that helpScreenLines returns, and the cells that
 * a started EditorRun leaves on the text screen. Both are run for each build, with the line count
 * and the place of the Enter line given per case. String positions count from 0 but screen rows
 * and columns from 1, so position 27 in a line is column 28 on the screen.
 */
#include "editor/help_screen.h"

#include <gtest/gtest.h>

#include <ostream>

#include "editor_run.h"

namespace zorv::test {
namespace {

// The colour build has one line more, for its colour set key, which moves the lines below it down
// by one: 23 lines with Lessen on row 19, against 22 and row 18. enterLine counts from 1.
struct HelpCase {
  const VariantProfile* profile;
  std::size_t lineCount;
  int enterLine;  // the Lessen line; the Increase line follows
};

// Cases show by name in the test list.
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.profile->buildName; }

class HelpScreen : public ::testing::TestWithParam<HelpCase> {};

INSTANTIATE_TEST_SUITE_P(Builds, HelpScreen,
                         ::testing::Values(HelpCase{&colourProfile, 23, 19}, HelpCase{&highResolutionProfile, 22, 18}),
                         [](const auto& each) { return std::string(each.param.profile->buildName); });

TEST_P(HelpScreen, LinesInOrderWithTheirColumns) {
  const HelpCase& c = GetParam();
  const std::vector<std::string> lines = helpScreenLines(*c.profile);
  ASSERT_EQ(lines.size(), c.lineCount);
  EXPECT_EQ(lines[0], c.profile->titleLine);
  EXPECT_EQ(lines[0].size(), 74u);
  EXPECT_EQ(lines[0].find("Orvel"), 53u);
  // The address lines begin in column 54 and stay short of the last column.
  EXPECT_EQ(lines[1].find_first_not_of(' '), 53u);
  EXPECT_LE(lines[1].size(), 79u);
  EXPECT_EQ(lines[2].rfind("Commands:" + std::string(44, ' '), 0), 0u);
  EXPECT_NE(lines[2][53], ' ');
  EXPECT_LE(lines[2].size(), 79u);
  // The three heading lines and the last two, a blank one and the Caps Lock line, have no "="
  // column and are left out.
  for (std::size_t i = 3; i < c.lineCount - 2; ++i) {
    EXPECT_EQ(lines[i].find('='), 27u) << lines[i];
    EXPECT_EQ(lines[i].substr(28, 4), "    ") << lines[i];
    EXPECT_NE(lines[i][32], ' ') << lines[i];
  }
  EXPECT_EQ(lines[c.lineCount - 2], "");
  EXPECT_EQ(lines.back(), c.profile->capsLockLine);
}

TEST_P(HelpScreen, CommandLinesWordForWord) {
  const HelpCase& c = GetParam();
  const std::vector<std::string> lines = helpScreenLines(*c.profile);
  // Holds the command lines alone, from the fourth line of the screen on. That is why the size
  // check adds 5: three heading lines above, the blank line and the Caps Lock line below.
  std::vector<std::string> expected{
      std::string(14, ' ') + "Arrow Keys   =    Move Cursor UDRL",
      std::string(2, ' ') + "Home, Pgup, Pgdn, End    =    Move Cursor Diags",
      std::string(21, ' ') + "Ins   =    Move Cursor IN (Z)",
      std::string(21, ' ') + "Del   =    Move Cursor OUT (Z)",
      std::string(21, ' ') + "+ -   =    Change Cursor Move Rate",
      std::string(23, ' ') + "S   =    Set Point @ Cursor",
      std::string(c.profile->lineHelpLine),
  };
  // The high-resolution build has no such line, so its later lines each stand one row higher.
  if (c.profile->paletteHelpLine) expected.push_back(std::string(*c.profile->paletteHelpLine));
  for (const char* text : {"V   =    Visit Previously Set Points"}) expected.push_back(std::string(23, ' ') + text);
  expected.push_back(std::string(17, ' ') + "X, Y, Z   =    Rotate in plane");
  for (const char* text : {"|   =    Redraw Screen", "!   =    End Program", "@   =    Clear all Points",
                           "W   =    Write Shape to Disk", "R   =    Read Shape from Disk"})
    expected.push_back(std::string(23, ' ') + text);
  // \x11 and \xD9 are single bytes, 17 and 217, so 22 blanks, two glyphs and three blanks put the
  // "=" at position 27 like the other lines.
  expected.push_back(std::string(22, ' ') + "\x11\xD9   =    Lessen distance/skew");
  expected.push_back(std::string(22, ' ') + "\x11-   =    Increase distance/skew");
  expected.push_back(std::string(21, ' ') + "Esc   =    RETURN TO THIS MENU");
  ASSERT_EQ(lines.size(), expected.size() + 5);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i + 3], expected[i]) << i + 4;
}

TEST(HelpScreenProfiles, LineTextsOfEachBuild) {
  EXPECT_EQ(colourProfile.lineHelpLine, std::string(17, ' ') + "1, 2, 3   =    Draw Line up to Cursor, in Color");
  EXPECT_EQ(highResolutionProfile.lineHelpLine, std::string(23, ' ') + "L   =    Draw Line up to Cursor");
  EXPECT_EQ(*colourProfile.paletteHelpLine, std::string(23, ' ') + "C   =    Change Color Set");
  EXPECT_FALSE(highResolutionProfile.paletteHelpLine);
  EXPECT_EQ(colourProfile.capsLockLine, " Please leave CAPS LOCK on at all times.");
  // The two Caps Lock texts differ in the final full stop, and both forms are fixed here.
  EXPECT_EQ(highResolutionProfile.capsLockLine, " Please leave CAPS LOCK on at all times");
  EXPECT_EQ(highResolutionProfile.titleLine.size(), 74u);
  EXPECT_EQ(highResolutionProfile.titleLine.find("Orvel"), 53u);
}

TEST_P(HelpScreen, ShownOnTheTextScreenWithTheGlyphsInTheirCells) {
  const HelpCase& c = GetParam();
  EditorRun r(*c.profile);
  const RunResult result = r.run();  // no key: the help waits until the list is used up
  EXPECT_EQ(result.kind, RunEndKind::running);
  EXPECT_EQ(r.screen().mode(), ScreenMode::textMode);
  const std::vector<std::string> lines = helpScreenLines(*c.profile);
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(trimRight(r.textRow(static_cast<int>(i) + 1)), lines[i]) << i + 1;
  // Compares the cell codes as numbers: the 22 leading blanks put the first glyph in column 23.
  EXPECT_EQ(r.screen().cellAt(c.enterLine, 23).character, 17);
  EXPECT_EQ(r.screen().cellAt(c.enterLine, 24).character, 217);
  EXPECT_EQ(r.screen().cellAt(c.enterLine + 1, 23).character, 17);
  EXPECT_EQ(r.screen().cellAt(c.enterLine + 1, 24).character, '-');
  EXPECT_EQ(r.screen().cellAt(5, 28).character, '=');
  EXPECT_EQ(r.screen().cellAt(1, 1).attribute, 0x02);
  // The cursor rests at the start of the row after the last line, so the text has not scrolled the
  // title away.
  EXPECT_EQ(r.screen().textRow(), static_cast<int>(c.lineCount) + 1);
  EXPECT_EQ(r.screen().textColumn(), 1);
  EXPECT_EQ(trimRight(r.textRow(25)), "");
}

TEST_P(HelpScreen, AnyKeyLeavesWithoutActing) {
  const HelpCase& c = GetParam();
  // Four of these keys would act on the drawing screen: "S" sets a point, Escape returns to the
  // help, 72 moves up and "!" ends the program. Here each one may do no more than leave the help.
  for (const std::string& key : {std::string("S"), std::string("\x1b"), scan(72), scan(59), std::string("!")}) {
    EditorRun r(*c.profile);
    r.host().key(key);
    r.run();
    // Graphics mode also proves that Escape did not show the help again and that "!" did not end
    // the run.
    EXPECT_EQ(r.screen().mode(), c.profile->graphicsMode);
    EXPECT_EQ(r.state.nextSlot.value(), 1.0f);
    EXPECT_EQ(r.state.cursorY.value(), 0.0f);
    EXPECT_TRUE(r.state.keyText.empty());  // the help's key is not kept
  }
}

}  // namespace
}  // namespace zorv::test
