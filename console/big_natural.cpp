/*
 * Exact arithmetic on unsigned integers held as 32-bit limbs, so that a quotient of two big
 * numbers is rounded only once. The operations change a number in place and leave its top limb
 * non-zero, so zero is the empty vector and size alone can settle a comparison. divideRounded is
 * built from shift, compare and subtract; nearest24BitValue scales its operands so that
 * divideRounded yields the significand.
 */
#include "console/big_natural.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorv {

BigNatural::BigNatural(std::uint64_t v) {
  while (v != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(v));
    v >>= 32;
  }
}

BigNatural BigNatural::powerOfTen(int n) {
  BigNatural result(1);
  // Nine digits at a time, since 10^9 is the largest power of ten that fits a 32-bit factor: n =
  // 20 takes two such steps and two by ten.
  for (; n >= 9; n -= 9) result.multiplySmall(1000000000u);
  for (; n > 0; --n) result.multiplySmall(10u);
  return result;
}

BigNatural& BigNatural::multiplySmall(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs_) {
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  // A factor of 0 leaves only zero limbs, which must go.
  trim();
  return *this;
}

BigNatural& BigNatural::shiftLeft(int bits) {
  if (limbs_.empty() || bits <= 0) return *this;
  const int whole = bits / 32, part = bits % 32;
  // Shifting a 32-bit limb by 32 is undefined, so a shift by whole limbs skips this.
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint32_t next = limb >> (32 - part);
      limb = (limb << part) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  limbs_.insert(limbs_.begin(), static_cast<std::size_t>(whole), 0u);
  return *this;
}

BigNatural& BigNatural::subtract(const BigNatural& smaller) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t d = static_cast<std::int64_t>(limbs_[i]) - borrow -
                     (i < smaller.limbs_.size() ? static_cast<std::int64_t>(smaller.limbs_[i]) : 0);
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += std::int64_t{1} << 32;
    limbs_[i] = static_cast<std::uint32_t>(d);
  }
  trim();
  return *this;
}

int BigNatural::bitLength() const {
  if (limbs_.empty()) return 0;
  int bits = static_cast<int>(limbs_.size() - 1) * 32;
  for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
  return bits;
}

std::strong_ordering operator<=>(const BigNatural& a, const BigNatural& b) {
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  }
  return std::strong_ordering::equal;
}

void BigNatural::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

std::uint64_t divideRounded(BigNatural numerator, const BigNatural& denominator) {
  std::uint64_t quotient = 0;
  // The highest quotient bit that can be set; when negative, the quotient is 0 before rounding and
  // the loop is skipped.
  const int top = std::min(numerator.bitLength() - denominator.bitLength(), 62);
  for (int shift = top; shift >= 0; --shift) {
    BigNatural step = denominator;
    step.shiftLeft(shift);
    if (numerator >= step) {
      numerator.subtract(step);
      quotient |= std::uint64_t{1} << shift;
    }
  }
  numerator.shiftLeft(1);  // twice the remainder against the denominator decides the rounding
  const auto half = numerator <=> denominator;
  // 5 / 2 is a tie and stays at the even 2; 7 / 2 ties at 3 and becomes 4.
  if (half > 0 || (half == 0 && (quotient & 1u) != 0)) ++quotient;
  return quotient;
}

double nearest24BitValue(const BigNatural& numerator, const BigNatural& denominator) {
  // e with 2^e <= numerator / denominator < 2^(e + 1)
  int e = numerator.bitLength() - denominator.bitLength();
  {
    BigNatural n = numerator, d = denominator;
    if (e >= 0)
      d.shiftLeft(e);
    else
      n.shiftLeft(-e);
    // The bit lengths can put e one too high: for 1 / 3 they give -1, but 2 < 3 lowers it to -2,
    // as 1/4 <= 1/3 < 1/2.
    if (n < d) --e;
  }
  if (e > 127) return std::numeric_limits<double>::infinity();
  const int unit = e - 23;  // the place of the 24th bit
  BigNatural n = numerator, d = denominator;
  if (unit >= 0)
    d.shiftLeft(unit);
  else
    n.shiftLeft(-unit);
  const std::uint64_t units = divideRounded(n, d);  // at most 2^24
  return std::ldexp(static_cast<double>(units), unit);
}

}  // namespace zorv
