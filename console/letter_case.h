#pragma once
// Letter case as the old system knows it: a to z and A to Z, nothing else, whatever the locale.

#include <algorithm>
#include <string_view>

namespace zorv {

constexpr char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// File names match this way: "cube.shp" is CUBE.SHP.
constexpr bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return upperCase(x) == upperCase(y); });
}

}  // namespace zorv
