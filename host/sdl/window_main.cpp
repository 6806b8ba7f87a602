#include "host/sdl/window_main.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "editor/program.h"
#include "host/files/posix_file_system.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/window_options.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

#ifndef ZORV_VERSION
#define ZORV_VERSION "unknown"
#endif

namespace zorv::sdl {

int runInWindow(std::string_view buildName, std::span<const std::string> arguments) {
  const VariantProfile* named = profileNamed(buildName);
  const VariantProfile& profile = named ? *named : colourProfile;
  const std::string name(profile.buildName);
  const WindowCommand command = parseWindowCommand(arguments);
  switch (command.action) {
    case WindowCommand::Action::help: std::fputs(windowUsage(name).c_str(), stdout); return 0;
    case WindowCommand::Action::version: std::printf("%s %s\n", name.c_str(), ZORV_VERSION); return 0;
    case WindowCommand::Action::fail:
      std::fprintf(stderr, "%s: %s\n%s", name.c_str(), command.error.c_str(), windowUsage(name).c_str());
      return 2;
    case WindowCommand::Action::run: break;
  }
  const WindowOptions& options = command.options;
  std::error_code ec;
  if (!std::filesystem::is_directory(options.directory, ec)) {
    std::fprintf(stderr, "%s: --dir %s is not a directory\n", name.c_str(), options.directory.c_str());
    return 2;
  }

  std::string failure;
  auto host = SdlHost::open(profile.buildName, options, failure);
  if (!host) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  PosixFileSystem files(options.directory);
  Console console(profile.graphicsMode, *host, files);
  DrawingState state;
  runProgram(console, profile, state);
  return 0;
}

}  // namespace zorv::sdl
