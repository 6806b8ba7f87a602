/*
 * Checks that roundToInt gives the nearest whole number within 16 bits and otherwise throws a
 * FatalError with the overflow code, which the helper turns into an empty optional for the table.
 */
#include <gtest/gtest.h>

#include <bit>
#include <optional>

#include "console/errors.h"
#include "console/rounding.h"

namespace zorv {
namespace {

std::optional<int> rounded(float v) {
  try {
    return roundToInt(Single(v));
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code, ErrorCode::overflow);
    return std::nullopt;
  }
}

// The range applies to the rounded result: 32767.49 still gives 32767, while 32767.5 would become
// 32768 and overflows; -32768.49 is accepted likewise.
TEST(RoundToInt, HalvesAwayFromZeroInto16Bits) {
  const struct {
    float v;
    std::optional<int> expected;
  } cases[] = {
      {std::bit_cast<float>(0x3EFFFFFFu), 0},  // 0.49999997, the largest value below 0.5
      {-std::bit_cast<float>(0x3EFFFFFFu), 0},
      {0.0f, 0},
      {0.5f, 1},
      {-0.5f, -1},
      {1.5f, 2},
      {2.5f, 3},
      {-2.5f, -3},
      {159.4999f, 159},
      {159.5f, 160},
      {32767.49f, 32767},
      {32767.5f, std::nullopt},
      {-32768.49f, -32768},
      {-32768.5f, std::nullopt},
      {1e9f, std::nullopt},
      {-1.7e38f, std::nullopt},
      {8388607.5f, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(rounded(c.v), c.expected) << c.v;
}

}  // namespace
}  // namespace zorv
