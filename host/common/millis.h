#pragma once
// Time as the hosts keep it: milliseconds on a clock that never goes back.

#include <cstdint>

namespace zorv {

using Millis = std::int64_t;

}  // namespace zorv
