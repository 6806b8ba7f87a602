/*
 * Runs the editor's commands on a test console and checks what they leave in the drawing state, on
 * the screen and in the sound record. Most tests set a few state fields, call one command directly
 * and read the fields and pixels back. The last ones queue input on the test host and run a single
 * editLoopPass, so the key handling around the commands is covered too.
 */
#include "editor/commands.h"

#include <gtest/gtest.h>

#include "console/errors.h"
#include "editor/edit_loop.h"
#include "editor/status_row.h"
#include "editor_run.h"

namespace zorv::test {
namespace {

// GoogleTest builds a new fixture for each test, so changes to the state or screen don't carry
// over. The tests don't go through runProgram, so the constructor prepares the drawing state and
// enters the graphics screen itself.
struct Commands : ::testing::Test {
  Commands() : run(colourProfile) {
    initDrawingState(state());
    screen().enterGraphicsScreen(1);
  }
  DrawingState& state() { return run.state; }
  ScreenState& screen() { return run.screen(); }
  Console& console() { return run.console(); }
  EditorRun run;
};

TEST_F(Commands, SetPointTwiceRecordsTwoEqualEntries) {
  state().cursorX = Single(5);
  state().screenX = Single(165.4f);
  state().screenY = Single(99.6f);
  setPoint(console(), state());
  setPoint(console(), state());
  // Recording starts at slot 1, so two entries leave 3 as the next free slot. An identical second
  // point is not dropped.
  EXPECT_EQ(state().nextSlot.value(), 3.0f);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(state().points[i].code.value(), 0.0f);
    EXPECT_EQ(state().points[i].x.value(), 5.0f);
  }
  EXPECT_EQ(state().penX.value(), 165.4f);  // unrounded
  // Rounding happens only for the pixel: 165.4 and 99.6 light (165, 100), while the pen keeps the
  // fractions.
  EXPECT_EQ(screen().pixelAt(165, 100), 1);
}

TEST_F(Commands, LineRunsFromThePenAndMovesIt) {
  state().penX = Single(10.4f);
  state().penY = Single(20.5f);  // rounds to 21, halves away from zero
  state().screenX = Single(10);
  state().screenY = Single(30);
  drawLineToCursor(console(), state(), 2);
  for (int y = 21; y <= 30; ++y) EXPECT_EQ(screen().pixelAt(10, y), 2) << y;
  // Rounding halves to even would turn 20.5 into 20 and light this pixel, so it separates the two
  // rules.
  EXPECT_EQ(screen().pixelAt(10, 20), 0);
  EXPECT_EQ(state().penY.value(), 30.0f);
  // A line stores its colour argument as the entry's code, where setPoint stores 0.
  EXPECT_EQ(state().points[1].code.value(), 2.0f);
}

TEST_F(Commands, FullListChangesNothingAndWarns) {
  // At 500 the list counts as full, and both commands must refuse before touching the pen, the
  // screen or the slot number.
  state().nextSlot = Single(500);
  state().penX = Single(3);
  state().screenX = Single(50);
  state().screenY = Single(50);
  setPoint(console(), state());
  drawLineToCursor(console(), state(), 1);
  EXPECT_EQ(state().nextSlot.value(), 500.0f);
  EXPECT_EQ(state().penX.value(), 3.0f);
  EXPECT_EQ(screen().pixelAt(50, 50), 0);
  EXPECT_EQ(console().warningSounds, 2);
  // Two refusals sound two tones each, 1000 then 500 hertz. The size is asserted first because the
  // lines below index into the list.
  ASSERT_EQ(run.host().tones().size(), 4u);
  EXPECT_EQ(run.host().tones()[0].hertz, 1000);
  EXPECT_EQ(run.host().tones()[1].hertz, 500);
}

TEST_F(Commands, ADamagedNextSlotNeverReachesOutsideTheList) {
  // The fractions become 0 and 500 whether rounded or cut, both unusable slots, and 1e30 is too
  // large for an integer index. A refusal leaves the bad number as it is and doesn't repair it.
  for (float next : {0.0f, -7.0f, 0.4f, 500.4f, 501.0f, 1e30f}) {
    state().nextSlot = Single(next);
    setPoint(console(), state());
    EXPECT_EQ(state().nextSlot.value(), next) << next;
    EXPECT_EQ(state().points[0].x.value(), 0.0f);
  }
}

TEST_F(Commands, ToggleColourSetFlipsAndShows) {
  toggleColourSet(screen(), state());
  EXPECT_EQ(state().paletteIndex.value(), 0.0f);
  EXPECT_EQ(screen().colourSet(), 0);
  toggleColourSet(screen(), state());
  EXPECT_EQ(state().paletteIndex.value(), 1.0f);
  EXPECT_EQ(screen().colourSet(), 1);
}

TEST_F(Commands, ClearKeepsEverythingButNextSlot) {
  state().nextSlot = Single(4);
  state().visitSlot = Single(3);
  state().points[1].x = Single(9);
  state().penX = Single(7);
  screen().setPixel(1, 1, 3);
  clearPoints(screen(), state());
  EXPECT_EQ(state().nextSlot.value(), 1.0f);
  EXPECT_EQ(state().visitSlot.value(), 3.0f);
  // The old entries stay in memory; only nextSlot says how many belong to the figure.
  EXPECT_EQ(state().points[1].x.value(), 9.0f);
  EXPECT_EQ(state().penX.value(), 7.0f);
  EXPECT_EQ(screen().pixelAt(1, 1), 0);
}

TEST_F(Commands, VisitCyclesThroughTheFigure) {
  for (int i = 1; i <= 3; ++i) state().points[static_cast<std::size_t>(i)].x = Single(i * 10);
  // Slot 4 is the first free one, so visiting must wrap from 3 back to 1.
  state().nextSlot = Single(4);
  std::vector<double> visited;
  for (int i = 0; i < 5; ++i) {
    visitNextPoint(state());
    visited.push_back(state().cursorX.value());
  }
  EXPECT_EQ(visited, (std::vector<double>{10, 20, 30, 10, 20}));
}

TEST_F(Commands, VisitFromASlotOutsideTheListTouchesNothing) {
  state().visitSlot = Single(1e30f);
  state().cursorX = Single(4);
  visitNextPoint(state());
  EXPECT_EQ(state().cursorX.value(), 4.0f);
  // The bad slot number is replaced by 1, while the cursor stays where it was.
  EXPECT_EQ(state().visitSlot.value(), 1.0f);
}

TEST_F(Commands, RateAndDistanceLimits) {
  struct Case {
    void (*command)(DrawingState&);
    Single DrawingState::*field;
    float from, to;
  };
  // The rate moves by 1 within 1 to 20 and the distance by 1000 within 1000 to 10000. Rows with
  // equal numbers start at a limit and must stay there.
  const Case cases[] = {
      {raiseMoveRate, &DrawingState::moveRate, 10, 11},
      {raiseMoveRate, &DrawingState::moveRate, 20, 20},
      {lowerMoveRate, &DrawingState::moveRate, 2, 1},
      {lowerMoveRate, &DrawingState::moveRate, 1, 1},
      {lessenViewDistance, &DrawingState::viewDistance, 5000, 4000},
      {lessenViewDistance, &DrawingState::viewDistance, 1000, 1000},
      {increaseViewDistance, &DrawingState::viewDistance, 9000, 10000},
      {increaseViewDistance, &DrawingState::viewDistance, 10000, 10000},
  };
  for (const Case& c : cases) {
    state().*c.field = Single(c.from);
    c.command(state());
    EXPECT_EQ((state().*c.field).value(), c.to) << c.from;
  }
}

TEST_F(Commands, QuitEntersTheTextScreenAndEnds) {
  // The command ends by throwing, so the text screen has to be entered before the throw.
  EXPECT_THROW(quitProgram(screen()), OrderlyEnd);
  EXPECT_EQ(screen().mode(), ScreenMode::textMode);
}

TEST_F(Commands, StatusRowOfTheStartValues) {
  EXPECT_EQ(statusRowText(state()), "  +0.00:  +0.00:  +0.00 S=10 D= 5");
  writeStatusRow(screen(), state());
  EXPECT_EQ(screen().textRow(), 24);
  // The text is 33 characters long, so the cursor stops in column 34 of the same row, with no line
  // break.
  EXPECT_EQ(screen().textColumn(), 34);
}

TEST_F(Commands, IdlePassRestoresThePixelAndRewritesTheStatusRow) {
  // No key arrives in this pass, so what changes comes from the pass itself.
  run.host().idle(1);
  screen().setPixel(160, 100, 2);
  const ProgramStep next = editLoopPass(console(), colourProfile, state());
  EXPECT_EQ(next.state, ProgramState::editLoop);
  EXPECT_EQ(state().savedPixel.value(), 2.0f);
  EXPECT_EQ(screen().pixelAt(160, 100), 2);
  EXPECT_EQ(run.graphicsRow(24).substr(0, 33), "  +0.00:  +0.00:  +0.00 S=10 D= 5");
}

TEST_F(Commands, KeysTypedAfterThePollAreDiscarded) {
  // The three keys arrive together, but only the first acts: the rate goes from 10 to 11, not 13.
  run.host().group({"+", "+", "+"});
  editLoopPass(console(), colourProfile, state());
  EXPECT_EQ(state().moveRate.value(), 11.0f);
  EXPECT_TRUE(console().keys.empty());
  EXPECT_EQ(state().keyText, "+");
  EXPECT_EQ(state().keyCode.value(), 43.0f);
}

TEST_F(Commands, ScanCodeKeysLookUpTheSecondCharacter) {
  run.host().key(scan(82));
  editLoopPass(console(), colourProfile, state());
  // 82 is also the ASCII code of the letter R, so the number alone doesn't identify the key.
  EXPECT_EQ(state().keyCode.value(), 82.0f);
  EXPECT_EQ(state().cursorZ.value(), 10.0f);
}

}  // namespace
}  // namespace zorv::test
