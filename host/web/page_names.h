#pragma once
// The names under which a file may enter the page's folder from outside the program (an import,
// a drop, a shared link): whole names the program can list, type and open, nothing else.

#include <string>
#include <string_view>
#include <vector>

namespace zorv::web {

// Empty for a name the folder takes; otherwise why not, as the end of "NAME: not imported, ...".
// The whole name counts: a NUL or another control character, a path separator, a drive, a
// device name, characters the program cannot type, or anything the file name rule would not
// give back as this very 8.3 name.
std::string folderNameProblem(std::string_view name);

// The name itself when no name in taken is the same file's (names match regardless of case), else the first of
// NAME1.EXT, NAME2.EXT, ... (the name part cut to keep 8 characters) that is free and that the folder takes; empty when
// none is.
std::string freeFolderName(std::string_view name, const std::vector<std::string>& taken);

}  // namespace zorv::web
