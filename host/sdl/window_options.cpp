#include "host/sdl/window_options.h"

#include <array>
#include <optional>
#include <set>

namespace zorv::sdl {

namespace {

constexpr std::array<std::string_view, 4> valueOptions{"--dir", "--scale", "--scaling", "--monitor"};
constexpr std::array<std::string_view, 2> flagOptions{"--fullscreen", "--mute"};

bool isOneOf(std::string_view name, std::span<const std::string_view> names) {
  for (std::string_view n : names)
    if (!n.empty() && n == name) return true;
  return false;
}

std::optional<int> parseScale(const std::string& text) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int n = std::stoi(text);
  if (n < 1 || n > maxWindowScale) return std::nullopt;
  return n;
}

WindowCommand failure(std::string message) {
  WindowCommand command;
  command.action = WindowCommand::Action::fail;
  command.error = std::move(message);
  return command;
}

}  // namespace

WindowCommand parseWindowCommand(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") return {WindowCommand::Action::help, {}, {}};
    if (argument == "--version") return {WindowCommand::Action::version, {}, {}};
  }
  WindowCommand command;
  WindowOptions& options = command.options;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    if (auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const bool takesValue = isOneOf(name, valueOptions);
    if (!takesValue && !isOneOf(name, flagOptions)) {
      if (!name.starts_with("-")) return failure("unexpected argument " + arguments[i]);
      return failure("unknown option " + arguments[i]);
    }
    if (!seen.insert(name).second) return failure(name + " given twice");
    if (!takesValue) {
      if (value) return failure(name + " takes no value");
      if (name == "--fullscreen") options.fullScreen = true;
      if (name == "--mute") options.mute = true;
      continue;
    }
    if (!value) {
      if (i + 1 >= arguments.size()) return failure(name + " needs a value");
      value = arguments[++i];
    }
    if (name == "--dir") {
      if (value->empty()) return failure("--dir needs a directory");
      options.directory = *value;
    } else if (name == "--scale") {
      const std::optional<int> scale = parseScale(*value);
      if (!scale) return failure("--scale must be a whole number from 1 to 10, not " + *value);
      options.scale = *scale;
    } else if (name == "--scaling") {
      const std::optional<ScalingMode> mode = scalingModeNamed(*value);
      if (!mode) return failure("--scaling must be sharp, nearest or integer, not " + *value);
      options.scaling = *mode;
    } else {
      const std::optional<image::MonitorLook> look = image::monitorLookNamed(*value);
      if (!look) return failure("--monitor must be colour, green, amber or white, not " + *value);
      options.monitor = *look;
    }
  }
  return command;
}

std::string windowUsage(std::string_view buildName) {
  const std::string name(buildName);
  const std::string indent(name.size() + 8, ' ');
  return "usage: " + name + " [--dir DIR] [--fullscreen] [--scale N] [--scaling sharp|nearest|integer]\n" + indent +
         "[--monitor colour|green|amber|white] [--mute]\n"
         "  --dir DIR      where shape files and screenshots are read and written\n"
         "                 (default: the directory it is started from)\n"
         "  --fullscreen   start in full screen; F11 switches\n"
         "  --scale N      open the window at N times 320x240, 1 to 10\n"
         "  --scaling M    sharp: every pixel equally wide, edges smoothed (default);\n"
         "                 nearest: plain nearest neighbour; integer: whole-pixel blocks on black\n"
         "  --monitor L    colour (default), or a green, amber or white monochrome monitor\n"
         "  --mute         no warning tones\n"
         "  --help         show this and exit\n"
         "  --version      show the version and exit\n"
         "Keys of the window: F11 full screen, F12 screenshot (a PNG in DIR, named " + name +
         "-date-time.png).\n"
         "Closing the window, SIGTERM, SIGHUP or SIGINT save a figure that is not empty as RESCUEnn.SHP.\n";
}

}  // namespace zorv::sdl
