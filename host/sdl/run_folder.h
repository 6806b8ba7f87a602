#pragma once
// Where a run in a window reads and writes: --dir, else the folder of the figure named on the
// command line, else (started from the desktop's menu, --own-folder) the programs' own folder
// under the user's documents, else the folder it was started from.

#include <functional>
#include <optional>
#include <string>

#include "host/sdl/window_options.h"

namespace zorv::sdl {

// The environment variable of that name, or none (getenv, for tests a table).
using Environment = std::function<std::optional<std::string>(const char* name)>;
Environment processEnvironment();

// The user's documents folder: XDG_DOCUMENTS_DIR, else its line in user-dirs.dirs; empty when
// neither names an existing folder other than the home folder itself.
std::string documentsFolder(const Environment& environment);
// "DOCUMENTS/ZORV", else "HOME/ZORV"; empty without a home folder.
std::string ownFolder(const Environment& environment);

// Whether a figure's name can be typed at the file-name prompt and means that file there: the
// 8.3 form, printable ASCII without blanks, quotes, commas or colons.
bool typableShortName(const std::string& name);

struct RunFolder {
  std::string directory;  // the run's current directory
  std::string figure;     // the name to read when the help screen is left; empty for none
  std::string error;      // the one line (without the program's name) when the run cannot start
};

// The folder for the options, the own folder made when it is missing.
RunFolder chooseRunFolder(const WindowOptions& options, const Environment& environment);

}  // namespace zorv::sdl
