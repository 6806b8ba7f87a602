/*
 * Settles the run's folder and figure name before the run starts, from the options and an
 * environment passed in as a function. chooseRunFolder tries the sources in order and stops at the
 * first that applies, even if that one fails. A failure is told in error, while directory and
 * figure may already be filled in, so error has to be looked at first. The documents and home
 * folders are looked up only for the programs' own folder.
 */
#include "host/sdl/run_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/files/posix_file_system.h"

namespace zorv::sdl {

namespace fs = std::filesystem;

namespace {

constexpr const char* ownFolderName = "ZORV";  // shared by both builds, as their figures are

std::string homeFolder(const Environment& environment) {
  if (auto home = environment("HOME"); home && !home->empty()) return *home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
  return {};
}

bool isFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in user-dirs.dirs: a path from "/" or from "$HOME/".
std::string documentsFromUserDirs(const Environment& environment, const std::string& home) {
  std::string config;
  if (auto xdg = environment("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/')
    config = *xdg;
  else if (!home.empty())
    config = home + "/.config";
  else
    return {};
  std::ifstream in(config + "/user-dirs.dirs");
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  std::string line;
  for (int lines = 0; lines < 1000 && std::getline(in, line); ++lines) {
    // The key must start the line, so a line commented out with # is passed over. The first match
    // decides, even when its value is unusable.
    if (line.rfind(key, 0) != 0) continue;
    const std::size_t end = line.find('"', key.size());
    if (end == std::string::npos) return {};
    std::string value = line.substr(key.size(), end - key.size());
    // Drops the five characters of $HOME and keeps the slash: "$HOME/Documents" gives home +
    // "/Documents".
    if (value.rfind("$HOME/", 0) == 0) return home.empty() ? std::string() : home + value.substr(5);
    return !value.empty() && value.front() == '/' ? value : std::string();
  }
  return {};
}

// False also when either folder is missing, as equivalent then reports an error.
bool sameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

Environment processEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

// A non-empty XDG_DOCUMENTS_DIR settles the choice: if it names no existing folder the result is
// empty, and user-dirs.dirs is not read.
std::string documentsFolder(const Environment& environment) {
  const std::string home = homeFolder(environment);
  std::string documents;
  if (auto xdg = environment("XDG_DOCUMENTS_DIR"); xdg && !xdg->empty())
    documents = *xdg;
  else
    documents = documentsFromUserDirs(environment, home);
  // The home folder itself means "no documents folder" to the user-dirs tools.
  if (!isFolder(documents) || (!home.empty() && sameFolder(documents, home))) return {};
  return documents;
}

std::string ownFolder(const Environment& environment) {
  std::string parent = documentsFolder(environment);
  if (parent.empty()) parent = homeFolder(environment);
  if (parent.empty()) return {};
  // "/data/" and "/data" then give the same path; a lone "/" is kept.
  if (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  return parent + "/" + ownFolderName;
}

bool typableShortName(const std::string& name) {
  if (!fitsShortName(name)) return false;
  for (char c : name) {
    if (c <= ' ' || c > '~' || c == '"' || c == ',' || c == ':') return false;
  }
  return true;
}

RunFolder chooseRunFolder(const WindowOptions& options, const Environment& environment) {
  RunFolder run;
  std::string figureFolder;
  if (!options.figure.empty()) {
    const std::size_t slash = options.figure.rfind('/');
    run.figure = slash == std::string::npos ? options.figure : options.figure.substr(slash + 1);
    // "shapes/CUBE.SHP" gives the folder "shapes" and the figure "CUBE.SHP". "/CUBE.SHP" has its
    // slash at 0, where substr would give an empty folder, hence the "/".
    if (slash != std::string::npos) figureFolder = slash == 0 ? "/" : options.figure.substr(0, slash);
    if (!typableShortName(run.figure)) {
      run.error = options.figure + " is not a shape file's name of the 8.3 form (NAME.EXT: up to 8 letters, " +
                  "digits or signs, a dot, up to 3 more)";
      return run;
    }
  }
  if (options.directoryGiven) {
    run.directory = options.directory;
    if (!isFolder(run.directory)) {
      run.error = "--dir " + run.directory + " is not a directory";
    } else if (!figureFolder.empty() && !sameFolder(figureFolder, run.directory)) {
      run.error = options.figure + " does not lie in --dir " + run.directory;
    }
    return run;
  }
  if (!figureFolder.empty()) {
    run.directory = figureFolder;
    if (!isFolder(run.directory)) run.error = run.directory + " is not a directory";
    return run;
  }
  // A figure named without a folder is looked for in the current directory, even with
  // --own-folder.
  if (!options.figure.empty() || !options.ownFolder) {
    run.directory = ".";
    return run;
  }
  run.directory = ownFolder(environment);
  if (run.directory.empty()) {
    run.error = "--own-folder: no home folder (HOME is not set)";
    return run;
  }
  std::error_code ec;
  // Makes the last level only. A folder that is already there is no error, so the test after it
  // decides, and ec only adds the reason.
  fs::create_directory(run.directory, ec);
  if (!isFolder(run.directory))
    run.error = "--own-folder: cannot make the folder " + run.directory + (ec ? ": " + ec.message() : std::string());
  return run;
}

}  // namespace zorv::sdl
