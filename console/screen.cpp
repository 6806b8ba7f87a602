#include "console/screen.h"

namespace zorv {
ScreenState::ScreenState(ScreenMode graphicsMode) : graphicsMode_(graphicsMode) {}
}  // namespace zorv
