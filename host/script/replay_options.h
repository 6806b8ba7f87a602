#pragma once
// The command line of zorv-replay.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/variant_profile.h"

namespace zorv::script {

struct ReplayOptions {
  const VariantProfile* profile = nullptr;  // the build that runs
  std::string keysPath;                     // "-": standard input
  std::string directory = ".";              // the run's current directory
  std::optional<std::string> dumpPath;      // "-": standard output
  std::optional<std::string> pngPath;
  int scale = 1;
  bool aspect = false;  // the PNG in the monitor's shape instead of square pixels
  bool help = false;
  bool version = false;
};

inline constexpr int maxScale = 16;

extern const std::string_view replayUsage;

// The options, or a message saying what is wrong with the command line.
struct ParsedOptions {
  std::optional<ReplayOptions> options;
  std::string error;
};

ParsedOptions parseReplayOptions(std::span<const std::string> arguments);

}  // namespace zorv::script
