#include "console/rounding.h"

#include <cmath>

#include "console/errors.h"

namespace zorv {

int roundToInt(Single v, const std::source_location& where) {
  const double magnitude = std::fabs(static_cast<double>(v.value()));
  if (magnitude < 0.5) return 0;
  // |v| + 0.5 is exact in double for every value that can pass the range test below.
  if (magnitude >= 32768.5) fatalErrorStop(ErrorCode::overflow, where);
  const int m = static_cast<int>(std::floor(magnitude + 0.5));
  const int result = v.isNegative() ? -m : m;
  if (result > 32767 || result < -32768) fatalErrorStop(ErrorCode::overflow, where);
  return result;
}

}  // namespace zorv
