// How the run ended: its lines on standard error, and the final screen.

#include "host/sdl/sdl_host.h"

#include <cstdio>

namespace zorv::sdl {

void SdlHost::runEnded(const RunResult& result, const ScreenState& screen) {
  if (result.kind == RunEndKind::closed) {
    if (!result.rescue.empty()) {
      std::fprintf(stderr, "%s\n", result.rescue.c_str());
      std::fflush(stderr);
    }
    return;
  }
  if (result.kind != RunEndKind::error && result.kind != RunEndKind::breakStop) return;
  std::fprintf(stderr, "%s\n", result.message.c_str());
  if (!result.rescue.empty()) std::fprintf(stderr, "%s\n", result.rescue.c_str());
  std::fflush(stderr);

  // The final screen stays, message included, until a key or the close button.
  requestRedraw();
  holdFinalScreen(screen);
}

}  // namespace zorv::sdl
