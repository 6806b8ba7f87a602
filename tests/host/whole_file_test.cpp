// putFile, the one way the programs put a file at a path: what it replaces and what it never
// does. Each step failing in turn is in file_writers_test.cpp, for every program that writes.

#include "host/files/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zorv {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder of its own, so that entries() shows exactly what putFile left
// behind, a forgotten temporary file included.
class PutFile : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zorv-put-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so the string is its buffer and is read only
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code form keeps a failed clean-up from throwing out of the tear-down.
    fs::remove_all(dir, ignored);
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // when this returns.
  void put(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
  // A file that cannot be opened reads as empty text, the same as an empty file.
  std::string contents(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets the tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t modeOf(const std::string& file) {
    struct stat status {};
    // lstat looks at a link itself, not its target; 0 stands for no entry.
    return ::lstat(file.c_str(), &status) == 0 ? status.st_mode : 0;
  }
  static void writeNew(WholeFile& file) {
    const std::string text = "new";
    file.write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  fs::path dir;
};

TEST_F(PutFile, AReplacedFileKeepsItsModeAndANewOneGetsTheUsualMode) {
  // The umask belongs to the whole process, so it is put back after the calls. With 027 a new file
  // gets 0666 less 027, which is 0640. The old file's 0604 has a bit this mask would remove, so it
  // survives only if the mode is carried over explicitly.
  const mode_t previous = ::umask(027);
  put("OLD", "old");
  ASSERT_EQ(::chmod(path("OLD").c_str(), 0604), 0);
  EXPECT_TRUE(putFile(path("OLD"), ExistingFile::replace, writeNew));
  EXPECT_TRUE(putFile(path("NEW"), ExistingFile::replace, writeNew));
  ::umask(previous);
  EXPECT_EQ(contents("OLD"), "new");
  EXPECT_EQ(modeOf(path("OLD")) & 07777, 0604u);
  EXPECT_EQ(modeOf(path("NEW")) & 07777, 0640u);
  EXPECT_EQ(entries(), (std::vector<std::string>{"NEW", "OLD"}));
}

TEST_F(PutFile, OnlyAnOrdinaryFileIsReplaced) {
  fs::create_directory(dir / "FOLDER");
  // Opening a FIFO for writing normally waits for a reader, so a target like this has to be
  // recognised before it is opened.
  ASSERT_EQ(::mkfifo(path("FIFO").c_str(), 0600), 0);
  struct Case {
    std::string target;
    std::string report;
  };
  for (const Case& c : {Case{path("FOLDER"), "is a folder"}, Case{path("FIFO"), "is a FIFO, not an ordinary file"},
                        Case{path("FOLDER") + "/", "is a folder"}, Case{"/dev/null", "is a device, not an ordinary file"},
                        Case{path("NONE") + "/FILE", "no such file"}}) {
    SCOPED_TRACE(c.target);
    bool written = false;
    try {
      putFile(c.target, ExistingFile::replace, [&](WholeFile&) { written = true; });
      // Reached only if putFile did not throw; the failure is not fatal, so the remaining targets
      // are still tried.
      ADD_FAILURE() << "put in place";
    } catch (const FileWriteFailure& failure) {
      EXPECT_EQ(failure.text(), c.report);
    }
    EXPECT_FALSE(written) << "refused before anything is written";
  }
  EXPECT_TRUE(S_ISFIFO(modeOf(path("FIFO"))));
  EXPECT_EQ(entries(), (std::vector<std::string>{"FIFO", "FOLDER"}));
}

TEST_F(PutFile, AWriterThatGivesUpLeavesTheOldFileAndNothingElse) {
  put("OLD", "old");
  // A type putFile cannot know, which shows that a writer's own exception comes out unchanged.
  struct GaveUp {};
  EXPECT_THROW(putFile(path("OLD"), ExistingFile::replace,
                       [](WholeFile& file) {
                         // Writes first, so that there is unfinished content to discard.
                         writeNew(file);
                         throw GaveUp{};
                       }),
               GaveUp);
  EXPECT_EQ(contents("OLD"), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"OLD"});
}

TEST_F(PutFile, WithoutReplacingANameInUseIsNeverOpened) {
  put("FILE", "theirs");
  // The link points at nothing: a check that follows links would take the name for free.
  ASSERT_EQ(::symlink("nowhere", path("LINK").c_str()), 0);
  for (const char* name : {"FILE", "LINK"}) {
    bool written = false;
    EXPECT_FALSE(putFile(path(name), ExistingFile::keep, [&](WholeFile&) { written = true; })) << name;
    EXPECT_FALSE(written) << name;
  }
  // Taken by someone else while it is written: theirs stays, ours goes.
  EXPECT_FALSE(putFile(path("LATE"), ExistingFile::keep, [&](WholeFile& file) {
    writeNew(file);
    // The name was free when putFile started, so only the last step, putting the file in place,
    // can notice this one and must not overwrite it.
    put("LATE", "theirs");
  }));
  EXPECT_EQ(contents("FILE"), "theirs");
  EXPECT_EQ(contents("LATE"), "theirs");
  EXPECT_EQ(entries(), (std::vector<std::string>{"FILE", "LATE", "LINK"}));
  EXPECT_TRUE(putFile(path("FREE"), ExistingFile::keep, writeNew));
  EXPECT_EQ(contents("FREE"), "new");
}

}  // namespace
}  // namespace zorv
