#include "console/single.h"

#include <cmath>
#include <limits>

#include "console/errors.h"

namespace zorv {

namespace {

// v rounded to 24 significant bits, to nearest, ties to even, whatever its exponent. A float
// conversion does the rounding; values outside the float's normal range are scaled by a power of
// two first, which is exact in a double.
double roundTo24Bits(double v) {
  constexpr double shift = 0x1p64;
  const double magnitude = std::fabs(v);
  if (magnitude < 0x1p-126) return static_cast<double>(static_cast<float>(v * shift)) / shift;
  if (magnitude > static_cast<double>(std::numeric_limits<float>::max()))
    return static_cast<double>(static_cast<float>(v / shift)) * shift;
  return static_cast<double>(static_cast<float>(v));
}

// The exact result of an operation, rounded and held to the range. The double holding it was
// rounded once already: its 53 bits are more than twice the 24 kept, so for +, -, x and / the
// second rounding gives what one rounding of the exact value would.
Single settle(double exact, const std::source_location& where) { return Single::fromDouble(exact, where); }

}  // namespace

Single Single::fromDouble(double v, const std::source_location& where) {
  if (std::isnan(v)) fatalErrorStop(ErrorCode::overflow, where);
  const double rounded = std::isinf(v) ? v : roundTo24Bits(v);
  const double magnitude = std::fabs(rounded);
  if (magnitude > largest) fatalErrorStop(ErrorCode::overflow, where);
  return fromExact(magnitude < smallest ? 0.0 : rounded);
}

Single operator+(Single a, SingleOperand b) { return settle(a.value() + b.value.value(), b.where); }
Single operator-(Single a, SingleOperand b) { return settle(a.value() - b.value.value(), b.where); }
Single operator*(Single a, SingleOperand b) { return settle(a.value() * b.value.value(), b.where); }

Single operator/(Single a, SingleOperand b) {
  if (b.value.isZero()) fatalErrorStop(ErrorCode::divisionByZero, b.where);
  return settle(a.value() / b.value.value(), b.where);
}

}  // namespace zorv
