#pragma once
// The file name rule: a typed name becomes the name of a file in the current directory.

#include <string>
#include <string_view>

namespace zorv {

// The 8-character name and 3-character extension without their padding, "NAME.EXT" or "NAME".
// Ends the run with "Bad file number" for a name that breaks the rule, and with "Disk not Ready"
// for a drive other than the current one.
std::string hostFileName(std::string_view typed);

}  // namespace zorv
