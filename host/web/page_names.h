#pragma once
// A free name for a file that enters the page's folder from outside the program (an import, a
// drop, a shared link) where a file of the folder has its name. Names are the program's (code
// page 437 bytes).

#include <string>
#include <string_view>
#include <vector>

namespace zorv::web {

// The name itself when no name in taken is the same file's (names match regardless of case), else the first of
// NAME1.EXT, NAME2.EXT, ... (the name part cut to keep 8 characters) that is free and that the folder takes; empty when
// none is.
std::string freeFolderName(std::string_view name, const std::vector<std::string>& taken);

}  // namespace zorv::web
