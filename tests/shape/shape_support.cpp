/*
 * Backs the shape tests with whole-file binary reads and writes and with a scratch folder whose
 * sorted listing shows exactly which files a command left behind.
 */
#include "shape/shape_support.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zorv::shape::test {

// A file that cannot be opened yields an empty vector, not an exception.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zorv-shape-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so the pattern must be a writable string.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::names() const {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) out.push_back(entry.path().filename().string());
  // Directory iteration has no specified order.
  std::sort(out.begin(), out.end());
  return out;
}

PointSlot slot(float code, float x, float y, float z) { return {Single(code), Single(x), Single(y), Single(z)}; }

}  // namespace zorv::shape::test
