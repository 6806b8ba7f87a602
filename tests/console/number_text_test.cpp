/*
 * Checks how float values become decimal text. decimalDigits turns a Single into an integer and a
 * power of ten, the value being about digits times 10 to lastDigitPower; plainNumberText and
 * formatWithTemplate are checked on finished strings that agree with those digits. Values below
 * the normal float range enter through Single::fromDouble, since a float would already have lost
 * their low bits.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "console/number_text.h"

namespace zorv {
namespace {

// The power changes at powers of two, not of ten: 1.9999999 still has -8 and nine digits, while
// 2.0 moves to -7 and eight. The sign plays no part, as -5 shows.
TEST(DecimalDigits, PowerOfTenFollowsTheBinaryExponent) {
  const struct {
    float v;
    int lastDigitPower;
  } cases[] = {
      {0.25f, -8},
      {1.0f, -8},
      {1.9999999f, -8},
      {2.0f, -7},
      {31.999998f, -7},
      {32.0f, -6},
      {255.99998f, -6},
      {256.0f, -5},
      {16777216.0f, 0},
      {268435440.0f, 0},
      {268435456.0f, 1},
      {0.24999999f, -9},
      {-5.0f, -7},
      {std::bit_cast<float>(0x7EFFFFFFu), 30},
      {std::ldexp(1.0f, -128), -46},
  };
  for (const auto& c : cases) EXPECT_EQ(decimalDigits(Single(c.v)).lastDigitPower, c.lastDigitPower) << c.v;
}

// Rounding starts from the float's exact binary value, not its source literal, and the digits
// carry no sign: 702.899047f and its negative agree.
TEST(DecimalDigits, ExactlyRoundedToNearestEven) {
  const struct {
    float v;
    std::uint64_t digits;
  } cases[] = {
      {702.899047f, 70289905},  // 70289904.785...
      {-702.8990478515625f, 70289905},
      {2.675f, 26750000},  // 26749999.52...
      {0.5f, 50000000},
      {1.0f + std::ldexp(1.0f, -9), 100195312},      // 100195312.5: tie, stays even
      {1.0f + 3 * std::ldexp(1.0f, -9), 100585938},  // 100585937.5: tie, goes up to even
      {16777216.0f, 16777216},
      {268435440.0f, 268435440},
      {268435456.0f, 26843546},                        // 26843545.6
      {std::bit_cast<float>(0x7EFFFFFFu), 170141173},  // 170141173.3...
      {std::ldexp(1.0f, -128), 29387359},              // 29387358.77...
      {0.1f, 100000001},                               // 100000001.49...
      {1.0f / 3.0f, 33333334},                         // 33333334.3...
  };
  for (const auto& c : cases) EXPECT_EQ(decimalDigits(Single(c.v)).digits, c.digits) << c.v;
}

// Samples about 16,600 bit patterns from 2^-128 to just below 2^127. The bounds are 2^24 and 10
// times 2^25.
TEST(DecimalDigits, AlwaysEightOrNineDigits) {
  for (std::uint32_t bits = 0x00200000u; bits < 0x7F000000u; bits += 0x0001F3A7u) {
    const std::uint64_t n = decimalDigits(Single(std::bit_cast<float>(bits))).digits;
    ASSERT_GE(n, 16777216u) << bits;
    ASSERT_LT(n, 335544320u) << bits;
  }
}

// Values below 2^-126 that need all 24 bits: a float cannot hold most of them.
struct SmallValueCase {
  // A double holds these values exactly; as a float, 0x1.000002p-128 would lose its last bit and
  // merge with 0x1p-128.
  double v;
  std::uint64_t digits;
  const char* text;
};
// With the shared power -46, 117549435 reads 1.17549435E-38 and prints rounded to seven figures;
// the last row's 2.00000001 loses its zeros and prints as -2E-38.
const SmallValueCase smallValueCases[] = {
    {0x1p-126, 117549435, " 1.175494E-38"},        {0x1.000002p-126, 117549449, " 1.175494E-38"},
    {0x1.fffffep-127, 117549428, " 1.175494E-38"}, {0x1.234566p-127, 66872562, " 6.687256E-39"},
    {0x1p-127, 58774718, " 5.877472E-39"},         {0x1.fffffep-128, 58774714, " 5.877471E-39"},
    {0x1.8p-128, 44081038, " 4.408104E-39"},       {0x1.555556p-128, 39183146, " 3.918315E-39"},
    {0x1.000004p-128, 29387366, " 2.938737E-39"},  {0x1.000002p-128, 29387362, " 2.938736E-39"},
    {0x1p-128, 29387359, " 2.938736E-39"},         {-0x1.b38fbap-126, 200000001, "-2E-38"},
};

TEST(DecimalDigits, AllTwentyFourBitsDownToTheSmallest) {
  for (const SmallValueCase& c : smallValueCases) {
    const DecimalDigits n = decimalDigits(Single::fromDouble(c.v));
    EXPECT_EQ(n.digits, c.digits) << c.text;
    EXPECT_EQ(n.lastDigitPower, -46) << c.text;
  }
}

TEST(PlainNumberText, TwentyFourBitValuesDownToTheSmallest) {
  for (const SmallValueCase& c : smallValueCases) EXPECT_EQ(plainNumberText(Single::fromDouble(c.v)), c.text);
}

std::string inField(std::string_view field, float v) {
  const Single values[] = {Single(v)};
  return formatWithTemplate(field, values);
}

// Rounding comes before the check for width: 999.995 becomes 1000.00 and so gets the % of a number
// too wide. Halves go away from zero, judged on the decimal digits: 2.675f lies just below 2.675,
// but its digits 26750000 give 2.68. Exponent form fills all three places before the point.
TEST(FormatWithTemplate, SignedFieldWithTwoDecimals) {
  const struct {
    float v;
    const char* text;
  } cases[] = {
      {0, "  +0.00"},
      {5, "  +5.00"},
      {-5, "  -5.00"},
      {0.004f, "  +0.00"},
      {-0.004f, "  -0.00"},
      {0.125f, "  +0.13"},
      {-0.125f, "  -0.13"},
      {12.345f, " +12.35"},
      {-12.345f, " -12.35"},
      {99.995f, "+100.00"},
      {159, "+159.00"},
      {-160, "-160.00"},
      {999.99f, "+999.99"},
      {999.995f, "%+1000.00"},
      {1000, "%+1000.00"},
      {-1000, "%-1000.00"},
      {12345.678f, "%+12345.68"},
      {9999999, "%+9999999.00"},
      {12345678.0f, "%+123.46E+05"},
      {-12345678.0f, "%-123.46E+05"},
      {2.675f, "  +2.68"},
      {99999999.0f, "%+100.00E+06"},
      {1.7e38f, "%+170.00E+36"},
  };
  for (const auto& c : cases) EXPECT_EQ(inField("+###.##", c.v), c.text) << c.v;
}

// Without a + in the field, a minus takes one # position, so -1 fits and -10 does not. Here plain
// form lasts up to six characters, sign included: 123456 stays plain, while -999999 and 1234567
// turn to exponents.
TEST(FormatWithTemplate, TwoDigitField) {
  const struct {
    float v;
    const char* text;
  } cases[] = {
      {0, " 0"},
      {0.4f, " 0"},
      {0.5f, " 1"},
      {1, " 1"},
      {5, " 5"},
      {9.5f, "10"},
      {10, "10"},
      {20, "20"},
      {-0.4f, "-0"},
      {-1, "-1"},
      {100, "%100"},
      {-10, "%-10"},
      {9999999, "% 1E+07"},
      {-999999, "%-1E+06"},
      {99999, "%99999"},
      {-9999, "%-9999"},
      {123456, "%123456"},
      {1234567, "% 1E+06"},
  };
  for (const auto& c : cases) EXPECT_EQ(inField("##", c.v), c.text) << c.v;
}

TEST(FormatWithTemplate, AnyFieldsLiteralsAndCycling) {
  const Single three[] = {Single(1), Single(-2.5f), Single(30)};
  EXPECT_EQ(formatWithTemplate("x=##;", three), "x= 1;x=-3;x=30;");
  EXPECT_EQ(formatWithTemplate("[###.#]", three), "[  1.0][ -2.5][ 30.0]");
  EXPECT_EQ(formatWithTemplate("a+##b", three), "a +1ba -3ba+30b");
  EXPECT_EQ(formatWithTemplate("<#>", three), "<1><%-3><%30>");
  // A point without a "#" after it, and a "+" without one, are literal.
  EXPECT_EQ(formatWithTemplate("##.+", std::span<const Single>(three, 1)), " 1.+");
  // With no value left, output stops at the first field but keeps the literal text before it. A
  // template without fields comes out once, since repeating it would never use up a value.
  EXPECT_EQ(formatWithTemplate("v ##", {}), "v ");
  EXPECT_EQ(formatWithTemplate("no fields", three), "no fields");
  const Single big[] = {Single(123456789.0f)};
  EXPECT_EQ(formatWithTemplate("####.#", big), "% 123.5E+06");
}

// Exponent form starts where seven figures or seven decimals no longer suffice: 9999999 stays
// plain, 9999999.5 rounds up to 1E+07, and .00000012 would need eight decimals. Rounding works on
// the decimal digits: 702.89904785 has the digits 70289905, which give 702.8991 rather than
// 702.8990.
TEST(PlainNumberText, Examples) {
  const struct {
    float v;
    const char* text;
  } cases[] = {
      {0, " 0"},
      {1, " 1"},
      {-1, "-1"},
      {3, " 3"},
      {-20, "-20"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {2.5f, " 2.5"},
      {100.25f, " 100.25"},
      {12.345678f, " 12.34568"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {0.1f, " .1"},
      {0.0001234f, " .0001234"},
      {9.848078f, " 9.848078"},
      {0.98480779f, " .9848078"},
      {5000, " 5000"},
      {1000000, " 1000000"},
      {9999999, " 9999999"},
      {1234567.5f, " 1234568"},
      {9999999.5f, " 1E+07"},
      {10000000, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {0.0000001f, " .0000001"},
      {0.00000012f, " 1.2E-07"},
      {-0.00000015f, "-1.5E-07"},
      {std::bit_cast<float>(0x7EFFFFFFu), " 1.701412E+38"},
      {std::ldexp(1.0f, -128), " 2.938736E-39"},
      {-702.8990478515625f, "-702.8991"},
      {1e-8f, " 1E-08"},
      {0.99999994f, " .9999999"},
      {999999.96875f, " 1000000"},
      {123.4567f, " 123.4567"},
  };
  for (const auto& c : cases) EXPECT_EQ(plainNumberText(Single(c.v)), c.text) << c.v;
}

}  // namespace
}  // namespace zorv
