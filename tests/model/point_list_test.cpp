/*
 * Checks two ways from a single to slot numbers: listSlot rounds (0.5 gives 1) and refuses results
 * outside 1 to 500, while slotsUpTo drops the fraction (1.5 gives 1) and clamps to 0 to 500.
 */
#include "model/point_list.h"

#include <gtest/gtest.h>

#include "model/drawing_state.h"

namespace zorv {
namespace {

TEST(PointList, SlotNumbersInsideTheList) {
  EXPECT_EQ(listSlot(Single(1)), 1);
  EXPECT_EQ(listSlot(Single(0.5f)), 1);
  EXPECT_EQ(listSlot(Single(500)), 500);
  EXPECT_EQ(listSlot(Single(500.4f)), 500);
  EXPECT_FALSE(listSlot(Single(0.4f)));
  EXPECT_FALSE(listSlot(Single(500.5f)));
  EXPECT_FALSE(listSlot(Single(-1)));
  EXPECT_FALSE(listSlot(Single(3e38f)));
  // Room ends at 499, one below the highest slot number.
  EXPECT_TRUE(pointListHasRoom(Single(499)));
  EXPECT_FALSE(pointListHasRoom(Single(500)));
}

// The bound of every pass over the figure (redraw, turn, writer).
TEST(PointList, PassesStayInsideTheList) {
  const struct {
    float last;
    int slots;
  } cases[] = {
      {0, 0},     {0.5f, 0},  {1, 1},       {1.5f, 1}, {7, 7},      {499.9f, 499},
      {500, 500}, {501, 500}, {3e38f, 500}, {-1, 0},   {-3e38f, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(slotsUpTo(Single(c.last)), c.slots) << c.last;
}

}  // namespace
}  // namespace zorv
