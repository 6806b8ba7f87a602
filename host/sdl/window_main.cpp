#include "host/sdl/window_main.h"

#include <cstdio>
#include <string>

#include "console/console.h"
#include "model/drawing_state.h"
#include "editor/program.h"
#include "host/files/posix_file_system.h"
#include "host/sdl/sdl_host.h"

namespace zorv::sdl {

int runInWindow(const VariantProfile& profile) {
  std::string failure;
  auto host = SdlHost::open(profile.buildName, failure);
  if (!host) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  PosixFileSystem files(".");
  Console console(profile.graphicsMode, *host, files);
  DrawingState state;
  runProgram(console, profile, state);
  return 0;
}

}  // namespace zorv::sdl
