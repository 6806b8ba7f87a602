#include "console/single.h"

#include <bit>
#include <cmath>

#include "console/errors.h"

namespace zorv {

const float Single::largest = std::bit_cast<float>(0x7EFFFFFFu);
const float Single::smallest = std::bit_cast<float>(0x00200000u);

namespace {
// Storing through volatile keeps the compiler from widening or fusing an operation with its
// neighbours, whatever the target.
float settle(float r) {
  volatile float stored = r;
  return stored;
}
}  // namespace

Single Single::checked(float v) {
  const float magnitude = std::fabs(v);
  if (std::isnan(v) || magnitude > largest) fatalErrorStop(ErrorCode::overflow);
  if (magnitude < smallest) return Single();
  return Single(v);
}

Single Single::fromDouble(double v) {
  if (std::isnan(v) || std::fabs(v) > static_cast<double>(largest) * 2.0) fatalErrorStop(ErrorCode::overflow);
  return checked(settle(static_cast<float>(v)));
}

std::uint32_t Single::bits() const { return std::bit_cast<std::uint32_t>(value_); }

Single operator+(Single a, Single b) { return Single::checked(settle(a.value_ + b.value_)); }
Single operator-(Single a, Single b) { return Single::checked(settle(a.value_ - b.value_)); }
Single operator*(Single a, Single b) { return Single::checked(settle(a.value_ * b.value_)); }

Single operator/(Single a, Single b) {
  if (b.value_ == 0.0f) fatalErrorStop(ErrorCode::divisionByZero);
  return Single::checked(settle(a.value_ / b.value_));
}

}  // namespace zorv
