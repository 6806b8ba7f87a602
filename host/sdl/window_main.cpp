/*
 * Takes one run from the command line to its exit code. The parsed action comes first: help,
 * version and a bad line return before the environment is read. Then chooseRunFolder settles the
 * directory and the figure, SdlHost::open makes the window, and runProgram works on a console
 * built from that host and the directory's file system. A stage that fails prints its reason and
 * returns, so the later ones do not start.
 */
#include "host/sdl/window_main.h"

#include <cstdio>
#include <string>
#include <utility>

#include "console/console.h"
#include "editor/program.h"
#include "host/files/posix_file_system.h"
#include "host/sdl/rescue_note.h"
#include "host/sdl/run_folder.h"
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
  const Environment environment = processEnvironment();
  const RunFolder folder = chooseRunFolder(command.options, environment);
  if (!folder.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), folder.error.c_str());
    return 2;
  }
  WindowOptions options = command.options;
  // The chosen folder replaces the parsed one before the window opens, so the host, the rescue
  // note and the file system below are all given the same directory.
  options.directory = folder.directory;

  std::string failure;
  auto host = SdlHost::open(profile.buildName, options, failure);
  if (!host) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  const std::string rescueNote = rescueNotePath(environment);
  host->noteRescuesAt(rescueNote);
  if (std::string notice = takeRescueNote(rescueNote, options.directory); !notice.empty())
    host->showNotice(std::move(notice));
  // Locals go in reverse order at the return: the console before the file system, and both before
  // the host.
  PosixFileSystem files(options.directory);
  Console console(profile.graphicsMode, *host, files);
  DrawingState state;
  runProgram(console, profile, state, folder.figure);
  return 0;
}

}  // namespace zorv::sdl
