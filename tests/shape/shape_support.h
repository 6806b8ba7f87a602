#pragma once
// Small helpers the zorv-shape tests share: figures made as the editor records them, files in a
// scratch folder, PNGs read back.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/shape/shape_bytes.h"
#include "support/gif_animation.h"
#include "support/png_picture.h"

namespace zorv::shape::test {

inline std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
inline std::filesystem::path sampleFigure() { return std::filesystem::path(ZORV_FIGURES_DIR) / "CUBE.SHP"; }

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchDir {
public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The names in the folder, sorted.
  std::vector<std::string> names() const;

private:
  std::filesystem::path path_;
};

PointSlot slot(float code, float x, float y, float z);

using zorv::test::Animation;
using zorv::test::Picture;
using zorv::test::readGif;
using zorv::test::readPng;

}  // namespace zorv::shape::test
