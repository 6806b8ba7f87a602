/*
 * Pins the mapping from the cursor to the screen: each test fills a DrawingState, projects it and
 * reads the same state back. projectPoint divides by the depth, scales by the viewing distance and
 * adds the screen centre; projectCursor wraps x and y first, then projects. A depth of zero ends
 * in a FatalError.
 */
#include "geometry/projection.h"

#include <gtest/gtest.h>

#include <memory>

#include "console/errors.h"
#include "console/rounding.h"

namespace zorv {
namespace {

// Tests that leave viewDistance alone rely on initDrawingState setting 5000, which makes z = -5000
// the depth of zero.
std::unique_ptr<DrawingState> freshState() {
  auto state = std::make_unique<DrawingState>();
  initDrawingState(*state);
  return state;
}

struct ProjectionCase {
  const VariantProfile* profile;
  float distance, x, y, z;
  float screenX, screenY;
};

TEST(ProjectPoint, GivesThePerspectivePositionExactly) {
  // With t = distance + z, screenX is 160 or 320 plus x / t * distance; screenY is 100 plus the
  // same for y, halved in high resolution. For z = -6000, t is -1000, so x = 100 lands at 160 -
  // 500 = -340.
  const ProjectionCase cases[] = {
      {&colourProfile, 5000, 100, -50, 0, 260, 50},         {&colourProfile, 5000, 100, -50, 5000, 210, 75},
      {&highResolutionProfile, 5000, 100, -50, 0, 420, 75}, {&colourProfile, 5000, 0, 0, -4999, 160, 100},
      {&colourProfile, 5000, 0, 0, 12345, 160, 100},        {&highResolutionProfile, 1000, 0, 0, -999, 320, 100},
      {&colourProfile, 5000, 100, 50, -6000, -340, -150},  // nearer than the viewer: mirrored
      {&colourProfile, 5000, 159, 99, -4980, 39910, 24850}, {&highResolutionProfile, 5000, 0, 199, 0, 320, 199.5f},
      {&highResolutionProfile, 5000, 0, 198, 0, 320, 199},
  };
  for (const ProjectionCase& c : cases) {
    auto state = freshState();
    state->viewDistance = Single(c.distance);
    state->cursorX = Single(c.x);
    state->cursorY = Single(c.y);
    state->cursorZ = Single(c.z);
    projectPoint(*state, *c.profile);
    EXPECT_EQ(state->screenX.value(), c.screenX) << c.profile->buildName << " " << c.x << "," << c.y << "," << c.z;
    EXPECT_EQ(state->screenY.value(), c.screenY) << c.profile->buildName << " " << c.x << "," << c.y << "," << c.z;
    EXPECT_EQ(state->cursorX.value(), c.x);  // projectPoint never wraps
  }
}

TEST(ProjectPoint, TakesTheQuotientBeforeTheProduct) {
  // (x x D) / t would give -1294.54541 here.
  auto state = freshState();
  // Here t is 110. The comparison is exact, so single-precision rounding of -160 / 110 before the
  // multiplication shows in the last digits.
  state->viewDistance = Single(1000);
  state->cursorX = Single(-160);
  state->cursorZ = Single(-890);
  projectPoint(*state, colourProfile);
  EXPECT_EQ(state->screenX.value(), -1294.54553f);
}

TEST(ProjectPoint, DivisionByZeroLeavesScreenYAlone) {
  auto state = freshState();
  state->cursorZ = Single(-5000);
  // Marker values: the division stops before either coordinate is stored, so both must come back
  // unchanged.
  state->screenX = Single(11);
  state->screenY = Single(22);
  try {
    projectPoint(*state, colourProfile);
    FAIL() << "no stop";
  } catch (const FatalError& error) { EXPECT_EQ(error.code, ErrorCode::divisionByZero); }
  EXPECT_EQ(state->screenX.value(), 11.0f);
  EXPECT_EQ(state->screenY.value(), 22.0f);
}

TEST(ProjectPoint, FarOffPositionOverflowsOnlyWhenRounded) {
  auto state = freshState();
  state->cursorX = Single(159);
  state->cursorY = Single(99);
  state->cursorZ = Single(-4980);
  projectPoint(*state, colourProfile);
  // projectPoint has stored 159 / 20 * 5000 + 160 = 39910 without a stop; roundToInt is what
  // refuses it.
  try {
    (void)roundToInt(state->screenX);
    FAIL() << "no stop";
  } catch (const FatalError& error) { EXPECT_EQ(error.code, ErrorCode::overflow); }
}

struct WrapCase {
  const VariantProfile* profile;
  float x, y;
  float wrappedX, wrappedY;
};

TEST(ProjectCursor, WrapsEachAxisOnceInTestOrder) {
  // The upper edge is tested first, then the lower, each moving the value by one range at most:
  // 500 becomes 180 and stays there. In the reverse order 159.5 would end at -160.5.
  const WrapCase cases[] = {
      {&colourProfile, 160, 0, -160, 0},
      {&colourProfile, 159, 0, 159, 0},
      {&colourProfile, -160, 0, -160, 0},
      {&colourProfile, -161, 0, 159, 0},
      {&colourProfile, 500, 0, 180, 0},
      {&colourProfile, 159.5f, 0, 159.5f, 0},  // moved to -160.5 and straight back
      {&colourProfile, 0, 100, 0, -100},
      {&colourProfile, 0, -101, 0, 99},
      {&colourProfile, 0, 99, 0, 99},
      {&colourProfile, 0, -100, 0, -100},
      {&highResolutionProfile, 320, 200, -320, -200},
      {&highResolutionProfile, 319, 199, 319, 199},
      {&highResolutionProfile, -321, -201, 319, 199},
      {&highResolutionProfile, 160, 100, 160, 100},
  };
  for (const WrapCase& c : cases) {
    auto state = freshState();
    state->cursorX = Single(c.x);
    state->cursorY = Single(c.y);
    state->cursorZ = Single(-123456);
    projectCursor(*state, *c.profile);
    EXPECT_EQ(state->cursorX.value(), c.wrappedX) << c.profile->buildName << " x " << c.x;
    EXPECT_EQ(state->cursorY.value(), c.wrappedY) << c.profile->buildName << " y " << c.y;
    EXPECT_EQ(state->cursorZ.value(), -123456.0f);
  }
}

TEST(ProjectCursor, ProjectsTheWrappedPosition) {
  auto state = freshState();
  state->cursorX = Single(170);  // wraps to -150
  projectCursor(*state, colourProfile);
  EXPECT_EQ(state->screenX.value(), 10.0f);
  EXPECT_EQ(state->screenY.value(), 100.0f);
}

}  // namespace
}  // namespace zorv
