#include "host/shape/number_texts.h"

#include <charconv>

namespace zorv::shape {

namespace {

template <typename T>
std::string shortest(T v) {
  if (v == 0) return "0";
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, v);
  return std::string(text, result.ptr);
}

}  // namespace

std::string shortestText(float v) { return shortest(v); }
std::string shortestText(double v) { return shortest(v); }

}  // namespace zorv::shape
