/*
 * Checks the text formatWithTemplate builds from statusLineTemplate and five values: three signed
 * coordinates to two decimals, then S and D.
 */
#include "editor/status_row.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/number_text.h"

namespace zorv {
namespace {

TEST(FormatWithTemplate, StatusRows) {
  const struct {
    std::vector<float> values;
    const char* row;
  } cases[] = {
      {{0, 0, 0, 10, 5}, "  +0.00:  +0.00:  +0.00 S=10 D= 5"},
      {{-160, 99, -100, 20, 10}, "-160.00: +99.00:-100.00 S=20 D=10"},
      {{319, -200, 0, 10, 5}, "+319.00:-200.00:  +0.00 S=10 D= 5"},
      {{9.848078f, -1.736482f, 0.005f, 15, 3}, "  +9.85:  -1.74:  +0.00 S=15 D= 3"},
      {{159, -100, 1000, 1, 1}, "+159.00:-100.00:%+1000.00 S= 1 D= 1"},
      {{-0.004f, 12.345f, -2500, 5, 7}, "  -0.00: +12.35:%-2500.00 S= 5 D= 7"},
  };
  for (const auto& c : cases) {
    std::vector<Single> values;
    for (const float v : c.values) values.emplace_back(v);
    EXPECT_EQ(formatWithTemplate(statusLineTemplate, values), c.row);
  }
  // The row is 7 + 1 + 7 + 1 + 7 for the coordinates and 5 each for S and D, 33 in all; only an
  // oversized value, marked with %, widens it.
  const Single start[] = {Single(0), Single(0), Single(0), Single(10), Single(5)};
  EXPECT_EQ(formatWithTemplate(statusLineTemplate, start).size(), 33u);
}

}  // namespace
}  // namespace zorv
