/*
 * Turns the arguments of zorv-replay into ReplayOptions or an error message. The table gives the
 * shared parser each option's kind and the check for its value; parseReplayOptions then applies
 * the rules that concern several options together and copies the values over. Options not given
 * keep the defaults of ReplayOptions.
 */
#include "host/script/replay_options.h"

#include "host/options/command_line.h"
#include "model/variant_profile.h"

namespace zorv::script {

// Written by hand: the range and default of --scale have to follow maxScale and ReplayOptions.
const std::string_view replayUsage =
    "usage: zorv-replay --build ZORV|ZORVH --keys FILE [--dir DIR] [--dump FILE] [--png FILE] [--scale N | --aspect]\n"
    "       zorv-replay --help | --version\n"
    "  --build  which build runs: ZORV (colour) or ZORVH (high resolution)\n"
    "  --keys   the key script; - reads it from standard input\n"
    "  --dir    the run's current directory (default: the current directory)\n"
    "  --dump   write the snapshot as JSON; - writes it to standard output\n"
    "  --png    write the final screen as a PNG\n"
    "  --scale  PNG scale, 1 to 16 (default 1): square pixels\n"
    "  --aspect PNG in the monitor's shape: each pixel a 5x6 block on the 320x200 screen,\n"
    "           5x12 on a 640x200 one (1600x1200 or 3200x2400)\n";

namespace {

using options::OptionKind;

// A check returns the message for a bad value, or an empty text if the value will do.
const options::Option replayOptions[] = {
    {"--help", OptionKind::help},
    {"-h", OptionKind::help},
    {"--version", OptionKind::version},
    {"--build", OptionKind::value,
     [](const std::string& value) { return profileNamed(value) ? "" : options::mustBe("ZORV or ZORVH", value); }},
    {"--keys", OptionKind::value, options::notEmpty("a file name")},
    {"--dir", OptionKind::value, options::notEmpty("a directory")},
    {"--dump", OptionKind::value, options::notEmpty("a file name")},
    {"--png", OptionKind::value, options::notEmpty("a file name")},
    {"--scale", OptionKind::value, options::wholeNumberFrom(1, maxScale)},
    {"--aspect", OptionKind::flag},
};

// Leaving options empty is what tells the caller that the command line was refused.
ParsedOptions failure(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

ParsedOptions parseReplayOptions(std::span<const std::string> arguments) {
  options::CommandLine line;
  try {
    line = options::parseCommandLine(arguments, replayOptions);
  } catch (const options::CommandLineError& error) { return failure(error.message); }
  ReplayOptions chosen;
  // Help and version return before the required options are looked for, so each works alone.
  // profile is then still null, and the caller must act on these flags first.
  if (line.action == options::CommandLine::Action::help) {
    chosen.help = true;
    return {chosen, {}};
  }
  if (line.action == options::CommandLine::Action::version) {
    chosen.version = true;
    return {chosen, {}};
  }
  // The run uses one pixel block for the PNG, and --aspect would silently win over a given scale.
  if (line.has("--aspect") && line.has("--scale")) return failure("--aspect and --scale cannot be used together");
  if (!line.has("--build")) return failure("--build is missing");
  if (!line.has("--keys")) return failure("--keys is missing");
  // The run uses this pointer without a null test, so it depends on the --build check in the
  // table, which looks names up with the same profileNamed.
  chosen.profile = profileNamed(line.value("--build"));
  chosen.keysPath = line.value("--keys");
  if (line.has("--dir")) chosen.directory = line.value("--dir");
  if (line.has("--dump")) chosen.dumpPath = line.value("--dump");
  if (line.has("--png")) chosen.pngPath = line.value("--png");
  if (line.has("--scale")) chosen.scale = options::wholeNumberOf(line.value("--scale"));
  chosen.aspect = line.has("--aspect");
  return {chosen, {}};
}

}  // namespace zorv::script
