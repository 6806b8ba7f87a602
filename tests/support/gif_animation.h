#pragma once
// A GIF read back as a viewer shows it, for tests of the programs that write them.

#include <filesystem>
#include <vector>

#include "support/png_picture.h"

namespace zorv::test {

// Each frame drawn over the one before.
struct Animation {
  std::vector<Picture> frames;
  std::vector<int> delays;  // hundredths of a second
  int loops = -1;           // the loop extension's count (0: for ever); -1: none
};
// No frames when the file cannot be read as a GIF.
Animation readGif(const std::filesystem::path& path);

}  // namespace zorv::test
