// The high-resolution build in a window.

#include <cstdio>
#include <string>

#include "console/console.h"
#include "core/drawing_state.h"
#include "core/program.h"
#include "core/variant_profile.h"
#include "host/files/posix_file_system.h"
#include "host/sdl/sdl_host.h"

int main() {
  const zorv::VariantProfile& profile = zorv::highResolutionProfile;
  std::string failure;
  auto host = zorv::sdl::SdlHost::open(profile.buildName, failure);
  if (!host) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  zorv::PosixFileSystem files(".");
  zorv::Console console(profile.graphicsMode, *host, files);
  zorv::DrawingState state;
  zorv::runProgram(console, profile, state);
  return 0;
}
