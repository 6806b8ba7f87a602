#include "host/script/replay_options.h"

#include <set>

namespace zorv::script {

const std::string_view replayUsage =
    "usage: zorv-replay --build ZORV|ZORVH --keys FILE [--dir DIR] [--dump FILE] [--png FILE] [--scale N | --aspect]\n"
    "  --build  which build runs: ZORV (colour) or ZORVH (high resolution)\n"
    "  --keys   the key script; - reads it from standard input\n"
    "  --dir    the run's current directory (default: the current directory)\n"
    "  --dump   write the snapshot as JSON; - writes it to standard output\n"
    "  --png    write the final screen as a PNG\n"
    "  --scale  PNG scale, 1 to 16 (default 1): square pixels\n"
    "  --aspect PNG in the monitor's shape: each pixel a 5x6 block on the 320x200 screen,\n"
    "           5x12 on a 640x200 one (1600x1200 or 3200x2400)\n";

namespace {

ParsedOptions failure(std::string message) { return {std::nullopt, std::move(message)}; }

std::optional<int> parseScale(const std::string& text) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int n = std::stoi(text);
  if (n < 1 || n > maxScale) return std::nullopt;
  return n;
}

}  // namespace

ParsedOptions parseReplayOptions(std::span<const std::string> arguments) {
  ReplayOptions options;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    if (name == "--help" || name == "-h") {
      options.help = true;
      continue;
    }
    if (name == "--aspect") {
      if (options.aspect) return failure("--aspect given twice");
      options.aspect = true;
      continue;
    }
    if (auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    if (name != "--build" && name != "--keys" && name != "--dir" && name != "--dump" && name != "--png" &&
        name != "--scale")
      return failure("unknown option " + arguments[i]);
    if (!seen.insert(name).second) return failure(name + " given twice");
    if (!value) {
      if (i + 1 >= arguments.size()) return failure(name + " needs a value");
      value = arguments[++i];
    }
    if (name == "--build") {
      if (*value != "ZORV" && *value != "ZORVH") return failure("--build must be ZORV or ZORVH, not " + *value);
      options.build = *value;
    } else if (name == "--keys") {
      if (value->empty()) return failure("--keys needs a file name");
      options.keysPath = *value;
    } else if (name == "--dir") {
      if (value->empty()) return failure("--dir needs a directory");
      options.directory = *value;
    } else if (name == "--dump") {
      if (value->empty()) return failure("--dump needs a file name");
      options.dumpPath = *value;
    } else if (name == "--png") {
      if (value->empty()) return failure("--png needs a file name");
      options.pngPath = *value;
    } else {
      std::optional<int> scale = parseScale(*value);
      if (!scale) return failure("--scale must be a whole number from 1 to 16, not " + *value);
      options.scale = *scale;
    }
  }
  if (options.help) return {options, {}};
  if (options.aspect && seen.contains("--scale")) return failure("--aspect and --scale cannot be used together");
  if (options.build.empty()) return failure("--build is missing");
  if (options.keysPath.empty()) return failure("--keys is missing");
  return {options, {}};
}

}  // namespace zorv::script
