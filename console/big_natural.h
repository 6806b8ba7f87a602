#pragma once
// Exact unsigned integers of any size, for the few conversions between binary and decimal that
// must not round on the way.

#include <compare>
#include <cstdint>
#include <vector>

namespace zorv {

class BigNatural {
public:
  BigNatural() = default;
  explicit BigNatural(std::uint64_t v);
  static BigNatural powerOfTen(int n);  // n >= 0

  BigNatural& multiplySmall(std::uint32_t factor);
  BigNatural& shiftLeft(int bits);                  // bits >= 0
  BigNatural& subtract(const BigNatural& smaller);  // smaller <= *this

  int bitLength() const;

  friend std::strong_ordering operator<=>(const BigNatural& a, const BigNatural& b);
  friend bool operator==(const BigNatural& a, const BigNatural& b) = default;

private:
  void trim();
  std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limbs
};

// numerator / denominator rounded to the nearest integer, ties to even. The denominator is not 0
// and the quotient fits 63 bits.
std::uint64_t divideRounded(BigNatural numerator, const BigNatural& denominator);

// numerator / denominator (both non-zero) rounded once to 24 significant bits, to nearest, ties
// to even, whatever its exponent; infinity when it lies beyond 2^128.
double nearest24BitValue(const BigNatural& numerator, const BigNatural& denominator);

}  // namespace zorv
