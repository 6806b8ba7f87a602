#pragma once
// roundToInt: a value becomes a pixel coordinate, colour or slot number.

#include <source_location>

#include "console/single.h"

namespace zorv {

// Nearest integer, halves away from zero; "Overflow" outside -32768 to 32767.
int roundToInt(Single v, const std::source_location& where = std::source_location::current());

}  // namespace zorv
