#pragma once
// The program's first screen in each build and monitor look, as the page's canvas shows it at the
// screen's own size. The page's build writes them into the page (zorv_first_screens), which shows
// the build's one while the program itself is still being compiled; the program's own first
// frame, the same picture, follows.

#include <string>

namespace zorv::web {

// Writes the script that holds the first screens, window.zorvFirstScreens[build][look] a PNG
// data URL, to path: whole or not at all. Runs in Node (its zlib compresses the PNGs); false,
// with a line on standard error, when the file could not be written.
bool writeFirstScreens(const std::string& path);

}  // namespace zorv::web
