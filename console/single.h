#pragma once
// Single: the system's one number. A sign, a 24-bit mantissa and a binary exponent, held in a
// double; +, -, x and / are rounded once to 24 bits, to nearest, ties to even. Magnitudes above
// (1 - 2^-24) x 2^127 stop the run with "Overflow", nonzero magnitudes below 2^-128 become 0,
// and there is no negative zero. The 24 bits hold down to 2^-128, where an IEEE single would
// have lost two of them.

#include <compare>
#include <source_location>

namespace zorv {

class Single {
public:
  // Largest and smallest magnitudes of the number range.
  static constexpr double largest = 0x1.fffffep126;
  static constexpr double smallest = 0x1p-128;

  constexpr Single() = default;
  // For constants and values known to lie in range (literals, small integers).
  constexpr explicit Single(float v) : value_(inRange(v) ? static_cast<double>(v) : 0.0) {}
  constexpr explicit Single(int v) : value_(static_cast<double>(static_cast<float>(v))) {}

  // A double from outside (a reader, a conversion), rounded once to 24 bits: "Overflow" above
  // the range, 0 below it.
  static Single fromDouble(double v, const std::source_location& where = std::source_location::current());

  // The exact value.
  constexpr double value() const { return value_; }

  Single operator-() const { return fromExact(-value_); }

  friend constexpr bool operator==(Single a, Single b) { return a.value_ == b.value_; }
  friend constexpr auto operator<=>(Single a, Single b) { return a.value_ <=> b.value_; }

  Single abs() const { return fromExact(value_ < 0.0 ? -value_ : value_); }
  bool isZero() const { return value_ == 0.0; }
  bool isNegative() const { return value_ < 0.0; }

private:
  static constexpr bool inRange(float v) { return (v < 0.0f ? -v : v) >= static_cast<float>(smallest); }
  // A value already on the grid and in range; only a zero's sign is dropped.
  static constexpr Single fromExact(double v) {
    Single s;
    s.value_ = v == 0.0 ? 0.0 : v;
    return s;
  }

  double value_ = 0.0;
};

// The right operand of an operation, with the place of the expression it stands in: a failing
// operation then shows a location of its own, not the one of this file.
struct SingleOperand {
  // Implicit on purpose: every "a + b" takes its location this way.
  SingleOperand(Single v, const std::source_location& at = std::source_location::current()) : value(v), where(at) {}
  Single value;
  std::source_location where;
};

Single operator+(Single a, SingleOperand b);
Single operator-(Single a, SingleOperand b);
Single operator*(Single a, SingleOperand b);
Single operator/(Single a, SingleOperand b);  // "Division by zero" when b is 0
inline Single& operator+=(Single& a, SingleOperand b) { return a = a + b; }
inline Single& operator-=(Single& a, SingleOperand b) { return a = a - b; }

}  // namespace zorv
