#pragma once
// A run without a terminal has nobody to read its "Figure saved in RESCUE00.SHP" on standard
// error, so it leaves a note for the next start, which says it in the window's title:
// $XDG_STATE_HOME/zorv/last-rescue (else ~/.local/state/zorv/last-rescue), holding the rescue
// file's path.

#include <string>

#include "host/sdl/run_folder.h"

namespace zorv::sdl {

// Where the note is kept; empty without a home folder.
std::string rescueNotePath(const Environment& environment);

// Notes the rescue file FOLDER/NAME, replacing an older note. Quietly nothing when the note
// cannot be written: the run is over, and the rescue file is there all the same.
void noteRescue(const std::string& notePath, const std::string& folder, const std::string& name);

// Takes the note away and says what the title tells: "RESCUE00.SHP holds the figure of the last
// run" (the path instead of the name when the file lies outside runFolder); empty when there is
// no note, or its file has gone since.
std::string takeRescueNote(const std::string& notePath, const std::string& runFolder);

}  // namespace zorv::sdl
