/*
 * Checks one turning step of turnPoints on point lists built by stateWith. A step works on the
 * plane's two axes, a and b: the new a is a*cos + b*sin and the new b is b*cos - a*sin, both from
 * the old values. It runs from slot 1 through the slot that nextSlot names, and the cursor takes
 * each turned slot's old a and b. Results are compared for exact equality, so a change in rounding
 * fails here.
 */
#include "geometry/rotation.h"

#include <gtest/gtest.h>

#include <memory>

#include "console/errors.h"

namespace zorv {
namespace {

// The points fill slots 1, 2 and so on, and nextSlot names the spare slot behind them: two points
// give nextSlot 3. Slot 0 stays as initDrawingState leaves it.
std::unique_ptr<DrawingState> stateWith(std::initializer_list<PointSlot> slots) {
  auto state = std::make_unique<DrawingState>();
  initDrawingState(*state);
  int i = 1;
  for (const PointSlot& slot : slots) state->points[static_cast<std::size_t>(i++)] = slot;
  state->nextSlot = Single(static_cast<int>(slots.size()) + 1);
  return state;
}

PointSlot point(float x, float y, float z, float code = 0) { return {Single(code), Single(x), Single(y), Single(z)}; }

// The singles nearest to the true cosine and sine of 10 degrees are each one unit lower than
// these, so computed constants would shift the coordinates expected below.
TEST(RotationConstants, AreTheTwoDecimalsNotAComputedCosine) {
  EXPECT_EQ(static_cast<double>(rotationCos.value()), 0.984807789325714111328125);
  EXPECT_EQ(static_cast<double>(rotationSin.value()), 0.17364819347858428955078125);
}

struct TurnCase {
  RotationPlane plane;
  float x, y, z;
  float newX, newY, newZ;
};

// For (159, 99) in the XY plane, x is 156.5844 + 17.1912 = 173.7756 and y is 97.4960 - 27.6101 =
// 69.8859. The axis outside the plane keeps its 7.
TEST(TurnPoints, OneStepGivesTheExactCoordinates) {
  const TurnCase cases[] = {
      {RotationPlane::planeXY, 100, 0, 7, 98.48078155517578f, -17.364818572998047f, 7},
      {RotationPlane::planeXY, 0, 100, 7, 17.364818572998047f, 98.48078155517578f, 7},
      {RotationPlane::planeXY, 159, 99, 7, 173.77561950683594f, 69.88591003417969f, 7},
      {RotationPlane::planeYZ, 7, 100, 0, 7, 98.48078155517578f, -17.364818572998047f},
      {RotationPlane::planeXZ, 100, 7, 0, 98.48078155517578f, 7, -17.364818572998047f},
      {RotationPlane::planeXZ, 0, 7, 100, 17.364818572998047f, 7, 98.48078155517578f},
  };
  for (const TurnCase& c : cases) {
    auto state = stateWith({point(c.x, c.y, c.z, 2)});
    turnPoints(*state, c.plane);
    const PointSlot& slot = state->points[1];
    EXPECT_EQ(slot.x.value(), c.newX);
    EXPECT_EQ(slot.y.value(), c.newY);
    EXPECT_EQ(slot.z.value(), c.newZ);
    EXPECT_EQ(slot.code.value(), 2.0f);
  }
}

// Near 1E-38 the products fall below 2^-126, where an IEEE single keeps fewer bits: with all 24
// the first case's x ends one unit lower than a float gives (0x1.221b4cp-125).
TEST(TurnPoints, KeepsTwentyFourBitsNearTheSmallestValues) {
  const struct {
    double x, y, newX, newY;
  } cases[] = {
      {0x1.b38fbap-126, 0x1.b38fbap-125, 0x1.221b4ap-125, 0x1.872088p-125},
      {-0x1.b38fbap-126, 0x1.8p-125, -0x1.27951ep-126, 0x1.9ffbc2p-125},
  };
  for (const auto& c : cases) {
    auto state = stateWith({{Single(0), Single::fromDouble(c.x), Single::fromDouble(c.y), Single(5)}});
    turnPoints(*state, RotationPlane::planeXY);
    EXPECT_EQ(state->points[1].x.value(), c.newX);
    EXPECT_EQ(state->points[1].y.value(), c.newY);
  }
}

// The squares of the two constants add up to slightly more than 1, so each step lengthens the
// vector a little and a full circle ends just above 100.
TEST(TurnPoints, ThirtySixStepsComeBackNearlyButNotExactly) {
  auto state = stateWith({point(100, 0, 5)});
  for (int i = 0; i < 36; ++i) turnPoints(*state, RotationPlane::planeXY);
  EXPECT_EQ(state->points[1].x.value(), 100.0001449584961f);
  EXPECT_EQ(state->points[1].y.value(), -0.00003814697265625f);
  EXPECT_EQ(state->points[1].z.value(), 5.0f);
}

TEST(TurnPoints, TurnsTheSpareSlotButNothingAboveIt) {
  auto state = stateWith({point(1, 2, 3)});
  state->points[2] = point(100, 0, 0);  // the spare slot
  state->points[3] = point(100, 0, 0);
  turnPoints(*state, RotationPlane::planeXY);
  EXPECT_EQ(state->points[2].x.value(), 98.48078155517578f);
  EXPECT_EQ(state->points[3].x.value(), 100.0f);
}

TEST(TurnPoints, LeavesTheCursorOnTheLastSlotsOldPlaneValues) {
  auto state = stateWith({point(1, 2, 3), point(100, 0, 0)});
  state->points[3] = point(40, 50, 60);  // spare
  state->cursorX = Single(-1);
  state->cursorY = Single(-2);
  state->cursorZ = Single(-3);
  turnPoints(*state, RotationPlane::planeYZ);
  // The cursor holds the a and b of the last slot turned (the spare) from before the step.
  EXPECT_EQ(state->cursorX.value(), -1.0f);
  EXPECT_EQ(state->cursorY.value(), 50.0f);
  EXPECT_EQ(state->cursorZ.value(), 60.0f);
}

// With no points nextSlot is 1, so the zeroed slot 1 is turned and its 0, 0 replaces the cursor's
// 50, 30. Z lies outside the plane and keeps its 20.
TEST(TurnPoints, EmptyFigureStillTurnsSlotOne) {
  auto state = stateWith({});
  state->cursorX = Single(50);
  state->cursorY = Single(30);
  state->cursorZ = Single(20);
  turnPoints(*state, RotationPlane::planeXY);
  EXPECT_EQ(state->cursorX.value(), 0.0f);
  EXPECT_EQ(state->cursorY.value(), 0.0f);
  EXPECT_EQ(state->cursorZ.value(), 20.0f);
}

TEST(TurnPoints, StaysInsideTheListWhateverNextSlotHolds) {
  // Values of 500 and above turn the list up to slot 500 and no further, while -5 and 0 stop
  // before reaching it.
  for (float next : {500.0f, 501.0f, 1e30f, -5.0f, 0.0f}) {
    auto state = stateWith({});
    state->nextSlot = Single(next);
    state->points[500] = point(100, 0, 0);
    turnPoints(*state, RotationPlane::planeXY);
    EXPECT_EQ(state->points[500].x.value(), next >= 500.0f ? 98.48078155517578f : 100.0f) << next;
  }
}

// Each product still fits, but the sum for x is about 1.97E38. An IEEE float could hold that;
// Single stops with an overflow instead.
TEST(TurnPoints, HugeCoordinateOverflows) {
  auto state = stateWith({point(1.7e38f, 1.7e38f, 0)});
  try {
    turnPoints(*state, RotationPlane::planeXY);
    FAIL() << "no stop";
  } catch (const FatalError& error) { EXPECT_EQ(error.code, ErrorCode::overflow); }
}

}  // namespace
}  // namespace zorv
