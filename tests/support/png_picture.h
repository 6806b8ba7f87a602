#pragma once
// A PNG read back as RGB, for tests that check pictures the programs write.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace zorv::test {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row from the top
  std::uint32_t at(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// An empty picture when the file cannot be read as a PNG.
Picture readPng(const std::filesystem::path& path);

}  // namespace zorv::test
