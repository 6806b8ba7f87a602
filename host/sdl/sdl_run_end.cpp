// How the run ended: its lines on standard error, and the final screen.

#include "host/sdl/sdl_host.h"

#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "host/sdl/rescue_note.h"

namespace zorv::sdl {

namespace {

// The rescue file's name in "Figure saved in RESCUE00.SHP"; empty for any other line.
std::string rescuedName(const std::string& line) {
  constexpr std::string_view saved = "Figure saved in ";
  return line.rfind(saved, 0) == 0 ? line.substr(saved.size()) : std::string();
}

}  // namespace

void SdlHost::runEnded(const RunResult& result, const ScreenState& screen) {
  if (const std::string name = rescuedName(result.rescue); !name.empty() && ::isatty(STDERR_FILENO) == 0)
    noteRescue(rescueNote_, options_.directory, name);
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
