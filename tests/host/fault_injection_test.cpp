// Whole runs on a real directory that fails under them: a full disk, a read-only directory, a
// directory taken away, a file that vanishes after the listing, names that are not ordinary
// files, a file without read permission. Each run ends with its one message, the old file stays
// as it was, no temporary file is left, and a figure that is not empty is rescued where the
// directory still takes a file.
//
// Every run happens in a child process, so that a file-size limit, a change of user or an
// injected call stays there; the child reports the outcome through a pipe, which no file-size
// limit applies to.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/errors.h"
#include "editor/file_commands.h"
#include "editor/program.h"
#include "host/files/posix_file_system.h"
#include "injected_calls.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"
#include "support/test_host.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// The id serves as both user and group: handDirectoryToNobody gives the files to it and runChild
// switches to it.
constexpr uid_t nobody = 65534;

// Runs a callback just before the key item with the given 1-based number is handed out.
class TriggerHost : public test::TestHost {
public:
  // One trigger per host: a second call replaces the first. It has to be set before the run starts
  // taking keys, because the count goes on from the first item.
  void at(int item, std::function<void()> action) {
    triggerAt_ = item;
    action_ = std::move(action);
  }
  // Only a call that finds the buffer empty counts as a new item. With the keys " SWYA.SHP\r" and
  // at(3), the calls for " " and "S" raise the count to 1 and 2, and the third runs the action
  // before "W" is handed over.
  void pumpKeys(KeyBuffer& buffer) override {
    // The order of the conditions matters: the count rises only behind the empty check. It is
    // raised before the comparison, so the default trigger 0 matches nothing, and as it only
    // grows, the action runs at most once.
    if (buffer.empty() && ++handedOut_ == triggerAt_ && action_) action_();
    TestHost::pumpKeys(buffer);
  }

private:
  int handedOut_ = 0;
  int triggerAt_ = 0;
  std::function<void()> action_;
};

// The parent's copy of a child's result, rebuilt by finish() from the text runChild() wrote. The
// kind stays -1 when the child reported nothing, so such a run cannot pass for a real end.
struct Outcome {
  int kind = -1;
  int code = 0;
  std::string rescue;
  std::vector<std::string> rows;  // the text screen as the run left it, trailing blanks cut

  // The row two below the message: the rescue line follows the stop's empty row.
  std::string rowAfter(const std::string& message) const {
    // Writing the bound as r + 2 < size keeps it right for fewer than two rows, where size - 2
    // would wrap around. The row need only begin with the message, since an address follows it.
    for (std::size_t r = 0; r + 2 < rows.size(); ++r)
      if (rows[r].rfind(message, 0) == 0) return rows[r + 2];
    // A text that no test expects, so a missing message shows up in the failed comparison instead
    // of passing as an empty row.
    return "message not found";
  }
};

// What one child run is given. The callbacks are carried over by the fork and called in the child,
// so what they change in memory stays there, while what they do to the directory is seen by the
// parent as well.
struct Scenario {
  std::string keys;
  std::function<void(TriggerHost&)> arrange;  // a trigger, if any
  // RLIM_INFINITY means that runChild leaves the inherited limit alone.
  rlim_t fileSizeLimit = RLIM_INFINITY;
  bool asNobody = false;            // as another user when running as root, so that permissions hold
  bool inCurrentDirectory = false;  // the directory as ".", the way the window programs run
  std::function<void()> inject;     // sets the injected calls' hooks, in the child
  mode_t umask = 022;
};

// Each test gets a fresh directory and plays its runs there through start() and finish(), or run()
// for both. The checks in the parent look at the real directory after the child has ended.
class FaultInjectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's in the string itself, so the path may be taken from it only after
    // the call.
    std::string pattern = (fs::temp_directory_path() / "zorv-faults-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    top = pattern;
    // Another user must reach the directory inside.
    fs::permissions(top, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // The working directory lies one level down, so that a test can remove it or change its owner
    // and mode and still look into the parent for anything written beside it.
    dir = top / "work";
    fs::create_directory(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    // A test may leave the directory read-only, which would keep a user other than root from
    // deleting its entries. It may also be gone already, hence the ignored errors.
    fs::permissions(dir, fs::perms::owner_all, ignored);
    fs::remove_all(top, ignored);
  }

  void put(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
  // A file that is missing or cannot be opened gives an empty text, the same as an empty file.
  std::string contents(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Sorted, because a directory is listed in no fixed order. Names with a leading dot are
  // included, so a left-over temporary file shows up in a comparison. A directory that cannot be
  // read gives an empty list.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    std::error_code e;
    for (const auto& entry : fs::directory_iterator(dir, e)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool strayTemporaryFile() const {
    const auto names = entries();
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& n) { return n.find("zorv-tmp") != std::string::npos; });
  }
  static bool root() { return ::geteuid() == 0; }

  // The other user needs the directory for itself; its modes are set after this.
  void handDirectoryToNobody() {
    // Without root there is no one to hand the files to: runChild does not switch users then
    // either, and the permissions already hold for the present user.
    if (!root()) return;
    ASSERT_EQ(::chown(dir.c_str(), nobody, nobody), 0);
    for (const auto& entry : fs::directory_iterator(dir)) {
      // lchown changes a symbolic link itself, where chown would follow it to its target.
      ASSERT_EQ(::lchown(entry.path().c_str(), nobody, nobody), 0) << entry.path();
    }
  }

  // The process and the read end of its pipe. Each Child must go through finish() once, which
  // closes the pipe and collects the process.
  struct Child {
    pid_t pid;
    int report;
  };

  // A run in a child process; with a start signal (a pipe) it waits until the pipe is closed.
  Child start(const Scenario& scenario, const VariantProfile& profile, const int* startSignal = nullptr) {
    int channel[2];
    EXPECT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    EXPECT_GE(child, 0);
    if (child == 0) {
      ::close(channel[0]);
      // The child holds its own copy of the signal pipe's write end. It has to close that copy
      // first, or its read below would wait for an end of file that its own descriptor holds back.
      if (startSignal != nullptr) {
        ::close(startSignal[1]);
        char ignored;
        while (::read(startSignal[0], &ignored, 1) > 0) {}
      }
      // The child leaves by _exit, so it neither returns into the test framework nor flushes
      // output buffers copied from the parent.
      runChild(scenario, profile, channel[1]);
      ::_exit(0);
    }
    ::close(channel[1]);
    // The parent's write end is closed by now. Otherwise finish() would not see the end of the
    // report, and children forked later would inherit the descriptor and hold this pipe open too.
    return {child, channel[0]};
  }

  Outcome run(const Scenario& scenario, const VariantProfile& profile = colourProfile) {
    return finish(start(scenario, profile));
  }

  // Reads up to the end of the pipe before waiting for the process: a child blocked on a full pipe
  // would not end, and waiting first would then hang both.
  Outcome finish(const Child& child) {
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(child.report, buffer, sizeof buffer)) > 0;)
      report.append(buffer, static_cast<std::size_t>(n));
    ::close(child.report);
    int status = 0;
    EXPECT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    // The exit codes tell which step of runChild failed: 101 the change of user, 102 the file-size
    // limit, 103 writing the report, 104 entering the directory. A child ended by a signal fails
    // here as well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed: " << status;

    Outcome outcome;
    std::istringstream lines(report);
    std::string line;
    // The lines come in the order runChild writes them: kind, code, rescue text, then the screen
    // rows. A line that is missing leaves the default in place.
    if (std::getline(lines, line)) outcome.kind = std::atoi(line.c_str());
    if (std::getline(lines, line)) outcome.code = std::atoi(line.c_str());
    std::getline(lines, outcome.rescue);
    while (std::getline(lines, line)) outcome.rows.push_back(line);
    return outcome;
  }

  // Plays one scenario in the child and writes the report to the pipe. The settings come before
  // the file system and console are made, so the whole run is subject to them.
  void runChild(const Scenario& scenario, const VariantProfile& profile, int out) {
    // The group goes first: once the user id has been given up, the process may no longer change
    // its group.
    if (scenario.asNobody && root() && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(101);
    if (scenario.fileSizeLimit != RLIM_INFINITY) {
      const rlimit limit{scenario.fileSizeLimit, scenario.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(102);
    }
    ::umask(scenario.umask);
    // The hooks are set after the fork, so neither the parent nor the next scenario sees them.
    if (scenario.inject) scenario.inject();
    if (scenario.inCurrentDirectory && ::chdir(dir.c_str()) != 0) ::_exit(104);
    PosixFileSystem files(scenario.inCurrentDirectory ? std::string(".") : dir.string());
    TriggerHost host;
    host.keys(scenario.keys);
    if (scenario.arrange) scenario.arrange(host);
    Console console(profile.graphicsMode, host, files);
    auto state = std::make_unique<DrawingState>();
    const RunResult result = runProgram(console, profile, *state);

    // Line by line, as finish() takes it apart. The code is 0 when the run ended without an error,
    // and an empty rescue text still takes its line, so the rows after it do not shift.
    std::string report = std::to_string(static_cast<int>(result.kind)) + "\n" +
                         std::to_string(result.errorCode.value_or(0)) + "\n" + result.rescue + "\n";
    for (int row = 1; row <= ScreenState::rows; ++row) {
      std::string text;
      for (int column = 1; column <= 80; ++column)
        text += static_cast<char>(console.screen.cellAt(row, column).character);
      // On a row of blanks only, find_last_not_of gives npos, and adding 1 wraps it to 0, so the
      // whole text is erased. For "AB  " it gives 1, and erasing starts at 2.
      text.erase(text.find_last_not_of(' ') + 1);
      report += text + "\n";
    }
    // A write to a pipe may take only part of the text, so the loop goes on from what has been
    // taken.
    for (std::size_t done = 0; done < report.size();) {
      const ssize_t n = ::write(out, report.data() + done, report.size() - done);
      if (n <= 0) ::_exit(103);
      done += static_cast<std::size_t>(n);
    }
  }

  // top outlives what the tests do to dir, the directory the program works in.
  fs::path top, dir;
};

// One key item. It counts for TriggerHost::at, so in a run that begins with onePoint the first
// command key is item 3.
const std::string leaveHelp = " ";
const std::string onePoint = leaveHelp + "S";
// A point and twenty lines: a shape file of three blocks.
std::string longFigure() {
  std::string keys = onePoint;
  for (int i = 0; i < 20; ++i) keys += "1" + test::scan(77);
  return keys;
}

// Ends just before the address itself, which the tests leave open; rowAfter compares only this
// beginning.
std::string messageOf(int code) { return std::string(errorMessage(code)) + " at address "; }

TEST_F(FaultInjectionTest, FullDiskDuringASaveKeepsTheOldFileAndLeavesNothingHalfWritten) {
  put("OLD.SHP", "old");
  // Room for one block and a half: neither the save nor the rescue of the same figure fits.
  Scenario s;
  s.keys = longFigure() + "WYOLD.SHP\r";
  // Blocks are 128 bytes, so 200 bytes hold the first and 72 bytes of the second. The limit
  // applies to each file by itself, so the rescue fails as well although the first attempt is
  // over.
  s.fileSizeLimit = 200;
  const Outcome o = run(s);
  EXPECT_EQ(o.kind, static_cast<int>(RunEndKind::error));
  EXPECT_EQ(o.code, ErrorCode::diskFull);
  EXPECT_EQ(o.rescue, "Figure not saved");
  EXPECT_EQ(o.rowAfter(messageOf(ErrorCode::diskFull)), "Figure not saved");
  EXPECT_EQ(contents("OLD.SHP"), "old");
  // This list includes names with a leading dot, so it covers the temporary file of the save too.
  EXPECT_EQ(entries(), std::vector<std::string>{"OLD.SHP"}) << "no rescue file in part, no temporary file";
}

TEST_F(FaultInjectionTest, ReadOnlyDirectoryRefusesTheSaveAndTheRescue) {
  put("OLD.SHP", "old");
  handDirectoryToNobody();
  // Reading and entering stay allowed for all, writing for no one: names can still be looked up,
  // but no entry can be made or replaced. Root would pass over these modes, hence the other user.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  Scenario s;
  s.keys = onePoint + "WYOLD.SHP\r";
  s.asNobody = true;
  const Outcome o = run(s);
  EXPECT_EQ(o.code, ErrorCode::tooManyFiles);
  EXPECT_EQ(o.rowAfter(messageOf(ErrorCode::tooManyFiles)), "Figure not saved");
  EXPECT_EQ(contents("OLD.SHP"), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"OLD.SHP"});
}

TEST_F(FaultInjectionTest, DirectoryRemovedDuringTheRunIsADriveWithoutItsDisk) {
  Scenario s;
  s.keys = onePoint + "WYA.SHP\r";
  s.arrange = [this](TriggerHost& host) { host.at(3, [this] { fs::remove_all(dir); }); };  // before "W"
  const Outcome o = run(s);
  EXPECT_EQ(o.code, ErrorCode::diskNotReady);
  EXPECT_EQ(o.rowAfter(messageOf(ErrorCode::diskNotReady)), "Figure not saved");
  EXPECT_FALSE(fs::exists(dir));
  // Lists the parent directory, because entries() would give an empty list for the missing
  // directory whatever had been written elsewhere.
  EXPECT_EQ(std::vector<std::string>{}, [&] {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(top)) left.push_back(e.path().filename().string());
    return left;
  }()) << "nothing written beside the directory";
}

TEST_F(FaultInjectionTest, FileThatVanishesAfterTheListingIsNotFoundAndTheFigureIsRescued) {
  for (const VariantProfile* profile : {&colourProfile, &highResolutionProfile}) {
    SCOPED_TRACE(std::string(profile->buildName));
    // Each profile starts from an empty directory; a rescue file from the first pass would push
    // the second one on to RESCUE01.SHP.
    fs::remove_all(dir);
    fs::create_directory(dir);
    put("CUBE.SHP", "old");
    Scenario s;
    s.keys = onePoint + "RYCUBE.SHP\r";
    // The listing is on the screen while the name is typed: the file goes before its first letter.
    s.arrange = [this](TriggerHost& host) { host.at(5, [this] { fs::remove(dir / "CUBE.SHP"); }); };
    const Outcome o = run(s, *profile);
    EXPECT_EQ(o.code, ErrorCode::fileNotFound);
    ASSERT_FALSE(o.rows.empty());
    // The listing pads the name to eight columns before the extension, and the row still shows the
    // file that is gone by now.
    EXPECT_EQ(o.rows[0], "CUBE    .SHP");
    EXPECT_EQ(o.rowAfter(messageOf(ErrorCode::fileNotFound)), "Figure saved in RESCUE00.SHP");
    EXPECT_EQ(entries(), std::vector<std::string>{"RESCUE00.SHP"});
    // A one-point figure has 2 at its head, just as the worked example further down, with nextSlot
    // 3, has 3. The short text is filled up to one full block of 128 bytes.
    EXPECT_EQ(contents("RESCUE00.SHP").substr(0, 5), " 2 \r\n");
    EXPECT_EQ(contents("RESCUE00.SHP").size(), 128u);
  }
}

struct OddNameCase {
  const char* name;
  int code;
};

TEST_F(FaultInjectionTest, NamesThatAreNotOrdinaryFilesEndWithBadFileModeWithoutHanging) {
  // Opening a pipe for reading normally waits for a writer, and /dev/zero has no end, so a plain
  // open and read would hang on these two. The dangling link is in the directory, yet counts as
  // not found because its target is missing.
  const OddNameCase cases[] = {{"FOLDER", ErrorCode::badFileMode},
                               {"PIPE", ErrorCode::badFileMode},
                               {"ZERO", ErrorCode::badFileMode},
                               {"DANGLING", ErrorCode::fileNotFound}};
  for (const VariantProfile* profile : {&colourProfile, &highResolutionProfile}) {
    for (const OddNameCase& c : cases) {
      SCOPED_TRACE(std::string(profile->buildName) + " " + c.name);
      fs::remove_all(dir);
      fs::create_directory(dir);
      put("CUBE.SHP", "old");
      fs::create_directory(dir / "FOLDER");
      ASSERT_EQ(::mkfifo((dir / "PIPE").c_str(), 0644), 0);
      fs::create_symlink("/dev/zero", dir / "ZERO");
      fs::create_symlink(dir / "NOWHERE", dir / "DANGLING");
      Scenario s;
      s.keys = onePoint + "RY" + c.name + "\r";
      const Outcome o = run(s, *profile);
      EXPECT_EQ(o.code, c.code);
      EXPECT_EQ(o.rowAfter(messageOf(c.code)), "Figure saved in RESCUE00.SHP");
      EXPECT_EQ(contents("CUBE.SHP"), "old");
      EXPECT_TRUE(fs::is_regular_file(dir / "RESCUE00.SHP"));
      EXPECT_FALSE(strayTemporaryFile());
    }
  }
}

TEST_F(FaultInjectionTest, SavingOverAFolderIsRefusedAndTheFigureRescued) {
  fs::create_directory(dir / "FOLDER");
  Scenario s;
  s.keys = onePoint + "WYFOLDER\r";
  const Outcome o = run(s);
  EXPECT_EQ(o.code, ErrorCode::tooManyFiles);
  EXPECT_EQ(o.rowAfter(messageOf(ErrorCode::tooManyFiles)), "Figure saved in RESCUE00.SHP");
  EXPECT_TRUE(fs::is_directory(dir / "FOLDER"));
  EXPECT_EQ(entries(), (std::vector<std::string>{"FOLDER", "RESCUE00.SHP"}));
}

TEST_F(FaultInjectionTest, FileWithoutReadPermissionIsADiskErrorAndTheFigureIsRescued) {
  put("SECRET.SHP", " 1 \r\n 0  0  0  0 \r\n\x1a");
  handDirectoryToNobody();
  // Mode 000 stops the owner too, but not root. The directory itself stays writable for the other
  // user, which is why the rescue succeeds here.
  fs::permissions(dir / "SECRET.SHP", fs::perms::none);
  Scenario s;
  s.keys = onePoint + "RYSECRET.SHP\r";
  s.asNobody = true;
  const Outcome o = run(s);
  EXPECT_EQ(o.code, ErrorCode::diskMediaError);
  EXPECT_EQ(o.rowAfter(messageOf(ErrorCode::diskMediaError)), "Figure saved in RESCUE00.SHP");
  EXPECT_EQ(entries(), (std::vector<std::string>{"RESCUE00.SHP", "SECRET.SHP"}));
}

TEST_F(FaultInjectionTest, AStopWithAnEmptyFigureWritesNoRescueFile) {
  Scenario s;
  // The directory is empty, so the run stops before a name is asked for, and the keys hold none.
  s.keys = leaveHelp + "RY";  // nothing to list
  const Outcome o = run(s);
  EXPECT_EQ(o.code, ErrorCode::fileNotFound);
  EXPECT_EQ(o.rescue, "");
  EXPECT_EQ(o.rowAfter(messageOf(ErrorCode::fileNotFound)), "");
  EXPECT_TRUE(entries().empty());
}

// For directories other than the working one. The order is left as it comes, as the tests only ask
// whether the list is empty.
std::vector<std::string> entriesOf(const fs::path& path) {
  std::vector<std::string> names;
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(path, e)) names.push_back(entry.path().filename().string());
  return names;
}

TEST_F(FaultInjectionTest, CurrentDirectoryRemovedIsADriveWithoutItsDisk) {
  for (const char* command : {"WYA.SHP\r", "RY"}) {
    SCOPED_TRACE(command);
    // The first pass removes the directory, so the second has to make it again.
    fs::create_directories(dir);
    // Gives "R" something to list: in an empty directory that is still there, the same command
    // ends with fileNotFound instead.
    put("OLD.SHP", "old");
    Scenario s;
    s.keys = onePoint + command;
    s.inCurrentDirectory = true;
    s.arrange = [this](TriggerHost& host) { host.at(3, [this] { fs::remove_all(dir); }); };  // before "W" or "R"
    const Outcome o = run(s);
    EXPECT_EQ(o.code, ErrorCode::diskNotReady);
    EXPECT_EQ(o.rowAfter(messageOf(ErrorCode::diskNotReady)), "Figure not saved");
    EXPECT_TRUE(entriesOf(top).empty()) << "nothing written beside the directory";
  }
}

TEST_F(FaultInjectionTest, DirectoryRemovedDuringTheWriteIsADriveWithoutItsDisk) {
  put("OLD.SHP", "old");
  Scenario s;
  s.keys = longFigure() + "WYOLD.SHP\r";
  s.inject = [this] {
    // Once: the blocks are written, the file is not yet in place.
    test::beforeFsync = [this, done = false]() mutable {
      // The flag lives inside the stored callback and is set before the removal, so a later flush
      // finds it set and does nothing. Returning 0 lets the flush go on, while another value
      // stands for its error.
      if (!std::exchange(done, true)) fs::remove_all(dir);
      return 0;
    };
  };
  const Outcome o = run(s);
  EXPECT_EQ(o.code, ErrorCode::diskNotReady);
  EXPECT_EQ(o.rowAfter(messageOf(ErrorCode::diskNotReady)), "Figure not saved");
  EXPECT_TRUE(entriesOf(top).empty());
}

TEST_F(FaultInjectionTest, FailuresWhilePuttingTheFileInPlace) {
  const struct {
    const char* what;
    // A 0 means that the call is not made to fail, so each case breaks just one of the two steps.
    int fsyncError, renameError, code;
  } cases[] = {
      {"an input/output error while flushing", EIO, 0, ErrorCode::deviceIoError},
      {"no room left when flushing", ENOSPC, 0, ErrorCode::diskFull},
      {"a rename across devices", 0, EXDEV, ErrorCode::diskMediaError},
      {"a name in use by the system", 0, EBUSY, ErrorCode::diskMediaError},
      {"a rename the directory refuses", 0, EACCES, ErrorCode::tooManyFiles},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directory(dir);
    put("OLD.SHP", "old");
    Scenario s;
    s.keys = onePoint + "WYOLD.SHP\r";
    s.inject = [&c] {
      // The save's own flush fails; the rescue's goes through.
      test::beforeFsync = [error = c.fsyncError]() mutable { return std::exchange(error, 0); };
      test::renameatError = c.renameError;
    };
    const Outcome o = run(s);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.rowAfter(messageOf(c.code)), "Figure saved in RESCUE00.SHP");
    EXPECT_EQ(contents("OLD.SHP"), "old");
    EXPECT_EQ(entries(), (std::vector<std::string>{"OLD.SHP", "RESCUE00.SHP"}));
  }
}

TEST_F(FaultInjectionTest, SaveAndReadAgreeOnANameInAnotherCase) {
  put("CUBE.SHP", "old");
  Scenario s;
  // Three spellings of one name: the save as cube.shp lands in the existing CUBE.SHP, Cube.shp
  // reads it back, and OUT.SHP receives the figure again, so that the two files can be compared
  // byte for byte.
  s.keys = onePoint + "WYcube.shp\r@RYCube.shp\rWYOUT.SHP\r!";
  const Outcome o = run(s);
  EXPECT_EQ(o.kind, static_cast<int>(RunEndKind::end));
  EXPECT_EQ(entries(), (std::vector<std::string>{"CUBE.SHP", "OUT.SHP"})) << "no second file beside CUBE.SHP";
  EXPECT_EQ(contents("CUBE.SHP").substr(0, 5), " 2 \r\n");
  EXPECT_EQ(contents("OUT.SHP"), contents("CUBE.SHP")) << "the figure read back is the one saved";
}

// Calls the two commands directly in the test's own process, with no child and no program loop, so
// the state can be set and looked at.
TEST_F(FaultInjectionTest, WriteCommandPutsTheWorkedExampleOnDisk) {
  PosixFileSystem files(dir.string());
  test::TestHost host;
  Console console(ScreenMode::colourGraphics, host, files);
  console.screen.enterGraphicsScreen(1);
  DrawingState state;
  initDrawingState(state);
  state.nextSlot = Single(3);
  state.points[2] = {Single(1), Single(10), Single(-20), Single(30)};
  // The drive prefix is dropped, and with no file of that name in any case yet, the name keeps its
  // small letters: the file is "shape1".
  host.keys("Y").keys("c:shape1\r");
  writeShape(console, state, colourProfile);
  // nextSlot comes first, then the records of slots 1 to 3, of which only slot 2 was filled.
  // Numbers have a blank or a minus in front and a blank behind; the byte 1A closes the text, and
  // zeros fill the block.
  std::string expected(" 3 \r\n 0  0  0  0 \r\n 1  10 -20  30 \r\n 0  0  0  0 \r\n\x1a");
  expected.resize(128, '\0');
  EXPECT_EQ(contents("shape1"), expected);

  host.keys("Y").keys("SHAPE1\r");
  DrawingState loaded;
  initDrawingState(loaded);
  readShape(console, loaded, highResolutionProfile);
  // The file holds 10, and reading it with highResolutionProfile gives 20. The screen mode,
  // checked next, stays as the console set it.
  EXPECT_EQ(loaded.points[2].x, Single(20));
  EXPECT_EQ(console.screen.mode(), ScreenMode::colourGraphics);
}

// Good for 0 to 99: the digits replace positions 6 and 7, so 7 gives RESCUE07.SHP and 42 gives
// RESCUE42.SHP. From 100 on, the first character would no longer be a digit.
std::string rescueName(int number) {
  std::string name = "RESCUE00.SHP";
  name[6] = static_cast<char>('0' + number / 10);
  name[7] = static_cast<char>('0' + number % 10);
  return name;
}

// A stop that rescues a one-point figure: the file to read is not there.
const std::string stopAfterOnePoint = onePoint + "RYMISSING\r";

TEST_F(FaultInjectionTest, TheRescueGoesPastNamesTakenInAnyWay) {
  put("OTHER.SHP", "x");  // something to list
  fs::create_directory(dir / "RESCUE00.SHP");
  ASSERT_EQ(::mkfifo((dir / "RESCUE01.SHP").c_str(), 0644), 0);
  // A check that follows links would call this name free, as the target does not exist; the entry
  // itself still takes it.
  fs::create_symlink(dir / "NOWHERE", dir / "RESCUE02.SHP");
  // Takes number 03 although it is in small letters, so names are compared without regard to case
  // here too.
  put("rescue03.shp", "old");
  fs::create_symlink("/dev/zero", dir / "RESCUE04.SHP");
  Scenario s;
  s.keys = stopAfterOnePoint;
  const Outcome o = run(s);
  EXPECT_EQ(o.code, ErrorCode::fileNotFound);
  EXPECT_EQ(o.rescue, "Figure saved in RESCUE05.SHP");
  EXPECT_EQ(contents("RESCUE05.SHP").substr(0, 5), " 2 \r\n");
  EXPECT_EQ(contents("rescue03.shp"), "old");
  EXPECT_TRUE(fs::is_directory(dir / "RESCUE00.SHP"));
  EXPECT_FALSE(strayTemporaryFile());
}

TEST_F(FaultInjectionTest, OnlyAllHundredNamesTakenLeaveTheFigureUnsaved) {
  put("OTHER.SHP", "x");
  for (int n = 0; n <= 99; ++n) {
    const fs::path path = dir / rescueName(n);
    // Spreads four kinds of entry evenly, 25 of each, so that no kind is passed over at just one
    // place in the row.
    switch (n % 4) {
      case 0: put(rescueName(n), "old"); break;
      case 1: fs::create_directory(path); break;
      case 2: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
      default: fs::create_symlink(dir / "NOWHERE", path); break;
    }
  }
  Scenario s;
  s.keys = stopAfterOnePoint;
  const Outcome o = run(s);
  EXPECT_EQ(o.rescue, "Figure not saved");
  // The hundred taken names and OTHER.SHP, with nothing added.
  EXPECT_EQ(entries().size(), 101u);
  EXPECT_FALSE(strayTemporaryFile());
}

TEST_F(FaultInjectionTest, ANameTakenByAnotherRunAtTheLastMomentGivesWayToTheNext) {
  put("OTHER.SHP", "x");
  Scenario s;
  s.keys = stopAfterOnePoint;
  // The rescue's file is written; before it is put in place, another run takes the name.
  s.inject = [this] {
    // The name was free when it was chosen, so only putting the file in place without replacing
    // can notice the other one. Just the first flush makes the rival file; the try for
    // RESCUE01.SHP meets none.
    test::beforeFsync = [this, done = false]() mutable {
      if (!std::exchange(done, true)) put("RESCUE00.SHP", "theirs");
      return 0;
    };
  };
  const Outcome o = run(s);
  EXPECT_EQ(o.rescue, "Figure saved in RESCUE01.SHP");
  EXPECT_EQ(contents("RESCUE00.SHP"), "theirs");
  EXPECT_EQ(contents("RESCUE01.SHP").substr(0, 5), " 2 \r\n");
  EXPECT_FALSE(strayTemporaryFile());
}

TEST_F(FaultInjectionTest, ManyRunsStoppingAtOnceEachSaveTheirFigure) {
  put("OTHER.SHP", "x");
  constexpr int runs = 40;
  int startSignal[2];
  // The children wait on this pipe in start(). Nothing is written to it: closing the last write
  // end releases them, which can happen only after all of them have been forked.
  ASSERT_EQ(::pipe(startSignal), 0);
  Scenario s;
  s.keys = stopAfterOnePoint;
  std::vector<Child> children;
  for (int i = 0; i < runs; ++i)
    children.push_back(start(s, i % 2 ? highResolutionProfile : colourProfile, startSignal));
  ::close(startSignal[0]);
  ::close(startSignal[1]);  // all at once
  std::vector<std::string> lines;
  for (const Child& child : children) lines.push_back(finish(child).rescue);
  std::sort(lines.begin(), lines.end());
  std::vector<std::string> expected;
  // The runs may finish in any order, so the sorted messages are compared: 40 runs must take
  // exactly 00 to 39, with no number used twice or left out. Two digits make the text order the
  // number order.
  for (int n = 0; n < runs; ++n) expected.push_back("Figure saved in " + rescueName(n));
  EXPECT_EQ(lines, expected);
  for (int n = 0; n < runs; ++n) EXPECT_EQ(contents(rescueName(n)).substr(0, 5), " 2 \r\n") << n;
  EXPECT_FALSE(strayTemporaryFile());
}

// A process that ended at once: its id names no process for a while.
pid_t deadProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // The process has been waited for; without that it would stay as a zombie, and its id would
  // still count as existing.
  return child;
}

TEST_F(FaultInjectionTest, ASaveKilledMidwayLeavesATemporaryThatTheNextSaveRemoves) {
  put("OLD.SHP", "old");
  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    // SIGKILL cannot be caught, so no destructor or handler gets to remove the temporary file. If
    // the hook were not reached, the child would leave by _exit and the WIFSIGNALED check would
    // fail.
    test::beforeFsync = [] { return ::raise(SIGKILL); };  // the blocks are written, then the end
    PosixFileSystem files(dir.string());
    auto out = files.createOutput("OLD.SHP", ExistingFile::replace);
    out->write(std::vector<std::uint8_t>(300, 'x'));
    out->commit();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The name is a dot, the target's name, the marker and the id of the writing process. That id is
  // how a later save can tell a dead writer from a running one.
  const std::string left = ".OLD.SHP.zorv-tmp-" + std::to_string(killed);
  ASSERT_EQ(entries(), (std::vector<std::string>{left, "OLD.SHP"}));
  EXPECT_EQ(fs::file_size(dir / left), 300u);

  // Beside it: another dead save's second try, and what must stay: a save still running (this
  // process), and names or entries that only look like a temporary.
  const std::string dead = std::to_string(deadProcess());
  const std::string alive = std::to_string(::getpid());
  put(".B.SHP.zorv-tmp-" + dead + "-2", "b");
  put(".LIVE.SHP.zorv-tmp-" + alive, "live");
  put("NODOT.zorv-tmp-" + dead, "n");
  put(".ODD.zorv-tmp-" + dead + "x", "o");
  fs::create_directory(dir / (".FOLDER.zorv-tmp-" + dead));
  fs::create_symlink("OLD.SHP", dir / (".LINK.zorv-tmp-" + dead));

  Scenario s;
  s.keys = onePoint + "WYNEW.SHP\r!";
  const Outcome o = run(s);
  EXPECT_EQ(o.kind, static_cast<int>(RunEndKind::end));
  // Missing from this list are the killed save's file and the one for B.SHP with its "-2": both
  // name a dead process in the full pattern and are regular files. Each of the others breaks one
  // of these conditions.
  std::vector<std::string> expected = {".FOLDER.zorv-tmp-" + dead,
                                       ".LINK.zorv-tmp-" + dead,
                                       ".LIVE.SHP.zorv-tmp-" + alive,
                                       ".ODD.zorv-tmp-" + dead + "x",
                                       "NEW.SHP",
                                       "NODOT.zorv-tmp-" + dead,
                                       "OLD.SHP"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(), expected);
  EXPECT_EQ(contents("OLD.SHP"), "old");
}

TEST_F(FaultInjectionTest, SavingOverAnotherUsersFileKeepsItsModeAndWhereAllowedItsOwner) {
  put("PRIVATE.SHP", "old");
  put("SHARED.SHP", "old");
  handDirectoryToNobody();
  // As root: PRIVATE.SHP stays nobody's, mode 600. As nobody, over root's SHARED.SHP: the file
  // becomes nobody's (it may not be given away) and keeps its mode 664.
  ASSERT_EQ(::chmod((dir / "PRIVATE.SHP").c_str(), 0600), 0);
  ASSERT_EQ(::chmod((dir / "SHARED.SHP").c_str(), 0664), 0);
  // Only root can set up a file of another owner. Without root both files belong to the present
  // user, and the test checks the modes alone.
  if (root()) { ASSERT_EQ(::chown((dir / "SHARED.SHP").c_str(), 0, 0), 0); }
  for (const bool asNobody : {false, true}) {
    Scenario s;
    s.keys = onePoint + (asNobody ? "WYSHARED.SHP\r!" : "WYPRIVATE.SHP\r!");
    s.asNobody = asNobody;
    s.umask = 0;  // the usual mode would be 666
    const Outcome o = run(s);
    EXPECT_EQ(o.kind, static_cast<int>(RunEndKind::end));
  }
  struct stat status {};
  ASSERT_EQ(::stat((dir / "PRIVATE.SHP").c_str(), &status), 0);
  // The mask cuts off the file-type bits and keeps the permissions together with the set-id and
  // sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  if (root()) { EXPECT_EQ(status.st_uid, nobody); }
  EXPECT_EQ(contents("PRIVATE.SHP").substr(0, 5), " 2 \r\n");
  ASSERT_EQ(::stat((dir / "SHARED.SHP").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0664u);
  if (root()) { EXPECT_EQ(status.st_uid, nobody); }
  EXPECT_EQ(contents("SHARED.SHP").substr(0, 5), " 2 \r\n");
}

}  // namespace
}  // namespace zorv
