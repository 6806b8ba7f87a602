#pragma once
// Single: the system's one number. IEEE single storage; +, -, x and / rounded once to nearest,
// ties to even; magnitudes above 1.701412E+38 stop the run with "Overflow", nonzero magnitudes
// below 2^-128 become 0, and there is no negative zero.

#include <compare>
#include <cstdint>

namespace zorv {

class Single {
public:
  // Largest and smallest magnitudes of the number range: (2 - 2^-23) x 2^126 and 2^-128.
  static const float largest;
  static const float smallest;

  constexpr Single() = default;
  // For constants and values known to lie in range (literals, small integers).
  constexpr explicit Single(float v) : value_(v == 0.0f ? 0.0f : v) {}
  constexpr explicit Single(int v) : value_(static_cast<float>(v)) {}

  // A float from outside (a reader, a conversion): "Overflow" above the range, 0 below it.
  static Single checked(float v);
  // A double rounded once to single, then as checked().
  static Single fromDouble(double v);

  constexpr float value() const { return value_; }
  std::uint32_t bits() const;

  friend Single operator+(Single a, Single b);
  friend Single operator-(Single a, Single b);
  friend Single operator*(Single a, Single b);
  friend Single operator/(Single a, Single b);  // "Division by zero" when b is 0
  Single operator-() const { return Single(-value_); }
  Single& operator+=(Single b) { return *this = *this + b; }
  Single& operator-=(Single b) { return *this = *this - b; }

  friend constexpr bool operator==(Single a, Single b) { return a.value_ == b.value_; }
  friend constexpr auto operator<=>(Single a, Single b) { return a.value_ <=> b.value_; }

  Single abs() const { return Single(value_ < 0.0f ? -value_ : value_); }
  bool isZero() const { return value_ == 0.0f; }
  bool isNegative() const { return value_ < 0.0f; }

private:
  float value_ = 0.0f;
};

}  // namespace zorv
