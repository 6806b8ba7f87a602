// Every way the programs put a file on disk, failed at each of its steps in turn: each failure
// is reported with its own text, the old file stays as it was and nothing is left beside it. A
// clean write flushes the file itself to the disk and checks its close before the rename puts
// it in place.
//
// A writer is one row of the table below: how to make it write a given target, whether the
// target holds an old file first, and what it reports when each of its steps fails.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/file_system.h"
#include "host/common/screen_picture.h"
#include "host/files/posix_file_system.h"
#include "host/image/png_writer.h"
#include "host/script/replay_run.h"
#include "host/shape/file_io.h"
#include "host/shape/tool_error.h"
#include "injected_calls.h"

#ifdef ZORV_TEST_SDL
#include "host/sdl/screenshot.h"
#endif

namespace zorv {
namespace test {
void PrintTo(FileStep step, std::ostream* os) { *os << nameOf(step); }
}  // namespace test

namespace {

namespace fs = std::filesystem;
using test::FileCall;
using test::FileStep;

// The error each step fails with: one a disk or a kernel really gives there, and each step's
// its own, so that a report of the wrong step's error shows.
int errorFor(FileStep step) {
  switch (step) {
    case FileStep::open: return EMFILE;
    case FileStep::write: return ENOSPC;
    case FileStep::flush: return ENOSPC;
    case FileStep::fsync: return EIO;
    case FileStep::close: return EDQUOT;
    case FileStep::rename: return EROFS;
    case FileStep::fsyncDirectory: return EIO;
  }
  return EIO;
}

struct FileWriter {
  const char* id;  // the test's name
  const char* name;
  // Writes the target, whose folder exists; what the writer reports, empty when it reports
  // success.
  std::function<std::string(const fs::path& target)> write;
  // True: an old file stands at the target and survives any failure. False: the target is a
  // name nothing holds, and it stays free.
  bool replaces;
  // What the writer reports when each of its steps fails with errorFor(step); "@" stands for the
  // target's path, and empty for success (a failure after the rename, with the new file whole in
  // place). These are exactly the steps it takes.
  std::map<FileStep, std::string> reports;
  // The target's name in its folder, for a writer that chooses the name itself.
  std::string targetName = "TARGET";
};
void PrintTo(const FileWriter& writer, std::ostream* os) { *os << writer.name; }

// Three blocks, as the program writes a figure of three blocks.
const std::string shapeFileBlocks = std::string(3 * 128, 'x');

std::string saveWithPosixFiles(const fs::path& target, ExistingFile existing) {
  try {
    PosixFileSystem files(target.parent_path().string());
    auto out = files.createOutput(target.filename().string(), existing);
    for (std::size_t block = 0; block < 3; ++block) {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(shapeFileBlocks.data()) + block * 128;
      out->write(std::span<const std::uint8_t>(bytes, 128));
    }
    out->commit();
  } catch (const FatalError& error) { return std::string(errorMessage(error.code)); } catch (const NameTaken&) {
    return "the name is taken";
  }
  return "";
}

std::string toolReport(const std::function<void()>& write) {
  try {
    write();
  } catch (const shape::ToolError& error) { return error.message; }
  return "";
}

// zorv-replay through its own entry, with a script that ends the run on the help screen, so that
// the output asked for is the only file written.
std::string replayReport(const fs::path& target, const std::string& option) {
  const std::vector<std::string> arguments = {
      "--build", "ZORV", "--keys", "-", "--dir", target.parent_path().string(), option, target.string()};
  std::istringstream noKeys;
  std::ostringstream out, err;
  script::runReplayCommand(arguments, noKeys, out, err);
  return err.str();
}

// A tool's reports: its own words around the system's for each step's error; the folder's
// flush is not reported.
std::map<FileStep, std::string> systemWords(const std::string& before, const std::string& after = "") {
  return {{FileStep::open, before + "Too many open files" + after},
          {FileStep::write, before + "No space left on device" + after},
          {FileStep::fsync, before + "Input/output error" + after},
          {FileStep::close, before + "Disk quota exceeded" + after},
          {FileStep::rename, before + "Read-only file system" + after},
          {FileStep::fsyncDirectory, ""}};
}

ScreenImage smallPicture() {
  ScreenImage image;
  image.width = 40;
  image.height = 25;
  for (int i = 0; i < image.width * image.height; ++i) image.rgb.push_back(static_cast<std::uint32_t>(i) * 0x010307u);
  return image;
}

#ifdef ZORV_TEST_SDL
constexpr std::time_t screenshotTime = 1'800'000'000;
std::string firstScreenshotName() {
  std::tm local{};
  localtime_r(&screenshotTime, &local);
  return sdl::screenshotName("ZORV", local, 1);
}
#endif

const std::vector<FileWriter>& fileWriters() {
  static const std::vector<FileWriter> writers = {
      {"ShapeFileSave",
       "the shape file saved over another",
       [](const fs::path& target) { return saveWithPosixFiles(target, ExistingFile::replace); },
       true,
       {{FileStep::open, "Too many files"},
        {FileStep::write, "Disk full"},
        {FileStep::fsync, "Device I/O Error"},
        {FileStep::close, "Disk full"},
        {FileStep::rename, "Disk Write Protect"},
        {FileStep::fsyncDirectory, ""}}},
      {"RescueFile",
       "the rescue file under a free name",
       [](const fs::path& target) { return saveWithPosixFiles(target, ExistingFile::keep); },
       false,
       {{FileStep::open, "Too many files"},
        {FileStep::write, "Disk full"},
        {FileStep::fsync, "Device I/O Error"},
        {FileStep::close, "Disk full"},
        {FileStep::rename, "Disk Write Protect"},
        {FileStep::fsyncDirectory, ""}}},
      {"ShapeToolText", "zorv-shape's text outputs (svg, obj, mtl, from-obj)",
       [](const fs::path& target) {
         return toolReport([&] { shape::writeOutputFile(target.string(), std::string("<svg/>\n")); });
       },
       true, systemWords("cannot write @: ")},
      {"ShapeToolPicture", "zorv-shape's picture (render)",
       [](const fs::path& target) {
         const ScreenImage picture = smallPicture();
         return toolReport([&] {
           shape::writeOutputFile(target.string(), [&](WholeFile& file) {
             EXPECT_EQ(image::writePng(picture, image::PixelBlock{2, 3}, file), "");
           });
         });
       },
       true, systemWords("cannot write @: ")},
      {"ReplaySnapshot", "zorv-replay's --dump", [](const fs::path& target) { return replayReport(target, "--dump"); },
       true, systemWords("zorv-replay: cannot write the snapshot to @: ", "\n")},
      {"ReplayPicture", "zorv-replay's --png", [](const fs::path& target) { return replayReport(target, "--png"); },
       true, systemWords("zorv-replay: cannot write @: ", "\n")},
#ifdef ZORV_TEST_SDL
      {"Screenshot", "the window's F12 screenshot, under a name nothing holds",
       [](const fs::path& target) {
         const sdl::ScreenshotResult shot =
             sdl::saveScreenshot(smallPicture(), target.parent_path().string(), "ZORV", screenshotTime);
         EXPECT_EQ(shot.name, target.filename().string());
         return shot.saved ? std::string() : shot.problem;
       },
       false, systemWords("cannot write @: "), firstScreenshotName()},
#endif
  };
  return writers;
}

class FileWriters : public ::testing::TestWithParam<FileWriter> {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zorv-writers-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    target = dir / GetParam().targetName;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  void freshFolder() {
    fs::remove_all(dir);
    fs::create_directory(dir);
    if (GetParam().replaces) std::ofstream(target, std::ios::binary) << "old";
  }
  std::string contents() const {
    std::ifstream in(target, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::uint64_t inodeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_ino) : 0;
  }
  std::string expanded(std::string text) const {
    if (const std::size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, target.string());
    return text;
  }

  // A write of the row's writer with the step of that number failing (none: a clean write).
  std::string writeFailing(std::optional<std::size_t> failAt, FileStep step, std::vector<FileCall>& calls) {
    test::watchFileCalls(failAt, errorFor(step));
    const std::string report = GetParam().write(target);
    calls = test::stopWatchingFileCalls();
    return report;
  }

  fs::path dir, target;
};

std::string traceOf(const std::vector<FileCall>& calls) {
  std::string text;
  for (const FileCall& call : calls) text += std::string(test::nameOf(call.step)) + " ";
  return text;
}

TEST_P(FileWriters, ACleanWriteFlushesAndClosesTheFileBeforeTheRenamePutsItInPlace) {
  const FileWriter& writer = GetParam();
  freshFolder();
  std::vector<FileCall> calls;
  ASSERT_EQ(writeFailing(std::nullopt, FileStep::open, calls), "");
  EXPECT_EQ(entries(), std::vector<std::string>{target.filename().string()});
  EXPECT_NE(contents(), "old");
  const std::uint64_t file = inodeOf(target);
  const std::uint64_t folder = inodeOf(dir);
  SCOPED_TRACE(traceOf(calls));

  // Only the steps the row names, and every one of them.
  std::set<FileStep> taken;
  for (const FileCall& call : calls) taken.insert(call.step);
  std::set<FileStep> named;
  for (const auto& [step, report] : writer.reports) named.insert(step);
  EXPECT_EQ(taken, named);

  const auto last = [&](FileStep step, std::uint64_t inode) {
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i].step == step && calls[i].inode == inode) at = i;
    return at;
  };
  const auto firstAfter = [&](std::size_t from, FileStep step, std::uint64_t inode) {
    std::optional<std::size_t> at;
    for (std::size_t i = from; i < calls.size() && !at; ++i)
      if (calls[i].step == step && calls[i].inode == inode) at = i;
    return at;
  };
  const std::optional<std::size_t> lastWrite = std::max(last(FileStep::write, file), last(FileStep::flush, file));
  const std::optional<std::size_t> rename = last(FileStep::rename, file);
  ASSERT_TRUE(lastWrite) << "the file in place is the one written";
  ASSERT_TRUE(rename) << "the file in place is the one renamed";
  const std::optional<std::size_t> fsync = firstAfter(*lastWrite, FileStep::fsync, file);
  const std::optional<std::size_t> close = firstAfter(*lastWrite, FileStep::close, file);
  ASSERT_TRUE(fsync) << "the file is flushed to the disk after its last write";
  ASSERT_TRUE(close) << "the file is closed after its last write";
  EXPECT_LT(*fsync, *rename) << "flushed before it takes the name";
  EXPECT_LT(*close, *rename) << "closed, and the close checked, before it takes the name";
  if (writer.reports.count(FileStep::fsyncDirectory)) {
    EXPECT_TRUE(firstAfter(*rename, FileStep::fsyncDirectory, folder)) << "the folder is flushed after the rename";
  }
}

TEST_P(FileWriters, EachStepFailingInTurnIsReportedAndLeavesTheOldFileAndNothingElse) {
  const FileWriter& writer = GetParam();
  freshFolder();
  std::vector<FileCall> clean;
  ASSERT_EQ(writeFailing(std::nullopt, FileStep::open, clean), "");
  const std::string written = contents();
  ASSERT_FALSE(clean.empty());

  for (std::size_t failing = 0; failing < clean.size(); ++failing) {
    const FileStep step = clean[failing].step;
    SCOPED_TRACE("step " + std::to_string(failing) + " of " + traceOf(clean) +
                 "failing: " + std::string(test::nameOf(step)));
    freshFolder();
    std::vector<FileCall> calls;
    const std::string report = writeFailing(failing, step, calls);
    ASSERT_GT(calls.size(), failing) << "the same steps as the clean write, up to the failing one";
    EXPECT_EQ(calls[failing].step, step);
    const auto expected = writer.reports.find(step);
    ASSERT_NE(expected, writer.reports.end());
    EXPECT_EQ(report, expanded(expected->second));
    if (report.empty()) {
      EXPECT_EQ(contents(), written) << "a failure it does not report leaves the new file whole";
      EXPECT_EQ(entries(), std::vector<std::string>{target.filename().string()});
    } else if (writer.replaces) {
      EXPECT_EQ(contents(), "old");
      EXPECT_EQ(entries(), std::vector<std::string>{target.filename().string()}) << "no temporary file left";
    } else {
      EXPECT_EQ(entries(), std::vector<std::string>{}) << "no temporary file left, the name still free";
    }
  }
}

// zorv-shape's OBJ and its material library, put in place together: each step failing in turn
// leaves both old files as they were and nothing beside them; a failure once both are in place
// (the folder's flush) leaves both new ones.
TEST(FilesTogether, EachStepFailingLeavesBothOldFilesOrBothNew) {
  std::string pattern = (fs::temp_directory_path() / "zorv-together-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::string obj = (dir / "fig.obj").string(), mtl = (dir / "fig.mtl").string();
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto fresh = [&] {
    fs::remove_all(dir);
    fs::create_directory(dir);
    std::ofstream(obj, std::ios::binary) << "old obj";
    std::ofstream(mtl, std::ios::binary) << "old mtl";
  };
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto write = [&] { return toolReport([&] { shape::writeOutputFiles({{mtl, "new mtl"}, {obj, "new obj"}}); }); };
  fresh();
  test::watchFileCalls();
  ASSERT_EQ(write(), "");
  const std::vector<FileCall> clean = test::stopWatchingFileCalls();
  EXPECT_EQ(read(obj), "new obj");
  EXPECT_EQ(read(mtl), "new mtl");
  EXPECT_EQ(entries(), (std::vector<std::string>{"fig.mtl", "fig.obj"}));
  for (std::size_t failing = 0; failing < clean.size(); ++failing) {
    const FileStep step = clean[failing].step;
    SCOPED_TRACE("step " + std::to_string(failing) + " of " + traceOf(clean) +
                 "failing: " + std::string(test::nameOf(step)));
    fresh();
    test::watchFileCalls(failing, errorFor(step));
    const std::string report = write();
    test::stopWatchingFileCalls();
    const bool placed = step == FileStep::fsyncDirectory;
    EXPECT_EQ(report.empty(), placed) << report;
    EXPECT_EQ(read(obj), placed ? "new obj" : "old obj");
    EXPECT_EQ(read(mtl), placed ? "new mtl" : "old mtl");
    EXPECT_EQ(entries(), (std::vector<std::string>{"fig.mtl", "fig.obj"})) << "nothing left beside them";
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Writers, FileWriters, ::testing::ValuesIn(fileWriters()),
                         [](const ::testing::TestParamInfo<FileWriter>& writer) {
                           return std::string(writer.param.id);
                         });

}  // namespace
}  // namespace zorv
