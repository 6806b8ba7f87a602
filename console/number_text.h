#pragma once
// The texts of numbers: fields under a template, as on the status row, and the numbers of shape
// files.
// Both are cut from one decimal digit step, so a value is rounded twice: first to N, then to
// the digits shown.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/single.h"

namespace zorv {

// N (8 or 9 digits, |v| x 10^k rounded to nearest, ties to even) and the power of ten of its
// last digit (-k). v must not be 0.
struct DecimalDigits {
  std::uint64_t digits = 0;
  int lastDigitPower = 0;
};
DecimalDigits decimalDigits(Single v);

// The values formatted under a template of "+###.##" and "##" fields and literal characters.
std::string formatWithTemplate(std::string_view templateText, std::span<const Single> values);

// The text of a number in a shape file: sign position, then 7 significant digits at most.
std::string plainNumberText(Single v);

}  // namespace zorv
