/*
 * Draws small figures with redrawScene and reads the pixels back. Scene keeps profile, state and
 * screen together: record appends slots, redrawScene clears the screen and walks the slots below
 * nextSlot, moving the cursor to each, and litPixels shows whether anything extra was drawn.
 * Stroke code 0 sets a point and starts a stroke; other codes draw a line from the previous
 * position.
 */
#include "geometry/redraw.h"

#include <gtest/gtest.h>

#include <memory>

#include "console/errors.h"
#include "geometry/rotation.h"

namespace zorv {
namespace {

struct Scene {
  explicit Scene(const VariantProfile& p) : profile(p), screen(p.graphicsMode) {
    initDrawingState(state);
    screen.enterGraphicsScreen(1);
  }
  // Slots fill from 1. nextSlot must move along with them, because redrawScene takes the slot it
  // names as the spare and stops before it.
  void record(float code, float x, float y, float z = 0) {
    state.points[static_cast<std::size_t>(next++)] = {Single(code), Single(x), Single(y), Single(z)};
    state.nextSlot = Single(next);
  }
  int litPixels() const {
    int count = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < screen.width(); ++x) count += screen.pixelAt(x, y) != 0;
    return count;
  }
  const VariantProfile& profile;
  ScreenState screen;
  DrawingState state;
  int next = 1;
};

std::unique_ptr<Scene> scene(const VariantProfile& p) { return std::make_unique<Scene>(p); }

TEST(RedrawScene, EmptyFigureClearsAndLeavesTheCursor) {
  auto s = scene(colourProfile);
  s->screen.setPixel(5, 5, 2);
  s->state.cursorX = Single(12);
  s->state.points[1] = {Single(0), Single(50), Single(50), Single(0)};  // spare: never drawn
  redrawScene(s->state, s->profile, s->screen);
  EXPECT_EQ(s->litPixels(), 0);
  EXPECT_EQ(s->state.cursorX.value(), 12.0f);
}

TEST(RedrawScene, PointsStartStrokesAndLinesTakeTheirStrokeColour) {
  auto s = scene(colourProfile);
  s->record(0, -100, -50);  // (60, 50)
  s->record(2, -90, -50);   // to (70, 50) in colour 2
  s->record(0, 0, 0);       // (160, 100)
  s->record(3, 0, 10);      // to (160, 110) in colour 3
  redrawScene(s->state, s->profile, s->screen);
  for (int x = 60; x <= 70; ++x) EXPECT_EQ(s->screen.pixelAt(x, 50), 2) << x;
  for (int y = 100; y <= 110; ++y) EXPECT_EQ(s->screen.pixelAt(160, y), 3) << y;
  // Each line covers 11 pixels, both ends included, and repaints its starting point. A total of 22
  // rules out a line joining (70, 50) to (160, 100).
  EXPECT_EQ(s->litPixels(), 11 + 11);
  // The cursor stands on the last slot.
  EXPECT_EQ(s->state.cursorY.value(), 10.0f);
}

TEST(RedrawScene, TwoPointsInARowDrawNoLine) {
  auto s = scene(colourProfile);
  s->record(0, -100, 0);
  s->record(0, 100, 0);
  redrawScene(s->state, s->profile, s->screen);
  EXPECT_EQ(s->screen.pixelAt(60, 100), 1);
  EXPECT_EQ(s->screen.pixelAt(260, 100), 1);
  EXPECT_EQ(s->litPixels(), 2);
}

TEST(RedrawScene, FirstSlotAsALineStartsAtTheCentre) {
  auto s = scene(colourProfile);
  // No point comes before it, so the line leaves from (160, 100).
  s->record(1, 10, 0);
  redrawScene(s->state, s->profile, s->screen);
  for (int x = 160; x <= 170; ++x) EXPECT_EQ(s->screen.pixelAt(x, 100), 1) << x;
}

TEST(RedrawScene, OffScreenPointIsClampedOntoTheEdgeAndLinesLeaveFromItsUnclampedEnd) {
  auto s = scene(colourProfile);
  s->record(0, 840, -50);  // projects to (1000, 50)
  redrawScene(s->state, s->profile, s->screen);
  EXPECT_EQ(s->screen.pixelAt(319, 50), 1);
  EXPECT_EQ(s->litPixels(), 1);
  // The pixel is clamped to x = 319, but the last point keeps 1000, where a following line would
  // start.
  EXPECT_EQ(s->screen.lastPointX(), 1000);
  EXPECT_EQ(s->screen.lastPointY(), 50);
}

TEST(RedrawScene, HighResolutionDrawsEveryLineInColourOne) {
  auto s = scene(highResolutionProfile);
  s->record(0, 0, 0);
  s->record(2, 10, 0);
  s->record(3, 20, 0);
  redrawScene(s->state, s->profile, s->screen);
  for (int x = 320; x <= 340; ++x) EXPECT_EQ(s->screen.pixelAt(x, 100), 1) << x;
}

TEST(RedrawScene, OddStrokeCodesFromAFile) {
  auto s = scene(colourProfile);
  s->record(0, 0, 0);
  s->record(0.3f, 10, 0);  // not 0: a line, in colour 0
  s->record(-1, 20, 0);    // colour 3
  redrawScene(s->state, s->profile, s->screen);
  EXPECT_EQ(s->screen.pixelAt(165, 100), 0);
  EXPECT_EQ(s->screen.pixelAt(175, 100), 3);
}

TEST(RedrawScene, DivisionByZeroAfterTheSlotsBeforeIt) {
  auto s = scene(colourProfile);
  s->record(0, 0, 0);
  // Distance 5000 plus z gives a depth of 0. Slots are drawn one by one, so the first point is
  // already on the screen when the stop comes.
  s->record(1, 0, 0, -5000);
  try {
    redrawScene(s->state, s->profile, s->screen);
    FAIL() << "no stop";
  } catch (const FatalError& error) { EXPECT_EQ(error.code, ErrorCode::divisionByZero); }
  EXPECT_EQ(s->screen.pixelAt(160, 100), 1);
}

TEST(RedrawScene, StaysInsideTheListWhateverNextSlotHolds) {
  // 501 and 1e30 must be held to the list's length, while -3 leaves no slot to draw. The zeroed
  // slots are all points on one pixel, hence one lit pixel or none.
  for (float next : {501.0f, 1e30f, -3.0f}) {
    auto s = scene(colourProfile);
    s->state.nextSlot = Single(next);
    redrawScene(s->state, s->profile, s->screen);  // slots hold zeros: all at the centre
    EXPECT_EQ(s->litPixels(), next > 1.0f ? 1 : 0) << next;
  }
}

// The program's rotation state: a turn, then a redraw.
TEST(TurnThenRedraw, DrawsTheTurnedPoint) {
  auto s = scene(colourProfile);
  s->record(0, 100, 0);
  turnPoints(s->state, RotationPlane::planeXY);
  redrawScene(s->state, s->profile, s->screen);
  // The turn rewrites the stored point and the redraw carries it into the cursor. A turn of 10
  // degrees gives x = 100 cos 10 = 98.48, and 160 + 98.48 rounds to 258; 100 - 17.36 = 82.64
  // rounds to 83.
  EXPECT_EQ(s->state.cursorX.value(), 98.48078155517578f);
  EXPECT_EQ(s->screen.pixelAt(258, 83), 1);  // (98.48, -17.36) projected and rounded
}

}  // namespace
}  // namespace zorv
