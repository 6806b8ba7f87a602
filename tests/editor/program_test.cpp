// Whole runs of both builds driven by key lists; the run ends where the list does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "console/errors.h"
#include "console/rounding.h"
#include "editor_run.h"

namespace zorv::test {
namespace {

// Key texts for the cursor keys. Ins and Del have the scan codes 82 and 83, the same numbers as
// the characters "R" and "S".
const std::string up = scan(72), left = scan(75), down = scan(80), right = scan(77);
const std::string home = scan(71), end = scan(79), pgUp = scan(73), pgDn = scan(81);
const std::string ins = scan(82), del = scan(83);

// Runs a test once per build. lineKey gives the first line key of the build, "1" for colour and
// "L" for high resolution, and both record stroke code 1.
class BothBuilds : public ::testing::TestWithParam<const VariantProfile*> {
protected:
  const VariantProfile& profile() const { return *GetParam(); }
  char lineKey() const { return static_cast<char>(profile().lineKeys[0].keyCode); }
};

INSTANTIATE_TEST_SUITE_P(Builds, BothBuilds, ::testing::Values(&colourProfile, &highResolutionProfile),
                         [](const auto& each) { return std::string(each.param->buildName); });

TEST_P(BothBuilds, StartsWithTheStartValuesAndShowsThem) {
  EditorRun r(profile());
  // The program opens on the help screen, so the key lists in these tests begin with a blank that
  // leaves it. When the list is used up the run stops with the kind "running", meaning that the
  // program itself had not ended.
  r.keys(" ");
  const RunResult result = r.run();
  EXPECT_EQ(result.kind, RunEndKind::running);
  EXPECT_EQ(r.host().runEndedCalls(), 1);
  EXPECT_EQ(r.screen().mode(), profile().graphicsMode);
  EXPECT_EQ(r.state.nextSlot.value(), 1.0f);
  EXPECT_EQ(r.state.viewDistance.value(), 5000.0f);
  EXPECT_EQ(r.state.moveRate.value(), 10.0f);
  EXPECT_EQ(r.state.paletteIndex.value(), 1.0f);
  EXPECT_EQ(r.state.screenX, profile().centreX);
  EXPECT_EQ(r.state.screenY, profile().centreY);
  // The status row shows the three coordinates, the move rate after S and the view distance in
  // thousands after D, so 5000 reads as 5.
  EXPECT_EQ(r.graphicsRow(24).substr(0, 34), "  +0.00:  +0.00:  +0.00 S=10 D= 5 ");
  // The cursor over the background shows in colour 1.
  EXPECT_EQ(r.screen().pixelAt(roundToInt(profile().centreX), 100), 1);
}

TEST_P(BothBuilds, MovementKeysChangeTheCursorByTheMoveRate) {
  struct Case {
    std::vector<std::string> keys;
    float x, y, z;
  };
  // The keys act in order, so a rate change counts for the moves after it: "+" makes the rate 11
  // before the step right, and two "-" make it 8 before the step up.
  const Case cases[] = {
      {{up}, 0, -10, 0},
      {{down}, 0, 10, 0},
      {{left}, -10, 0, 0},
      {{right}, 10, 0, 0},
      {{home}, -10, -10, 0},
      {{end}, -10, 10, 0},
      {{pgUp}, 10, -10, 0},
      {{pgDn}, 10, 10, 0},
      {{ins}, 0, 0, 10},
      {{del}, 0, 0, -10},
      {{"+", right}, 11, 0, 0},
      {{"-", "-", up}, 0, -8, 0},
      {{scan(59), "H", "s", "\t"}, 0, 0, 0},  // F1, a character with code 72, lower case, Tab
  };
  for (const Case& c : cases) {
    EditorRun r(profile());
    r.keys(" ");
    for (const std::string& k : c.keys) r.host().key(k);
    r.run();
    EXPECT_EQ(r.state.cursorX.value(), c.x) << c.keys.size();
    EXPECT_EQ(r.state.cursorY.value(), c.y) << c.keys.size();
    EXPECT_EQ(r.state.cursorZ.value(), c.z) << c.keys.size();
  }
}

TEST_P(BothBuilds, OnlyTheTextLengthTellsDelFromS) {
  EditorRun r(profile());
  // Both keys carry the number 83. Del must lower z to -10 and set no point; then "S" must store
  // that position in slot 1.
  r.keys(" ").repeat(del, 1).keys("S");
  r.run();
  EXPECT_EQ(r.state.cursorZ.value(), -10.0f);
  EXPECT_EQ(r.state.nextSlot.value(), 2.0f);
  EXPECT_EQ(r.state.points[1].z.value(), -10.0f);
}

TEST_P(BothBuilds, CursorWrapsAtTheEdgeOfTheBand) {
  // One step past the right edge comes back at the left, one past the top at the bottom.
  const int stepsRight = roundToInt(profile().wrapSpanX) / 20;
  EditorRun r(profile());
  r.keys(" ").repeat(right, stepsRight).repeat(up, 11);
  r.run();
  EXPECT_EQ(r.state.cursorX, profile().wrapLowX);
  // Eleven steps up give -110. A band 200 high brings that back to 90; in a taller band the edge
  // is not reached and -110 stands.
  EXPECT_EQ(r.state.cursorY.value(), -110.0f + (profile().wrapSpanY.value() == 200.0f ? 200.0f : 0.0f));
}

TEST(ColourBuild, WrapExamplesThroughTheKeys) {
  EditorRun r(colourProfile);
  r.keys(" ").repeat(right, 16).repeat(up, 11);
  r.run();
  EXPECT_EQ(r.state.cursorX.value(), -160.0f);
  EXPECT_EQ(r.state.cursorY.value(), 90.0f);
  EXPECT_EQ(r.graphicsRow(24).substr(0, 16), "-160.00: +90.00:");
}

// rights and ups are steps of 10, pressed before the rate is raised; insTwenties are steps of 20
// into the depth.
struct ProjectionCase {
  const VariantProfile* profile;
  int rights, ups, insTwenties;
  float screenX, screenY;
};

TEST(Projection, ExamplesOfBothBuildsThroughTheKeys) {
  // The offset from the centre is scaled by distance / (distance + z). For x 100, y -50 at z 0
  // that gives 160 + 100 and 100 - 50. At z 5000 the factor is 5000 / 10000, so the point lands at
  // 210, 75. The high-resolution build also halves the vertical offset: 100 - 25 = 75.
  const ProjectionCase cases[] = {
      {&colourProfile, 10, 5, 0, 260, 50},
      {&colourProfile, 10, 5, 250, 210, 75},
      {&highResolutionProfile, 10, 5, 0, 420, 75},
  };
  for (const ProjectionCase& c : cases) {
    EditorRun r(*c.profile);
    r.keys(" ").repeat(right, c.rights).repeat(up, c.ups).keys(std::string(10, '+')).repeat(ins, c.insTwenties);
    r.run();
    EXPECT_EQ(r.state.screenX.value(), c.screenX);
    EXPECT_EQ(r.state.screenY.value(), c.screenY);
    EXPECT_EQ(r.screen().pixelAt(static_cast<int>(c.screenX), static_cast<int>(c.screenY)), 1);
  }
}

// With no point set, the pen still stands at 0, 0, so the first line starts there and not at the
// cursor. The entry is stored in slot 1 with its line code, and the pen moves on to the end of the
// line.
TEST_P(BothBuilds, LineOnAFreshStartRunsFromTheTopLeftCorner) {
  EditorRun r(profile());
  r.keys(" ").keys(std::string(1, lineKey()));
  r.run();
  EXPECT_EQ(r.state.nextSlot.value(), 2.0f);
  EXPECT_EQ(r.state.points[1].code.value(), 1.0f);
  EXPECT_EQ(r.screen().pixelAt(0, 0), 1);
  EXPECT_EQ(r.state.penX, profile().centreX);
  EXPECT_EQ(r.state.penY.value(), 100.0f);
}

// The pixels of a line whose slope is uneven depend on its direction, and the redraw draws each
// line from the entry before it: only a line key that draws from the pen to the cursor gives
// the same picture live and after "|". The expected pixels, as steps from the pen, follow the
// line rule by hand.
TEST_P(BothBuilds, LineKeyDrawsFromThePenToTheCursorLiveAndRedrawn) {
  using Offset = std::pair<int, int>;  // x, y
  struct Case {
    Offset slope;
    std::vector<Offset> pixels;
  };
  const Case cases[] = {
      {{2, 1}, {{0, 0}, {1, 1}, {2, 1}}},    {{4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {{1, 2}, {{0, 0}, {1, 1}, {1, 2}}},    {{-2, -1}, {{0, 0}, {-1, -1}, {-2, -1}}},
      {{-1, 2}, {{0, 0}, {-1, 1}, {-1, 2}}},
  };
  // The vertical scale of the high-resolution build halves every step down on the screen.
  const int stepsPerRow = profile().verticalScale ? 2 : 1;
  const int cx = roundToInt(profile().centreX);
  for (const Case& c : cases) {
    for (const bool redrawn : {false, true}) {
      const auto [dx, dy] = c.slope;
      SCOPED_TRACE(testing::Message() << "slope " << dx << "," << dy << (redrawn ? " after |" : ""));
      EditorRun r(profile());
      // Nine "-" lower the rate from 10 to 1, so one arrow press is one unit, and "S" puts the pen
      // on the centre.
      r.keys(" " + std::string(9, '-') + "S");
      r.repeat(dx > 0 ? right : left, std::abs(dx));
      r.repeat(dy > 0 ? down : up, std::abs(dy) * stepsPerRow);
      r.keys(std::string(1, lineKey()) + (redrawn ? "|" : ""));
      r.run();
      // The picture under the cursor, which stands on the line's end.
      const Offset cursor{roundToInt(r.state.screenX), roundToInt(r.state.screenY)};
      std::vector<Offset> drawn;
      // Stops at pixel row 184, where text row 24 with the status line begins.
      for (int y = 0; y < 184; ++y)
        for (int x = 0; x < r.screen().width(); ++x) {
          const bool underCursor = Offset{x, y} == cursor;
          // The cursor has replaced the pixel it stands on, so the colour for that place is taken
          // from savedPixel.
          if ((underCursor ? roundToInt(r.state.savedPixel) : r.screen().pixelAt(x, y)) != 0)
            drawn.push_back({x - cx, y - 100});
        }
      // The screen is scanned row by row, while pairs order by x first; sorting both lists leaves
      // the set of pixels as the thing compared.
      std::sort(drawn.begin(), drawn.end());
      std::vector<Offset> expected = c.pixels;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(drawn, expected);
    }
  }
}

TEST(ColourBuild, LineKeysRecordTheirStrokeCodes) {
  EditorRun r(colourProfile);
  r.keys(" S").repeat(right, 1).keys("2").repeat(right, 1).keys("3").repeat(right, 1).keys("1L");
  r.run();
  EXPECT_EQ(r.state.nextSlot.value(), 5.0f);  // "L" is no command here
  EXPECT_EQ(r.state.points[2].code.value(), 2.0f);
  EXPECT_EQ(r.state.points[3].code.value(), 3.0f);
  EXPECT_EQ(r.state.points[4].code.value(), 1.0f);
  EXPECT_EQ(r.screen().pixelAt(165, 100), 2);
  EXPECT_EQ(r.screen().pixelAt(175, 100), 3);
}

TEST(HighResolutionBuild, ColourKeysAreNoCommands) {
  EditorRun r(highResolutionProfile);
  r.keys(" 123C");
  r.run();
  EXPECT_EQ(r.state.nextSlot.value(), 1.0f);
  EXPECT_EQ(r.state.paletteIndex.value(), 1.0f);
}

TEST_P(BothBuilds, ClearKeepsTheOldSlotsAndTheSpareSlot) {
  EditorRun r(profile());
  // "S" fills slot 1 at the origin and the line key fills slot 2 at x 20. "@" sets nextSlot back
  // to 1 but leaves the entries as they are, so slot 2 can still be read.
  r.keys(" S").repeat(right, 2).keys(std::string(1, lineKey())).keys("@");
  r.run();
  EXPECT_EQ(r.state.nextSlot.value(), 1.0f);
  EXPECT_EQ(r.state.points[1].code.value(), 0.0f);
  EXPECT_EQ(r.state.points[2].code.value(), 1.0f);
  EXPECT_EQ(r.state.points[2].x.value(), 20.0f);
  // The screen is cleared; only the cursor and the status row come back.
  const int cx = roundToInt(profile().centreX);
  EXPECT_EQ(r.screen().pixelAt(cx, 100), 0);
  EXPECT_EQ(r.screen().pixelAt(cx + 20, 100), 1);  // the cursor, over the background
  EXPECT_EQ(r.screen().pixelAt(cx + 10, 100), 0);
}

TEST_P(BothBuilds, VisitCyclesAndStillVisitsAnOldSlotAfterClear) {
  EditorRun r(profile());
  // Three points at x 0, 10 and 20. The first "V" goes to slot 1, the second to slot 2, and
  // visitSlot then names slot 3 as the next.
  r.keys(" S").repeat(right, 1).keys("S").repeat(right, 1).keys("S").keys("VV");
  r.run();
  EXPECT_EQ(r.state.cursorX.value(), 10.0f);
  EXPECT_EQ(r.state.visitSlot.value(), 3.0f);

  EditorRun again(profile());
  again.keys(" S").repeat(right, 1).keys("S").repeat(right, 1).keys("S").keys("VVVV");
  again.run();
  EXPECT_EQ(again.state.cursorX.value(), 0.0f);  // 1, 2, 3, then 1 again
  EXPECT_EQ(again.state.visitSlot.value(), 2.0f);

  EditorRun cleared(profile());
  // "@" does not reset visitSlot, so the next "V" still goes to slot 3 with its old x of 20, and
  // then starts over at 1. The step down in between makes y 10, so the y of 0 must come from the
  // visit.
  cleared.keys(" S").repeat(right, 1).keys("S").repeat(right, 1).keys("S").keys("VV@").repeat(down, 1).keys("V");
  cleared.run();
  EXPECT_EQ(cleared.state.cursorX.value(), 20.0f);  // slot 3, an old entry
  EXPECT_EQ(cleared.state.cursorY.value(), 0.0f);
  EXPECT_EQ(cleared.state.visitSlot.value(), 1.0f);
}

TEST_P(BothBuilds, VisitOnAnEmptyFigureGoesToTheOrigin) {
  EditorRun r(profile());
  // The cursor is moved away first, so the zeros can come from nothing but the visit to the empty
  // slot 1.
  r.keys(" ").repeat(right, 3).repeat(ins, 2).keys("V");
  r.run();
  EXPECT_EQ(r.state.cursorX.value(), 0.0f);
  EXPECT_EQ(r.state.cursorZ.value(), 0.0f);
  EXPECT_EQ(r.state.visitSlot.value(), 1.0f);
}

TEST_P(BothBuilds, MoveRateStaysWithinOneToTwenty) {
  EditorRun r(profile());
  // Fifteen steps from 10 would reach 25, or -5 with "-"; the rate must stop at 20 and at 1.
  r.keys(" " + std::string(15, '+'));
  r.run();
  EXPECT_EQ(r.state.moveRate.value(), 20.0f);
  EXPECT_EQ(r.graphicsRow(24).substr(24, 4), "S=20");

  EditorRun low(profile());
  low.keys(" " + std::string(15, '-'));
  low.run();
  EXPECT_EQ(low.state.moveRate.value(), 1.0f);
  EXPECT_EQ(low.graphicsRow(24).substr(24, 4), "S= 1");
}

TEST_P(BothBuilds, DistanceLimitsHoldAndStillRedraw) {
  // Each redraw puts the cursor back on the last entry, at the origin.
  EditorRun r(profile());
  // Four Enters bring the distance from 5000 to its lower limit of 1000. The fifth cannot change
  // it, yet the cursor must jump from x 30 back to the point at 0, which shows that the redraw
  // ran.
  r.keys(" \r\r\r\rS").repeat(right, 3).keys("\r");
  r.run();
  EXPECT_EQ(r.state.viewDistance.value(), 1000.0f);
  EXPECT_EQ(r.state.cursorX.value(), 0.0f);
  EXPECT_EQ(r.graphicsRow(24).substr(29, 4), "D= 1");

  EditorRun far(profile());
  far.keys(" \b\b\b\b\bS").repeat(right, 3).keys("\b");
  far.run();
  EXPECT_EQ(far.state.viewDistance.value(), 10000.0f);
  EXPECT_EQ(far.state.cursorX.value(), 0.0f);
  EXPECT_EQ(far.graphicsRow(24).substr(29, 4), "D=10");
}

TEST_P(BothBuilds, RedrawKeyMovesTheCursorToTheLastEntry) {
  EditorRun r(profile());
  // The cursor stands at x 40 when "|" is pressed and must return to the point at 0; no entry is
  // added.
  r.keys(" S").repeat(right, 4).keys("|");
  r.run();
  EXPECT_EQ(r.state.cursorX.value(), 0.0f);
  EXPECT_EQ(r.state.nextSlot.value(), 2.0f);
}

TEST(ColourBuild, ColourSetRuleThroughCEscapeAndAKey) {
  EditorRun r(colourProfile);
  r.keys(" C");
  r.run();
  EXPECT_EQ(r.state.paletteIndex.value(), 0.0f);
  EXPECT_EQ(r.screen().colourSet(), 0);

  EditorRun back(colourProfile);
  // The way back from the help shows colour set 1, while paletteIndex keeps the 0 chosen with "C".
  // The two can therefore differ until the next "C".
  back.keys(" C\x1b ");
  back.run();
  EXPECT_EQ(back.state.paletteIndex.value(), 0.0f);
  EXPECT_EQ(back.screen().colourSet(), 1);

  EditorRun next(colourProfile);
  // "C" toggles paletteIndex, not the set on the screen: 0 becomes 1, and the screen, already in
  // set 1, looks unchanged. It takes a second "C" to reach set 0.
  next.keys(" C\x1b C");
  next.run();
  EXPECT_EQ(next.state.paletteIndex.value(), 1.0f);
  EXPECT_EQ(next.screen().colourSet(), 1);

  EditorRun twice(colourProfile);
  twice.keys(" C\x1b CC");
  twice.run();
  EXPECT_EQ(twice.state.paletteIndex.value(), 0.0f);
  EXPECT_EQ(twice.screen().colourSet(), 0);
}

TEST_P(BothBuilds, EscapeShowsTheHelpAgainAndKeepsTheFigure) {
  EditorRun r(profile());
  r.keys(" S").repeat(right, 5).keys("+\x1b");
  r.run();
  EXPECT_EQ(r.screen().mode(), ScreenMode::textMode);
  EXPECT_EQ(trimRight(r.textRow(1)), profile().titleLine);

  EditorRun back(profile());
  // The move rate of 11 and the stored point survive the help, but the cursor's x of 50 does not.
  back.keys(" S").repeat(right, 5).keys("+\x1bS");  // "S" leaves the help and sets no point
  back.run();
  EXPECT_EQ(back.screen().mode(), profile().graphicsMode);
  EXPECT_EQ(back.state.nextSlot.value(), 2.0f);
  EXPECT_EQ(back.state.moveRate.value(), 11.0f);
  EXPECT_EQ(back.state.cursorX.value(), 0.0f);  // on the last entry, by the redraw
}

TEST_P(BothBuilds, FirstKeyLeavesTheHelpTheSecondIsActedOnTheRestDiscarded) {
  EditorRun r(profile());
  // These keys arrive together. The arrow is spent on leaving the help, so x stays 0; the first
  // "S" sets slot 1; the other two are dropped, or nextSlot would be 4.
  r.host().group({right, "S", "S", "S"});
  r.run();
  EXPECT_EQ(r.state.nextSlot.value(), 2.0f);
  EXPECT_EQ(r.state.cursorX.value(), 0.0f);
}

TEST_P(BothBuilds, CursorShowsInAColourOtherThanThePixelUnderIt) {
  EditorRun r(profile());
  r.keys(" S");
  r.run();
  const int cx = roundToInt(profile().centreX);
  // savedPixel holds the colour 1 of the point under the cursor. The cursor itself shows there as
  // 0, since 1 would make it invisible.
  EXPECT_EQ(r.state.savedPixel.value(), 1.0f);
  EXPECT_EQ(r.screen().pixelAt(cx, 100), 0);
}

TEST(ColourBuild, CursorOverColourThreeShowsInColourTwo) {
  EditorRun r(colourProfile);
  // The line runs from 0, 0 to the centre at 160, 100, so 80, 50 lies on it, clear of the cursor.
  r.keys(" 3");
  r.run();
  EXPECT_EQ(r.state.savedPixel.value(), 3.0f);
  EXPECT_EQ(r.screen().pixelAt(160, 100), 2);
  EXPECT_EQ(r.screen().pixelAt(80, 50), 3);
}

TEST_P(BothBuilds, CursorOffTheScreenIsNotDrawn) {
  EditorRun r(profile());
  // At rate 20, seven steps right give x 140 and 200 Del give z -4000. The factor 5000 / 1000 = 5
  // puts the cursor 700 pixels right of the centre, beyond the right edge in both builds.
  r.keys(" ").keys(std::string(10, '+')).repeat(down, 9).repeat(right, 7).repeat(del, 200);
  r.run();
  // -1 marks that no pixel lies under the cursor, so there is nothing to put back when it moves.
  EXPECT_EQ(r.state.savedPixel.value(), -1.0f);
  for (int y = 0; y < 184; ++y)
    for (int x = 0; x < r.screen().width(); ++x) ASSERT_EQ(r.screen().pixelAt(x, y), 0) << x << "," << y;
}

struct RotationCase {
  const char* rotations;
  float x, y;
};

TEST_P(BothBuilds, RotationExamples) {
  // One "Z" turns by 10 degrees: 100 * cos 10 = 98.48 and -100 * sin 10 = -17.36. Thirty-six make
  // a full turn, which does not come back to exactly 100, 0, because each turn rounds to single
  // precision. The values are compared exactly, so a change in the order of the arithmetic can
  // fail this test.
  const RotationCase cases[] = {
      {"Z", 98.48078155517578f, -17.364818572998047f},
      {"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", 100.0001449584961f, -0.00003814697265625f},
  };
  for (const RotationCase& c : cases) {
    EditorRun r(profile());
    r.keys(" ").repeat(right, 10).keys("S").keys(c.rotations);
    r.run();
    EXPECT_EQ(r.state.points[1].x.value(), c.x);
    EXPECT_EQ(r.state.points[1].y.value(), c.y);
    EXPECT_EQ(r.state.cursorX.value(), c.x);  // the redraw leaves the cursor on slot 1
    EXPECT_EQ(r.state.cursorY.value(), c.y);
  }
}

TEST_P(BothBuilds, RotationWithAnEmptyFigureMovesTheCursorToTheSpareSlot) {
  EditorRun r(profile());
  // With no points, nextSlot is 1 and slot 1 is all zero. The cursor's x and y become 0, while z
  // keeps the 20 from the two Ins.
  r.keys(" ").repeat(right, 5).repeat(down, 3).repeat(ins, 2).keys("Z");
  r.run();
  EXPECT_EQ(r.state.cursorX.value(), 0.0f);
  EXPECT_EQ(r.state.cursorY.value(), 0.0f);
  EXPECT_EQ(r.state.cursorZ.value(), 20.0f);
}

TEST_P(BothBuilds, RotationTurnsTheSpareSlotLeftByClear) {
  EditorRun r(profile());
  // After "@" slot 1 is the spare slot but still holds x 100. The rotation includes the slot at
  // nextSlot, so the old entry is turned as well.
  r.keys(" ").repeat(right, 10).keys("S@Z");
  r.run();
  EXPECT_EQ(r.state.points[1].x.value(), 98.48078155517578f);
  EXPECT_EQ(r.state.points[1].y.value(), -17.364818572998047f);
}

TEST(ColourBuild, RedrawShowsAPointOffTheScreenOnTheEdge) {
  // x 150 at z -4000: t = 1000, projected x = 910.
  EditorRun r(colourProfile);
  r.keys(" ").repeat(right, 15).keys(std::string(10, '+')).repeat(del, 200).keys("S");
  r.run();
  EXPECT_EQ(r.screen().pixelAt(319, 100), 0);  // setPoint draws it nowhere

  EditorRun redrawn(colourProfile);
  redrawn.keys(" ").repeat(right, 15).keys(std::string(10, '+')).repeat(del, 200).keys("S|");
  redrawn.run();
  // The redraw limits the projected x of 910 to the last column, 319, where setting the point drew
  // nothing.
  EXPECT_EQ(redrawn.screen().pixelAt(319, 100), 1);
}

// The message row and the rows around it, found from the bottom of the drawing screen.
void expectMessageBetweenEmptyRows(EditorRun& r, const std::string& message) {
  int messageRow = 0;
  // Looks through all rows because the message's place depends on where the screen has scrolled;
  // if several rows match, the lowest one counts.
  for (int row = 1; row <= 25; ++row)
    if (r.graphicsRow(row).rfind(message + " at address ", 0) == 0) messageRow = row;
  ASSERT_NE(messageRow, 0) << "message not on the screen";
  const std::string text = trimRight(r.graphicsRow(messageRow));
  // " at address " is 12 characters long and the address itself 9, four on each side of a colon,
  // which puts the colon fifth from the end.
  EXPECT_EQ(text.size(), message.size() + 12 + 9) << text;
  EXPECT_EQ(text[text.size() - 5], ':') << text;
  // Keeps messageRow + 2 within the 25 rows of the screen. A failed ASSERT here leaves this
  // helper, not the test that called it.
  ASSERT_LT(messageRow, 24);
  EXPECT_EQ(trimRight(r.graphicsRow(messageRow + 1)), "");
  EXPECT_EQ(trimRight(r.graphicsRow(messageRow + 2)), "");
}

TEST(FatalStops, DivisionByZeroOnTheDrawingScreen) {
  EditorRun r(colourProfile);
  // At rate 20, 250 Del bring z to -5000, so distance + z in the projection is exactly 0.
  r.keys(" ").keys(std::string(10, '+')).repeat(del, 250);
  const RunResult result = r.run();
  EXPECT_EQ(result.kind, RunEndKind::error);
  EXPECT_EQ(result.endStatus, 3);
  EXPECT_EQ(result.errorCode, ErrorCode::divisionByZero);
  EXPECT_EQ(r.host().runEndedCalls(), 1);
  EXPECT_EQ(r.screen().mode(), ScreenMode::colourGraphics);
  EXPECT_EQ(r.state.cursorZ.value(), -5000.0f);
  expectMessageBetweenEmptyRows(r, "Division by zero");
  // The hosts show the stop's line from the result alone: it is the line on the screen.
  bool shown = false;
  for (int row = 1; row <= 25; ++row) shown = shown || trimRight(r.graphicsRow(row)) == result.message;
  EXPECT_TRUE(shown && result.message.starts_with("Division by zero at address ")) << result.message;
  EXPECT_EQ(r.host().result().message, result.message);
}

TEST(FatalStops, OverflowWhenTheProjectionLeavesTheIntegerRange) {
  EditorRun r(colourProfile);
  // x goes to 150 and then, at rate 1, to 159; y goes to 90 and then to 99. Back at rate 20, 249
  // Del give z -4980, one step short of the division by zero.
  r.keys(" ").repeat(right, 15).repeat(down, 9).keys(std::string(9, '-')).repeat(right, 9).repeat(down, 9);
  r.keys(std::string(19, '+')).repeat(del, 249);
  const RunResult result = r.run();
  EXPECT_EQ(result.kind, RunEndKind::error);
  EXPECT_EQ(result.errorCode, ErrorCode::overflow);
  EXPECT_EQ(r.state.cursorX.value(), 159.0f);
  EXPECT_EQ(r.state.cursorY.value(), 99.0f);
  EXPECT_EQ(r.state.cursorZ.value(), -4980.0f);
  // 5000 / 20 = 250, and 159 * 250 + 160 = 39910, above the 16-bit integer limit of 32767. The
  // value is already in screenX when the conversion fails.
  EXPECT_EQ(r.state.screenX.value(), 39910.0f);
  expectMessageBetweenEmptyRows(r, "Overflow");
}

TEST(HighResolutionBuild, DivisionByZeroOnTheDrawingScreen) {
  EditorRun r(highResolutionProfile);
  r.keys(" ").keys(std::string(10, '+')).repeat(del, 250);
  const RunResult result = r.run();
  EXPECT_EQ(result.errorCode, ErrorCode::divisionByZero);
  expectMessageBetweenEmptyRows(r, "Division by zero");
}

TEST_P(BothBuilds, ExclamationMarkEndsInOrderOnTheTextScreen) {
  EditorRun r(profile());
  // The "S" after "!" must not be read as a command: nextSlot stays at 2 from the first one.
  r.keys(" S!S");
  const RunResult result = r.run();
  EXPECT_EQ(result.kind, RunEndKind::end);
  EXPECT_EQ(result.endStatus, 0);
  EXPECT_EQ(r.screen().mode(), ScreenMode::textMode);
  EXPECT_EQ(r.screen().textRow(), 2);
  EXPECT_EQ(r.state.nextSlot.value(), 2.0f);
}

TEST_P(BothBuilds, DeclinedFileCommandStillRedraws) {
  EditorRun r(profile());
  // "W" asks its question and "N" declines it. The redraw follows all the same, so the cursor
  // returns from x 30 to the point at 0.
  r.keys(" S").repeat(right, 3).keys("WN");
  r.run();
  EXPECT_EQ(r.state.keyText, "N");
  EXPECT_EQ(r.state.cursorX.value(), 0.0f);  // on the last entry, by the redraw
  EXPECT_EQ(r.screen().mode(), profile().graphicsMode);
}

TEST_P(BothBuilds, WrittenFigureReadsBackThroughTheDialogue) {
  EditorRun r(profile());
  // Two entries, at x 0 and 40, are written, the list is cleared, and the cursor moves off 40 so
  // that the final position must come from the file. In the high-resolution build the 40 goes out
  // as 20 and is doubled again on reading.
  r.keys(" S").repeat(right, 4).keys(std::string(1, lineKey())).keys("WYFIG.SHP\r@").repeat(left, 1);
  r.keys("RYFIG.SHP\r");
  r.run();
  ASSERT_EQ(r.tc->files.files.count("FIG.SHP"), 1u);
  EXPECT_EQ(r.screen().mode(), profile().graphicsMode);
  EXPECT_EQ(r.state.nextSlot.value(), 3.0f);
  EXPECT_EQ(r.state.points[2].code.value(), 1.0f);
  EXPECT_EQ(r.state.points[2].x.value(), 40.0f);
  EXPECT_EQ(r.state.cursorX.value(), 40.0f);  // the redraw after the read
}

TEST(ColourBuild, ConfirmedFileCommandReturnsInTheWantedColourSet) {
  EditorRun r(colourProfile);
  // Unlike the way back from the help, the end of a confirmed file dialogue brings back the set
  // held in paletteIndex, here 0.
  r.keys(" CWYFIG\r");
  r.run();
  EXPECT_EQ(r.screen().colourSet(), 0);
  EXPECT_EQ(r.state.paletteIndex.value(), 0.0f);
}

TEST_P(BothBuilds, FullListRefusesPointsAndLinesWithAWarning) {
  EditorRun r(profile());
  // nextSlot starts at 1, so 499 points raise it to 500, its limit. Slot 500 stays free as the
  // spare slot, and the further "S" and line key each give one warning sound and store nothing.
  r.keys(" " + std::string(499, 'S'));
  r.keys("S" + std::string(1, lineKey()));
  r.run();
  EXPECT_EQ(r.state.nextSlot.value(), 500.0f);
  EXPECT_EQ(r.console().warningSounds, 2);
  EXPECT_EQ(r.state.points[500].code.value(), 0.0f);
  EXPECT_EQ(r.state.points[500].x.value(), 0.0f);
}

TEST_P(BothBuilds, FullListStillTurnsTheSpareSlot) {
  EditorRun r(profile());
  // All 499 points lie at x 100. The turn runs through slot 500, so the points array must have a
  // valid index 500 even though no point can be set there.
  r.keys(" ").repeat(right, 10).keys(std::string(499, 'S') + "Z");
  r.run();
  EXPECT_EQ(r.state.points[499].x.value(), 98.48078155517578f);
  EXPECT_EQ(r.state.points[500].x.value(), 0.0f);  // spare slot, all zero: turned, still zero
}

}  // namespace
}  // namespace zorv::test
