#pragma once
// Numbers in the text formats of other tools: the shortest text that reads back to the same
// value, so a figure leaves and comes back without a change.

#include <string>

namespace zorv::shape {

// "0" for either zero; otherwise the shortest round-trip text ("1", "-0.3", "1e+07").
std::string shortestText(float v);
std::string shortestText(double v);

}  // namespace zorv::shape
