#pragma once
// Numbers in the text formats of other tools: the shortest text that reads back to the same
// value, so a figure leaves and comes back without a change.

#include <string>

#include "console/single.h"

namespace zorv::shape {

// "0" for either zero; otherwise the shortest round-trip text ("1", "-0.3", "1e+07").
std::string shortestText(float v);
std::string shortestText(double v);
// A single's value: a float's text where a float holds it exactly, else the double's.
std::string shortestText(Single v);
// The next single away from v toward +infinity (up) or -infinity, ignoring the range limits.
double nextSingle(double v, bool up);

}  // namespace zorv::shape
