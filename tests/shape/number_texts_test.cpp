// The numbers zorv-shape writes into other tools' formats: the shortest text that reads back,
// the same on both sides of zero, and the neighbours of a single it searches among.

#include "host/shape/number_texts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::shape {
namespace {

TEST(NumberTexts, ShortestTextOnBothSidesOfZero) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {1, "1"},
      {-1, "-1"},
      {0.5f, "0.5"},
      {-0.5f, "-0.5"},
      {-2.5f, "-2.5"},
      {0.3f, "0.3"},
      {-0.3f, "-0.3"},
      {123456.7f, "123456.7"},
      {-123456.7f, "-123456.7"},
      {16777216, "16777216"},
      {-16777216, "-16777216"},
      {1e7f, "1e+07"},
      {-1e7f, "-1e+07"},
      {1e-7f, "1e-07"},
      {-1e-7f, "-1e-07"},
      {3.4028235e38f, "3.4028235e+38"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortestText(c.value), c.text) << c.text;
    EXPECT_EQ(shortestText(Single(c.value)), c.text) << c.text;
  }
  // Below a float's normal range: 2^-128 a float holds, 2^-127 + 2^-150 only a double.
  const double smallest = std::ldexp(1.0, -128), between = std::ldexp(1.0 + std::ldexp(1.0, -23), -127);
  EXPECT_EQ(shortestText(Single::fromDouble(smallest)), "2.938736e-39");
  EXPECT_EQ(shortestText(Single::fromDouble(-smallest)), "-2.938736e-39");
  EXPECT_EQ(shortestText(Single::fromDouble(between)), "5.87747245476067e-39");
  EXPECT_EQ(shortestText(Single::fromDouble(-between)), "-5.87747245476067e-39");
}

TEST(NumberTexts, NextSingleOnBothSidesOfZero) {
  const double u = std::ldexp(1.0, -24);  // a unit in the last place of [0.5, 1)
  const struct {
    double value;
    bool up;
    double next;
  } cases[] = {
      {1, true, 1 + 2 * u},
      {1, false, 1 - u},
      {-1, true, -1 + u},
      {-1, false, -1 - 2 * u},
      {0.75, true, 0.75 + u},
      {0.75, false, 0.75 - u},
      {-0.75, true, -0.75 + u},
      {-0.75, false, -0.75 - u},
      {3, true, 3 + 4 * u},
      {-3, false, -3 - 4 * u},
      {2, false, 2 - 2 * u},
      {-2, true, -2 + 2 * u},
      {0.5, false, 0.5 - u / 2},
      {-0.5, true, -0.5 + u / 2},
      {0, true, std::ldexp(1.0, -128)},
      {0, false, -std::ldexp(1.0, -128)},
  };
  for (const auto& c : cases) EXPECT_EQ(nextSingle(c.value, c.up), c.next) << c.value << (c.up ? " up" : " down");
}

}  // namespace
}  // namespace zorv::shape
