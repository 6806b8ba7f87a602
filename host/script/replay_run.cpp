#include "host/script/replay_run.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "console/console.h"
#include "editor/program.h"
#include "host/files/posix_file_system.h"
#include "host/files/whole_file.h"
#include "host/image/png_writer.h"
#include "host/script/key_script.h"
#include "host/script/replay_options.h"
#include "host/script/script_host.h"
#include "host/script/snapshot.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

#ifndef ZORV_VERSION
#define ZORV_VERSION "unknown"
#endif

namespace zorv::script {

namespace {

enum class ScriptRead { read, failed, tooLarge };

// Reads at most one byte beyond the limit, so that an endless source (/dev/zero, a pipe that
// never closes its end with data) is refused instead of filling the memory.
ScriptRead readScript(std::istream& in, std::string& text) {
  text.clear();
  // Room for the largest script at once: a string that grew by doubling would hold two copies
  // while it moved, and twice the room after. Pages that no script reaches are never touched.
  text.reserve(maxKeyScriptBytes + 1);
  std::array<char, 64 * 1024> chunk{};
  try {
    while (in) {
      const std::size_t room = std::min(chunk.size(), maxKeyScriptBytes + 1 - text.size());
      in.read(chunk.data(), static_cast<std::streamsize>(room));
      text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
      if (text.size() > maxKeyScriptBytes) return ScriptRead::tooLarge;
    }
  } catch (const std::exception&) {
    return ScriptRead::failed;  // a directory, for one
  }
  return in.bad() ? ScriptRead::failed : ScriptRead::read;
}

// What went wrong writing the snapshot, or the empty text.
std::string writeText(const std::string& path, const std::string& text, std::ostream& out) {
  if (path == "-") {
    out << text;
    out.flush();
    return out ? "" : "standard output failed";
  }
  try {
    putFile(path, ExistingFile::replace, [&](WholeFile& file) {
      file.write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    });
  } catch (const FileWriteFailure& failure) { return failure.text(); }
  return {};
}

// Whether two names lead to one file: the same file now, or the same place for a name nothing
// holds yet.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  const auto placeOf = [](const std::string& path) {
    std::error_code ignored;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored);
  };
  return placeOf(a) == placeOf(b);
}

// An output that would write over the key script or over the other output, named; else empty.
std::string outputInTheWay(const ReplayOptions& options) {
  std::vector<std::pair<std::string, std::string>> outputs;
  if (options.dumpPath && *options.dumpPath != "-") outputs.emplace_back("--dump", *options.dumpPath);
  if (options.pngPath) outputs.emplace_back("--png", *options.pngPath);
  for (const auto& [option, path] : outputs)
    if (options.keysPath != "-" && sameFile(path, options.keysPath))
      return option + " " + path + " is the key script " + options.keysPath + ": it would be written over";
  if (outputs.size() == 2 && sameFile(outputs[0].second, outputs[1].second))
    return "--dump and --png name one file, " + outputs[1].second;
  return {};
}

}  // namespace

int runReplayCommand(std::span<const std::string> arguments, std::istream& in, std::ostream& out, std::ostream& err) {
  const ParsedOptions parsed = parseReplayOptions(arguments);
  if (!parsed.options) {
    err << "zorv-replay: " << parsed.error << "\n" << replayUsage;
    return ReplayExit::badInput;
  }
  const ReplayOptions& options = *parsed.options;
  if (options.help) {
    out << replayUsage;
    return ReplayExit::ran;
  }
  if (options.version) {
    out << "zorv-replay " << ZORV_VERSION << "\n";
    return ReplayExit::ran;
  }

  if (const std::string problem = outputInTheWay(options); !problem.empty()) {
    err << "zorv-replay: " << problem << "\n";
    return ReplayExit::badInput;
  }

  std::string scriptText;
  {
    const bool fromStandardInput = options.keysPath == "-";
    const std::string what = fromStandardInput ? "from standard input" : options.keysPath;
    std::ifstream file;
    if (!fromStandardInput) file.open(options.keysPath, std::ios::binary);
    const ScriptRead outcome =
        !fromStandardInput && !file ? ScriptRead::failed : readScript(fromStandardInput ? in : file, scriptText);
    if (outcome == ScriptRead::tooLarge) {
      err << "zorv-replay: the key script " << what << " is too large (more than 16 MiB)\n";
      return ReplayExit::badInput;
    }
    if (outcome == ScriptRead::failed) {
      err << "zorv-replay: cannot read the key script " << what << "\n";
      return ReplayExit::badInput;
    }
  }
  // A script with a fault runs nothing, so it is read through once before the run reads it
  // again as it goes: the text is all that is kept of it.
  try {
    checkKeyScript(scriptText);
  } catch (const KeyScriptError& error) {
    const std::string name = options.keysPath == "-" ? "<stdin>" : options.keysPath;
    err << "zorv-replay: " << name << ", line " << error.line() << ", column " << error.column() << ": "
        << error.message() << "\n";
    return ReplayExit::badInput;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(options.directory, ec)) {
    err << "zorv-replay: --dir " << options.directory << " is not a directory\n";
    return ReplayExit::badInput;
  }

  const VariantProfile& profile = *options.profile;
  KeyScriptReader reader(scriptText, runGroupPartKeys);
  ScriptHost host(reader, ScriptEnd::exhausted);
  PosixFileSystem files(options.directory);
  Console console(profile.graphicsMode, host, files);
  DrawingState state;
  const RunResult result = runProgram(console, profile, state);

  int exitCode = ReplayExit::ran;
  if (options.dumpPath) {
    const std::string problem = writeText(*options.dumpPath, snapshotJson(profile, console, state, result), out);
    if (!problem.empty()) {
      err << "zorv-replay: cannot write the snapshot to " << *options.dumpPath << ": " << problem << "\n";
      exitCode = ReplayExit::outputFailed;
    }
  }
  if (options.pngPath) {
    ScreenImage image;
    renderScreen(console.screen, false, image);
    const image::PixelBlock block =
        options.aspect ? image::monitorBlock(image.width) : image::PixelBlock{options.scale, options.scale};
    const std::string problem = image::writePng(image, block, *options.pngPath);
    if (!problem.empty()) {
      err << "zorv-replay: " << problem << "\n";
      exitCode = ReplayExit::outputFailed;
    }
  }
  return exitCode;
}

}  // namespace zorv::script
