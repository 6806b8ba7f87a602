/*
 * Writes numbers as their shortest round-trip text, and steps a double along the grid of 24-bit
 * mantissas that withDigits searches.
 */
#include "host/shape/number_texts.h"

#include <charconv>
#include <cmath>

namespace zorv::shape {

namespace {

template <typename T>
std::string shortest(T v) {
  // Catches negative zero too, which to_chars would write as "-0".
  if (v == 0) return "0";
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, v);
  return std::string(text, result.ptr);
}

}  // namespace

std::string shortestText(float v) { return shortest(v); }
std::string shortestText(double v) { return shortest(v); }

std::string shortestText(Single v) {
  const double exact = v.value();
  const float narrow = static_cast<float>(exact);
  // The float nearest 0.1 gives "0.1"; as a double it would give "0.10000000149011612".
  return static_cast<double>(narrow) == exact ? shortest(narrow) : shortest(exact);
}

double nextSingle(double v, bool up) {
  if (v == 0) return up ? Single::smallest : -Single::smallest;
  int exponent = 0;
  std::frexp(std::fabs(v), &exponent);
  const double unit = std::ldexp(1.0, exponent - 24);  // of the 24-bit mantissa in v's binade
  const bool awayFromZero = (v > 0) == up;
  const bool powerOfTwo = std::fabs(v) == std::ldexp(0.5, exponent);
  // The spacing halves below a power of two: from 1, up adds 2^-23 but down takes off 2^-24.
  const double step = awayFromZero ? unit : (powerOfTwo ? unit / 2 : unit);
  return up ? v + step : v - step;
}

}  // namespace zorv::shape
