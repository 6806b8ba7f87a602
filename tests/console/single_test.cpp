/*
 * Checks the arithmetic of Single: rounding to 24 bits, the range from 2^-128 up to just under
 * 2^127, zero without a sign, and division by zero. Table rows hold operands and an exact expected
 * value, and apply picks the operator, so one loop serves a whole table. Results are compared for
 * equality, without a tolerance, except for one decimal check of the upper limit. Operations that
 * must fail run inside failureCode, which turns the thrown FatalError into a number to compare.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "console/errors.h"
#include "console/single.h"

namespace zorv {
namespace {

// Takes the operand as a bit pattern, so no decimal conversion can round it first: 0x33800000 is
// exactly 2^-24.
Single fromBits(std::uint32_t bits) { return Single(std::bit_cast<float>(bits)); }

// Division is the default branch, so a character other than +, - and * divides.
Single apply(Single a, char op, Single b) {
  switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return a / b;
  }
}

// Returns 0 when the action finishes, so a test expecting an error code also fails if nothing is
// thrown. Other exception types pass through and fail the test in GoogleTest.
int failureCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& e) { return e.code; }
  return 0;
}

TEST(Single, RangeLimits) {
  // Exponent field 253 with a full mantissa gives 2^127 - 2^103, one power of two below the
  // largest IEEE float. Overflow therefore needs its own test, because a float can still hold
  // 2^127.
  EXPECT_EQ(Single::largest, static_cast<double>(std::bit_cast<float>(0x7EFFFFFFu)));
  EXPECT_FLOAT_EQ(static_cast<float>(Single::largest), 1.701412e38f);
  EXPECT_EQ(Single::smallest, std::ldexp(1.0, -128));
}

// The sign bit has to be read directly, because -0.0 == 0.0 is true and a plain comparison would
// miss it.
bool negativeZero(Single v) { return v.isZero() && std::signbit(v.value()); }

struct RoundingCase {
  const char* what;
  std::uint32_t a, b;
  char op;
  std::uint32_t expected;
};

TEST(Single, EachOperationRoundsOnceToNearestEven) {
  // Floats from 1 to 2 lie 2^-23 apart, but just below 1 only 2^-24 apart. That is why 2^-24 is a
  // tie when added to 1, while 2^-25 is already a tie when subtracted from it.
  const RoundingCase cases[] = {
      {"1 + 2^-24: a tie, stays on the even 1", 0x3F800000, 0x33800000, '+', 0x3F800000},
      {"(1 + 2^-23) + 2^-24: a tie, goes up to even", 0x3F800001, 0x33800000, '+', 0x3F800002},
      {"1 + 2^-24 + tiny: above the tie", 0x3F800000, 0x33800001, '+', 0x3F800001},
      {"1 - 2^-25: a tie below 1, to the even 1", 0x3F800000, 0x33000000, '-', 0x3F800000},
      {"1 - 3 x 2^-26: nearer 1 - 2^-24", 0x3F800000, 0x33400000, '-', 0x3F7FFFFF},
      {"(1 + 2^-23)^2 drops 2^-46", 0x3F800001, 0x3F800001, '*', 0x3F800002},
      {"(1 + 2^-23)(1 + 2^-23 x 3): 1 + 2^-21 + 3 x 2^-46", 0x3F800001, 0x3F800003, '*', 0x3F800004},
      {"1 / 3", 0x3F800000, 0x40400000, '/', 0x3EAAAAAB},
      {"2 / 3", 0x40000000, 0x40400000, '/', 0x3F2AAAAB},
      {"16777216 + 1: tie to even", 0x4B800000, 0x3F800000, '+', 0x4B800000},
      {"16777216 + 3: tie to even, up", 0x4B800000, 0x40400000, '+', 0x4B800002},
  };
  for (const RoundingCase& c : cases) {
    const Single a = fromBits(c.a), b = fromBits(c.b);
    const Single r = apply(a, c.op, b);
    EXPECT_EQ(r.value(), std::bit_cast<float>(c.expected)) << c.what;
  }
}

TEST(Single, AgreesWithCorrectlyRoundedResultsOverManyValues) {
  // Products and sums of two singles are exact in double or rounded there harmlessly, so
  // double arithmetic rounded to single is the correctly rounded result.
  std::uint32_t state = 12345;
  auto nextFloat = [&state] {
    // The fixed seed and the wrapping unsigned arithmetic give the same values on each run, so a
    // failure can be repeated.
    state = state * 1664525u + 1013904223u;
    // The shift leaves 23 bits, which a float holds exactly, so the mantissa falls in [1, 2)
    // without rounding and is never zero. The divisions below rely on that.
    const float mantissa = 1.0f + static_cast<float>(state >> 9) * std::ldexp(1.0f, -23);
    // Exponents run from -20 to 20, so products stay under 2^42 and quotients above 2^-41, far
    // from both range limits.
    const int exponent = static_cast<int>((state >> 3) % 41) - 20;
    return std::ldexp((state & 1) ? -mantissa : mantissa, exponent);
  };
  for (int i = 0; i < 5000; ++i) {
    const float a = nextFloat(), b = nextFloat();
    const double da = a, db = b;
    EXPECT_EQ((Single(a) + Single(b)).value(), static_cast<float>(da + db));
    EXPECT_EQ((Single(a) - Single(b)).value(), static_cast<float>(da - db));
    EXPECT_EQ((Single(a) * Single(b)).value(), static_cast<float>(da * db));
    // A quotient is seldom exact in double, but 53 bits are at least 2 x 24 + 2, enough for the
    // second rounding to give the same result as rounding once.
    EXPECT_EQ((Single(a) / Single(b)).value(), static_cast<float>(da / db));
  }
}

TEST(Single, OverflowAboveTheLargest) {
  const Single largest = Single::fromDouble(Single::largest);
  EXPECT_EQ((largest * Single(1)).value(), Single::largest);
  EXPECT_EQ((largest + Single(1)).value(), Single::largest);
  EXPECT_EQ(failureCode([&] { (void)(largest + largest); }), ErrorCode::overflow);
  EXPECT_EQ(failureCode([&] { (void)(-largest - largest); }), ErrorCode::overflow);
  // The factor is 1 + 2^-23, the next float after 1, so the product already passes 2^127.
  EXPECT_EQ(failureCode([&] { (void)(largest * Single(1.0000001f)); }), ErrorCode::overflow);
  // Half a unit above the largest rounds to 2^127, beyond the range.
  EXPECT_EQ(failureCode([&] { (void)(largest + Single(std::ldexp(1.0f, 103))); }), ErrorCode::overflow);
  EXPECT_EQ((largest + Single(std::ldexp(0.99f, 102))).value(), Single::largest);  // below half a unit
  EXPECT_EQ(failureCode([&] { (void)(largest / Single(0.5f)); }), ErrorCode::overflow);
  EXPECT_EQ(failureCode([] { (void)Single::fromDouble(0x1p127); }), ErrorCode::overflow);
  EXPECT_EQ(failureCode([] { (void)Single::fromDouble(0x1.ffffffp126); }), ErrorCode::overflow);  // a tie, to 2^127
  // This lies 7 x 2^98 above the largest, less than half the spacing of 2^103, so it rounds down
  // into the range instead of failing.
  EXPECT_EQ(Single::fromDouble(0x1.fffffe7p126).value(), Single::largest);
  EXPECT_EQ(failureCode([] { (void)Single::fromDouble(1e39); }), ErrorCode::overflow);
}

TEST(Single, BelowTheSmallestBecomesZeroWithoutSign) {
  const Single smallest = Single::fromDouble(Single::smallest);
  EXPECT_EQ((smallest * Single(1)).value(), Single::smallest);
  EXPECT_EQ((smallest * Single(2)).value(), 2 * Single::smallest);
  EXPECT_TRUE((smallest * Single(0.5f)).isZero());
  EXPECT_TRUE((smallest / Single(3)).isZero());
  EXPECT_TRUE((Single(std::ldexp(1.0f, -100)) * Single(std::ldexp(1.0f, -100))).isZero());
  EXPECT_FALSE(negativeZero(Single(std::ldexp(-1.0f, -100)) * Single(std::ldexp(1.0f, -100))));
  // Needed beside the line above, since negativeZero is also false for a nonzero result.
  EXPECT_TRUE((Single(std::ldexp(-1.0f, -100)) * Single(std::ldexp(1.0f, -100))).isZero());
  EXPECT_TRUE((Single(3) * smallest - Single(2) * smallest - smallest).isZero());
  EXPECT_TRUE(Single::fromDouble(std::ldexp(1.0, -129)).isZero());
  // A float could keep 1e-40 as a subnormal, but it is below 2^-128, about 2.9e-39, and so becomes
  // zero.
  EXPECT_TRUE(Single::fromDouble(1e-40).isZero());
  EXPECT_EQ(Single::fromDouble(16777217.0).value(), 16777216.0f);
}

TEST(Single, NoNegativeZero) {
  EXPECT_FALSE(negativeZero(Single(-0.0f)));
  EXPECT_FALSE(negativeZero(-Single()));
  EXPECT_FALSE(negativeZero(Single(-1) + Single(1)));
  EXPECT_FALSE(negativeZero(Single(1) - Single(1)));
  EXPECT_FALSE(negativeZero(Single(0) * Single(-1)));
  EXPECT_FALSE(negativeZero(Single(0) / Single(-5)));
  EXPECT_FALSE(negativeZero(Single::fromDouble(-0x1p-140)));
  EXPECT_FALSE(negativeZero(Single(std::ldexp(-1.0f, -129))));
  EXPECT_FALSE(Single(0).isNegative());
}

// A float drops bits below 2^-126; the number range keeps 24 down to 2^-128.
TEST(Single, KeepsTwentyFourBitsDownToTheSmallest) {
  // Operands and results are doubles because a float would lose their last bits: at 2^-128 floats
  // are 2^-149 apart, while 24 bits need steps of 2^-151.
  const struct {
    const char* what;
    double a, b;
    char op;
    double expected;
  } cases[] = {
      {"(1 + 2^-23) 2^-127 halved: exact", 0x1.000002p-127, 0.5, '*', 0x1.000002p-128},
      {"(1 + 2^-22) 2^-127 x 0.75: exact", 0x1.000004p-127, 0.75, '*', 0x1.800006p-128},
      {"2^-126 / 3: the 24 bits of 4/3", 0x1p-126, 3, '/', 0x1.555556p-128},
      {"2^-126 / 3 x 3: back to 2^-126", 0x1.555556p-128, 3, '*', 0x1p-126},
      {"two of (1 + 2^-23) 2^-128", 0x1.000002p-128, 0x1.000002p-128, '+', 0x1.000002p-127},
      {"2^-126 less the last bit below it", 0x1p-126, 0x1.fffffep-127, '-', 0},
      {"1.5 x 2^-126 - 2^-126", 0x1.8p-126, 0x1p-126, '-', 0x1p-127},
      {"2^-128 + (1 - 2^-24) 2^-127, a tie, to even", 0x1p-128, 0x1.fffffep-128, '+', 0x1.8p-127},
      {"(1 + 2^-23) 2^-128 x (1 + 2^-23)", 0x1.000002p-128, 0x1.000002p0, '*', 0x1.000004p-128},
      {"2^-128 / (1 + 2^-23): just below the smallest", 0x1p-128, 0x1.000002p0, '/', 0},
      {"1E-38 doubled", 0x1.b38fbap-127, 2, '*', 0x1.b38fbap-126},
      {"-1E-38 in the field reader's way", -1, 0x1.2ced32p126, '/', -0x1.b38fbap-127},
  };
  for (const auto& c : cases) {
    const Single a = Single::fromDouble(c.a), b = Single::fromDouble(c.b);
    // Proves that the operand survived the conversion unchanged; otherwise the row would test a
    // different calculation. ASSERT stops the whole test here, not just this row.
    ASSERT_EQ(a.value(), c.a) << c.what;
    ASSERT_EQ(b.value(), c.b) << c.what;
    const Single r = apply(a, c.op, b);
    EXPECT_EQ(r.value(), c.expected) << c.what;
  }
  // A conversion rounds to 24 bits before it tests the range.
  EXPECT_EQ(Single::fromDouble(0x1.0000010000001p-128).value(), 0x1.000002p-128);
  EXPECT_EQ(Single::fromDouble(0x1.000001p-128).value(), 0x1p-128);  // a tie, to even
  EXPECT_EQ(Single::fromDouble(0x1.ffffffp-129).value(), 0x1p-128);  // a tie, up into the range
  EXPECT_TRUE(Single::fromDouble(0x1.fffffefp-129).isZero());        // below the tie: 2^-128 - 2^-152
  // Already 24 bits long, so no rounding can lift it to 2^-128.
  EXPECT_TRUE(Single::fromDouble(0x1.fffffep-129).isZero());
  // -1E-38 as the high-resolution build reads it, doubled: 24 bits, where an IEEE single has 22.
  EXPECT_EQ((Single::fromDouble(-0x1.b38fbap-127) * Single(2)).value(), -2.0000000102211272E-38);
}

TEST(Single, DivisionByZero) {
  EXPECT_EQ(failureCode([] { (void)(Single(1) / Single(0)); }), ErrorCode::divisionByZero);
  EXPECT_EQ(failureCode([] { (void)(Single(0) / Single(0)); }), ErrorCode::divisionByZero);
  // Pins the number itself, and shows that a divisor of -0.0 counts as zero.
  EXPECT_EQ(failureCode([] { (void)(Single(-3) / Single(-0.0f)); }), 11);
}

}  // namespace
}  // namespace zorv
