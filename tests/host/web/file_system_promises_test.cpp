// The files in memory and the page's folder keep the promises the real directory keeps: each case
// runs on all three. (Here, where the page's file system is tested outside a browser.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "console/errors.h"
#include "host/files/memory_file_system.h"
#include "host/files/posix_file_system.h"
#include "page_folder.h"
#include "support/file_checks.h"

namespace zorv::test {
namespace {

namespace fs = std::filesystem;

// The files in memory and the page's folder must keep the promises the real directory keeps: each
// case runs on all three.
struct MemoryFolder {
  MemoryFileSystem files;
  void put(const std::string& name, std::string_view text) { files.files[name] = bytesOf(text); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : files.files) out.push_back(entry.first);
    return out;
  }
};

struct DiskFolder {
  DiskFolder() : dir(madeDirectory()), files(dir.string()) {}
  ~DiskFolder() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  static fs::path madeDirectory() {
    std::string pattern = (fs::temp_directory_path() / "zorv-memory-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }
  void put(const std::string& name, std::string_view text) { std::ofstream(dir / name, std::ios::binary) << text; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir;
  PosixFileSystem files;
};

template <typename Folder>
class FileSystemPromises : public ::testing::Test {
protected:
  Folder folder;
};

using Folders = ::testing::Types<MemoryFolder, DiskFolder, PageFolder>;
class FolderNames {
public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, MemoryFolder> ? "Memory" : std::is_same_v<T, DiskFolder> ? "Disk" : "Page";
  }
};
TYPED_TEST_SUITE(FileSystemPromises, Folders, FolderNames);

TYPED_TEST(FileSystemPromises, ANewFileShowsOnlyOnCommitAndOnce) {
  auto& f = this->folder;
  f.put("OLD.SHP", "old");
  {
    auto out = f.files.createOutput("OLD.SHP", ExistingFile::replace);
    out->write(bytesOf("new"));
    EXPECT_EQ(readAll(f.files, "OLD.SHP"), bytesOf("old"));
  }
  EXPECT_EQ(readAll(f.files, "OLD.SHP"), bytesOf("old")) << "destroyed without commit";
  EXPECT_EQ(f.names(), (std::vector<std::string>{"OLD.SHP"}));

  auto out = f.files.createOutput("OLD.SHP", ExistingFile::replace);
  out->write(bytesOf("new"));
  out->commit();
  EXPECT_EQ(readAll(f.files, "OLD.SHP"), bytesOf("new"));
  writeWhole(f.files, "OLD.SHP", ExistingFile::replace, "later");
  out->commit();
  EXPECT_EQ(readAll(f.files, "OLD.SHP"), bytesOf("later")) << "a second commit changes nothing";
  EXPECT_EQ(failureOf([&] { out->write(bytesOf("x")); }), ErrorCode::badFileNumber) << "closed by its commit";
}

TYPED_TEST(FileSystemPromises, NamesMatchInAnyCase) {
  auto& f = this->folder;
  f.put("CUBE.SHP", "upper");
  f.put("cube.shp", "lower");
  f.put("Box.shp", "box");
  EXPECT_EQ(readAll(f.files, "cube.shp"), bytesOf("lower")) << "the name itself first";
  EXPECT_EQ(readAll(f.files, "cUBE.sHP"), bytesOf("upper")) << "else the first in name order";
  EXPECT_EQ(readAll(f.files, "BOX.SHP"), bytesOf("box"));
  EXPECT_EQ(failureOf([&] { f.files.openInput("NONE.SHP"); }), ErrorCode::fileNotFound);

  // A save replaces the file that reading the name reads, under its own name.
  writeWhole(f.files, "BOX.SHP", ExistingFile::replace, "new box");
  EXPECT_EQ(readAll(f.files, "Box.shp"), bytesOf("new box"));
  EXPECT_EQ(f.names(), (std::vector<std::string>{"Box.shp", "CUBE.SHP", "cube.shp"}));
}

TYPED_TEST(FileSystemPromises, KeepNeverReplacesAName) {
  auto& f = this->folder;
  f.put("RESCUE00.SHP", "old");
  EXPECT_TRUE(nameTaken([&] { f.files.createOutput("rescue00.shp", ExistingFile::keep); })) << "taken in any case";

  // Taken by someone else between creating and committing.
  auto out = f.files.createOutput("RESCUE01.SHP", ExistingFile::keep);
  out->write(bytesOf("mine"));
  f.put("RESCUE01.SHP", "theirs");
  EXPECT_TRUE(nameTaken([&] { out->commit(); }));
  out.reset();
  EXPECT_EQ(readAll(f.files, "RESCUE01.SHP"), bytesOf("theirs"));
  EXPECT_EQ(readAll(f.files, "RESCUE00.SHP"), bytesOf("old"));
  EXPECT_EQ(f.names(), (std::vector<std::string>{"RESCUE00.SHP", "RESCUE01.SHP"})) << "nothing left behind";

  writeWhole(f.files, "RESCUE02.SHP", ExistingFile::keep, "free");
  EXPECT_EQ(readAll(f.files, "RESCUE02.SHP"), bytesOf("free"));
}

TYPED_TEST(FileSystemPromises, TheListingShowsShortNamesInOrder) {
  auto& f = this->folder;
  for (const char* name : {"ZED", "A.B", "LONGERNAME.SHP", "CUBE.SHAPE", "cube.shp", ".HIDDEN", "NAME."})
    f.put(name, "x");
  EXPECT_EQ(f.files.listFiles(), (std::vector<std::string>{"A.B", "ZED", "cube.shp"}));
}

// The faults the tests inject, each where a disk would give it; the old file stays.
}  // namespace
}  // namespace zorv::test
