#pragma once
// The command line of the window programs.

#include <span>
#include <string>
#include <string_view>

#include "host/image/monitor_look.h"
#include "host/image/scaling.h"

namespace zorv::sdl {

struct WindowOptions {
  std::string directory = ".";  // where shape files and screenshots are read and written
  bool fullScreen = false;
  int scale = 0;  // the window opens at scale times 320x240; 0: the default size
  image::ScalingMode scaling = image::ScalingMode::sharp;
  image::MonitorLook monitor = image::MonitorLook::colour;
  bool mute = false;
  bool directoryGiven = false;  // --dir
  bool ownFolder = false;       // --own-folder: the desktop's menu starts the program
  std::string figure;           // FILE: a shape file to read when the help screen is left
};

inline constexpr int maxWindowScale = 10;

struct WindowCommand {
  enum class Action { run, help, version, fail } action = Action::run;
  WindowOptions options;
  std::string error;  // for fail: the one line saying what is wrong
};

// Options and at most one FILE; each option at most once; values as the next argument or after
// "=". --help and --version win over everything else on the line.
WindowCommand parseWindowCommand(std::span<const std::string> arguments);

std::string windowUsage(std::string_view buildName);

}  // namespace zorv::sdl
