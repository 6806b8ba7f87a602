/*
 * Runs PosixFileSystem and putFile against a real folder, and checks what is left on the disk
 * after each save, failure or refusal. A save goes from createOutput through write to commit, and
 * the old file must stay readable until the commit. The fixture makes a fresh folder for each test
 * and looks into it by its own means, so the code under test does not vouch for itself. Other
 * tests cover how names match regardless of case, which mode and owner a new file gets, the form
 * of temporary names and how errno values become the program's error codes. Tests that change the
 * umask put it back, since it belongs to the whole process.
 */
#include "host/files/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/errors.h"
#include "support/file_checks.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::bytesOf;
using test::failureOf;
using test::nameTaken;
using test::readAll;

// The helpers use the standard library directly, not PosixFileSystem. put and contents take a name
// exactly as spelled, so on a case-sensitive disk they show which of two spellings was written.
class PosixFileSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zorv-files-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable buffer, and pattern holds the
    // folder's real name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  // The mode comes back first: a test that made the folder read-only may have ended early, and its
  // files could not be removed then. The error code keeps a failed cleanup from throwing.
  void TearDown() override {
    ::chmod(dir.c_str(), 0755);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  void put(const std::string& name, std::string_view text) { std::ofstream(dir / name, std::ios::binary) << text; }
  Bytes contents(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Shows everything in the folder, hidden temporary files included, which listFiles leaves out.
  // The iterator's order is unspecified, hence the sort.
  std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Root passes permission checks, so tests that rely on a refusal skip themselves.
  static bool runningAsRoot() { return ::geteuid() == 0; }

  fs::path dir;
};

TEST_F(PosixFileSystemTest, WrittenFileAppearsOnlyOnCommit) {
  PosixFileSystem files(dir.string());
  put("OLD.SHP", "old");
  {
    auto out = files.createOutput("OLD.SHP", ExistingFile::replace);
    out->write(bytesOf("new text"));
    EXPECT_EQ(contents("OLD.SHP"), bytesOf("old"));
    EXPECT_EQ(files.listFiles(), std::vector<std::string>{"OLD.SHP"}) << "the temporary file is hidden";
    out->commit();
    // A second commit has to pass without a failure and leave the file as the first one put it.
    out->commit();
  }
  EXPECT_EQ(contents("OLD.SHP"), bytesOf("new text"));
  EXPECT_EQ(entries(), std::vector<std::string>{"OLD.SHP"});
}

TEST_F(PosixFileSystemTest, AbandonedFileLeavesTheOldOneAndNoTrace) {
  PosixFileSystem files(dir.string());
  put("OLD.SHP", "old");
  {
    // The output goes out of scope without a commit, so its destruction alone has to clear the
    // temporary file away.
    auto out = files.createOutput("OLD.SHP", ExistingFile::replace);
    out->write(bytesOf("half"));
  }
  EXPECT_EQ(contents("OLD.SHP"), bytesOf("old"));
  EXPECT_EQ(entries(), std::vector<std::string>{"OLD.SHP"});
}

TEST_F(PosixFileSystemTest, NonReplacingSaveNeverTakesANameInUse) {
  put("TAKEN", "old");
  put("lower.shp", "old");
  fs::create_directory(dir / "FOLDER");
  ASSERT_EQ(::mkfifo((dir / "PIPE").c_str(), 0644), 0);
  // The link leads nowhere, so a check that follows links would report the name as free.
  fs::create_symlink(dir / "NOWHERE", dir / "DANGLING");
  const auto before = entries();
  PosixFileSystem files(dir.string());
  // "LOWER.SHP" and "dangling" differ from the entries only in case: a name counts as in use in
  // any spelling, whatever kind of entry holds it.
  for (const char* name : {"TAKEN", "LOWER.SHP", "FOLDER", "PIPE", "DANGLING", "dangling"}) {
    EXPECT_TRUE(nameTaken([&] { files.createOutput(name, ExistingFile::keep); })) << name;
  }
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(contents("TAKEN"), bytesOf("old"));

  // Taken between the start of the save and its end, as by another run.
  auto late = files.createOutput("LATE", ExistingFile::keep);
  // createOutput found the name free, so only the commit can notice the file that put makes next.
  // It must refuse then, too, instead of renaming over it.
  late->write(bytesOf("new"));
  put("LATE", "theirs");
  EXPECT_TRUE(nameTaken([&] { late->commit(); }));
  // Destroys the refused output now, so that the listing at the end would show a temporary file it
  // left.
  late.reset();
  EXPECT_EQ(contents("LATE"), bytesOf("theirs"));

  auto fresh = files.createOutput("FREE", ExistingFile::keep);
  fresh->write(bytesOf("new"));
  fresh->commit();
  EXPECT_EQ(contents("FREE"), bytesOf("new"));
  auto expected = before;
  expected.push_back("FREE");
  expected.push_back("LATE");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(), expected) << "no temporary file left";
}

TEST_F(PosixFileSystemTest, ListingShowsOrdinaryShortNamesSorted) {
  // The names cover each way of not being short: nine letters, two dots, an empty or long
  // extension, a leading dot, a trailing space, a control byte. The last literal is split because
  // a hex escape takes in every hex digit that follows, and \x01C would be a single escape.
  for (const char* name : {"SHAPE1", "CUBE.SHP", "a.b", "BOX.SHP", "LONGFILENAME.TXT", "ABCDEFGHI", "A.B.C", "A.",
                           "EXT.LONG", ".HIDDEN", "A B.C D", "TRAIL ",
                           "\x01"
                           "CTL"})
    put(name, "x");
  fs::create_directory(dir / "FOLDER");
  fs::create_symlink(dir / "CUBE.SHP", dir / "LINK.SHP");
  fs::create_symlink(dir / "FOLDER", dir / "LINKDIR");
  fs::create_symlink(dir / "NOWHERE", dir / "DANGLING");
  ASSERT_EQ(::mkfifo((dir / "PIPE").c_str(), 0644), 0);
  PosixFileSystem files(dir.string());
  // A link counts as what it leads to: LINK.SHP reaches an ordinary file and is listed, LINKDIR
  // and DANGLING are not. The order is by byte value, which puts "a.b" after all the capitals.
  EXPECT_EQ(files.listFiles(),
            (std::vector<std::string>{"A B.C D", "BOX.SHP", "CUBE.SHP", "LINK.SHP", "SHAPE1", "a.b"}));
}

TEST_F(PosixFileSystemTest, ReadingTakesANameRegardlessOfCase) {
  put("Cube.Shp", "abc");
  PosixFileSystem files(dir.string());
  EXPECT_EQ(readAll(files, "Cube.Shp"), bytesOf("abc"));
  EXPECT_EQ(readAll(files, "CUBE.SHP"), bytesOf("abc"));
  EXPECT_EQ(failureOf([&] { files.openInput("CUBE.SH"); }), ErrorCode::fileNotFound);
  // Only ordinary files match in another case, as for saving.
  fs::create_directory(dir / "BOX.SHP");
  // In another case the folder is passed over, so nothing is found. Its exact spelling reaches the
  // folder itself and fails for being no file.
  EXPECT_EQ(failureOf([&] { files.openInput("box.shp"); }), ErrorCode::fileNotFound);
  EXPECT_EQ(failureOf([&] { files.openInput("BOX.SHP"); }), ErrorCode::badFileMode);
  put("Box.shp", "box");
  EXPECT_EQ(readAll(files, "box.shp"), bytesOf("box"));
}

// The exact name comes first, then the first ordinary file in name order that differs only in
// case, then the name as typed. For "CUBE.SHP" beside "Cube.shp" and "cube.SHP" there is no exact
// match; 'C' sorts before 'c', so "Cube.shp" is replaced and keeps its spelling.
TEST_F(PosixFileSystemTest, SavingTakesTheFileThatReadingTheNameWouldRead) {
  const struct {
    const char* what;
    std::vector<std::string> before;  // files, "/" at the end for a folder
    std::string typed;
    std::vector<std::string> after;
    std::string written;  // the name that holds the new bytes
  } cases[] = {
      {"another case: that file, its name kept", {"CUBE.SHP"}, "cube.shp", {"CUBE.SHP"}, "CUBE.SHP"},
      {"no such file: the name as typed", {"BOX.SHP"}, "cube.shp", {"BOX.SHP", "cube.shp"}, "cube.shp"},
      {"two in other cases: the first in name order",
       {"Cube.shp", "cube.SHP"},
       "CUBE.SHP",
       {"Cube.shp", "cube.SHP"},
       "Cube.shp"},
      {"an exact match wins", {"CUBE.SHP", "cube.shp"}, "cube.shp", {"CUBE.SHP", "cube.shp"}, "cube.shp"},
      {"an exact match wins, other way round",
       {"CUBE.SHP", "cube.shp"},
       "CUBE.SHP",
       {"CUBE.SHP", "cube.shp"},
       "CUBE.SHP"},
      {"only a folder in another case: a new file", {"CUBE.SHP/"}, "cube.shp", {"CUBE.SHP", "cube.shp"}, "cube.shp"},
      {"a folder beside a file in other cases",
       {"CUBE.SHP/", "Cube.Shp"},
       "cube.shp",
       {"CUBE.SHP", "Cube.Shp"},
       "Cube.Shp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, or the files of the case before would take part in
    // the match.
    fs::remove_all(dir);
    fs::create_directory(dir);
    for (const std::string& name : c.before) {
      if (name.back() == '/')
        fs::create_directory(dir / name.substr(0, name.size() - 1));
      else
        put(name, "old");
    }
    PosixFileSystem files(dir.string());
    auto out = files.createOutput(c.typed, ExistingFile::replace);
    out->write(bytesOf("new"));
    out->commit();
    EXPECT_EQ(entries(), c.after);
    EXPECT_EQ(contents(c.written), bytesOf("new"));
    EXPECT_EQ(readAll(files, c.typed), bytesOf("new")) << "reading the typed name finds what was written";
  }
}

TEST_F(PosixFileSystemTest, ReplacingAFileInAnotherCaseKeepsItsMode) {
  put("PRIVATE.SHP", "old");
  ASSERT_EQ(::chmod((dir / "PRIVATE.SHP").c_str(), 0600), 0);
  PosixFileSystem files(dir.string());
  // The typed name has no file of its own, so the mode has to come from the file that matched,
  // PRIVATE.SHP.
  auto out = files.createOutput("private.shp", ExistingFile::replace);
  out->write(bytesOf("new"));
  out->commit();
  struct stat status {};
  ASSERT_EQ(::stat((dir / "PRIVATE.SHP").c_str(), &status), 0);
  // The mask drops the file type and keeps the permission bits together with set-user-ID,
  // set-group-ID and sticky.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(entries(), std::vector<std::string>{"PRIVATE.SHP"});
}

TEST_F(PosixFileSystemTest, ReadsLargeFilesWhole) {
  // 3 << 20 is 3145728 bytes. The NUL inside and the different last byte show a read that stops
  // early or loses its tail.
  std::string big(3 << 20, 'x');
  big[12345] = '\0';
  big.back() = 'y';
  put("BIG", big);
  PosixFileSystem files(dir.string());
  EXPECT_EQ(readAll(files, "BIG"), bytesOf(big));
}

TEST_F(PosixFileSystemTest, OnlyOrdinaryFilesAreOpenedForReading) {
  fs::create_directory(dir / "FOLDER");
  ASSERT_EQ(::mkfifo((dir / "PIPE").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "ZERO");
  fs::create_symlink(dir / "FOLDER", dir / "LINKDIR");
  PosixFileSystem files(dir.string());
  // A plain open of a FIFO for reading waits for a writer, and /dev/zero has no end, so a file
  // system that took these for files could hang here instead of failing.
  for (const char* name : {"FOLDER", "PIPE", "ZERO", "LINKDIR"})
    EXPECT_EQ(failureOf([&] { files.openInput(name); }), ErrorCode::badFileMode) << name;
}

TEST_F(PosixFileSystemTest, NamesOutsideTheDirectoryAreRefused) {
  put("X", "x");
  PosixFileSystem files(dir.string());
  // Both directions refuse such a name with the same code, which is not the one for a missing
  // file: the name itself is at fault.
  for (const char* name : {"", ".", "..", "../X", "A/B"}) {
    EXPECT_EQ(failureOf([&] { files.openInput(name); }), ErrorCode::badFileNumber) << name;
    EXPECT_EQ(failureOf([&] { files.createOutput(name, ExistingFile::replace); }), ErrorCode::badFileNumber) << name;
  }
}

TEST_F(PosixFileSystemTest, WritingOverAFolderOrAPipeIsRefused) {
  fs::create_directory(dir / "FOLDER");
  ASSERT_EQ(::mkfifo((dir / "PIPE").c_str(), 0644), 0);
  PosixFileSystem files(dir.string());
  // The two refusals differ: a folder gives tooManyFiles here, although opening one for reading
  // gives badFileMode, and a pipe gives badFileMode both ways.
  EXPECT_EQ(failureOf([&] { files.createOutput("FOLDER", ExistingFile::replace); }), ErrorCode::tooManyFiles);
  EXPECT_EQ(failureOf([&] { files.createOutput("PIPE", ExistingFile::replace); }), ErrorCode::badFileMode);
}

TEST_F(PosixFileSystemTest, MissingDirectoryIsADriveWithoutDisk) {
  // Constructing on a missing folder does not fail; the first operation does.
  PosixFileSystem files((dir / "GONE").string());
  EXPECT_EQ(failureOf([&] { files.listFiles(); }), ErrorCode::diskNotReady);
}

TEST_F(PosixFileSystemTest, EachFailingOperationShowsALocationOfItsOwn) {
  PosixFileSystem files((dir / "GONE").string());
  // Runs an action that should fail, checks its code and returns the location it carried. Two
  // actions that both went through would return the same "no failure" text and fail the
  // comparisons below.
  const auto locationOf = [](auto&& action) {
    try {
      action();
    } catch (const FatalError& e) {
      EXPECT_EQ(e.code, ErrorCode::diskNotReady);
      return e.location.text();
    }
    return std::string("no failure");
  };
  const std::string listing = locationOf([&] { files.listFiles(); });
  const std::string reading = locationOf([&] { files.openInput("A.SHP"); });
  const std::string writing = locationOf([&] { files.createOutput("A.SHP", ExistingFile::replace); });
  EXPECT_NE(listing, reading);
  EXPECT_NE(listing, writing);
  EXPECT_NE(reading, writing);
  // The same operation gives the same location again, so the location belongs to the operation and
  // not to the count of failures so far.
  EXPECT_EQ(locationOf([&] { files.listFiles(); }), listing);
}

TEST_F(PosixFileSystemTest, ReplacingKeepsThePermissionBitsOfTheOldFile) {
  const struct {
    // The set-user-ID and set-group-ID bits are not carried over: 04755 becomes 0755 and 02770
    // becomes 0770. A 0444 file can still be replaced, since a rename needs write permission on
    // the folder, not on the file.
    mode_t before, after;
  } cases[] = {{0600, 0600}, {0640, 0640}, {0604, 0604}, {0444, 0444}, {0755, 0755}, {04755, 0755}, {02770, 0770}};
  PosixFileSystem files(dir.string());
  for (const auto& c : cases) {
    put("OLD.SHP", "old");
    ASSERT_EQ(::chmod((dir / "OLD.SHP").c_str(), c.before), 0);
    auto out = files.createOutput("OLD.SHP", ExistingFile::replace);
    out->write(bytesOf("new"));
    out->commit();
    struct stat status {};
    ASSERT_EQ(::stat((dir / "OLD.SHP").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.after) << std::oct << c.before;
    EXPECT_EQ(contents("OLD.SHP"), bytesOf("new"));
  }
}

TEST_F(PosixFileSystemTest, ANewFileGetsTheUsualMode) {
  // With this umask the usual 0666 becomes 0666 & ~027 = 0640. A temporary file's private mode
  // left in place would show as something else.
  const mode_t previous = ::umask(027);
  PosixFileSystem files(dir.string());
  for (const ExistingFile existing : {ExistingFile::replace, ExistingFile::keep}) {
    const std::string name = existing == ExistingFile::replace ? "NEW.SHP" : "RESCUE00.SHP";
    auto out = files.createOutput(name, existing);
    // Nothing was written, and the commit still has to make the file, empty.
    out->commit();
    struct stat status {};
    ASSERT_EQ(::stat((dir / name).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << name;
  }
  ::umask(previous);
}

TEST_F(PosixFileSystemTest, RootGivesTheNewFileTheOldOnesOwnerAndGroup) {
  if (!runningAsRoot()) GTEST_SKIP() << "only root may give a file away";
  put("OLD.SHP", "old");
  // The ids only have to differ from root's own, so that a file left with its creator's ids shows.
  ASSERT_EQ(::chown((dir / "OLD.SHP").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod((dir / "OLD.SHP").c_str(), 0600), 0);
  PosixFileSystem files(dir.string());
  auto out = files.createOutput("OLD.SHP", ExistingFile::replace);
  out->write(bytesOf("new"));
  out->commit();
  struct stat status {};
  ASSERT_EQ(::stat((dir / "OLD.SHP").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST(TemporaryNames, OnlyTheSavesOwnFormCarriesAProcess) {
  // A third argument of 0 adds nothing to the name; any other, such as 3, is appended after the
  // process number.
  EXPECT_EQ(temporaryNameFor("CUBE.SHP", 4711, 0), ".CUBE.SHP.zorv-tmp-4711");
  EXPECT_EQ(temporaryNameFor("a b", 12, 3), ".a b.zorv-tmp-12-3");
  const struct {
    const char* name;
    // 0 stands for a name that is not a save's. The form needs a leading dot, a name that is not
    // empty, the marker and a process number without a leading zero, then at most one further
    // number. In ".a.zorv-tmp-5.zorv-tmp-6" the last marker counts, giving 6, because the file
    // being saved may itself be named like a temporary one.
    long process;
  } cases[] = {
      {".CUBE.SHP.zorv-tmp-4711", 4711},
      {".CUBE.SHP.zorv-tmp-4711-3", 4711},
      {".x.zorv-tmp-1", 1},
      {".a.zorv-tmp-5.zorv-tmp-6", 6},
      {"CUBE.SHP.zorv-tmp-4711", 0},
      {".zorv-tmp-4711", 0},
      {"..zorv-tmp-4711", 0},
      {".CUBE.zorv-tmp-", 0},
      {".CUBE.zorv-tmp-47x", 0},
      {".CUBE.zorv-tmp-4711-", 0},
      {".CUBE.zorv-tmp-4711-x", 0},
      {".CUBE.zorv-tmp-0", 0},
      {".CUBE.zorv-tmp-0471", 0},
      {".CUBE.zorv-tmp--4711", 0},
      {".CUBE.zorv-tmp-1234567890", 0},
      {".CUBE.zorv-tmp-12-3-4", 0},
      {"CUBE.SHP", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(processOfTemporaryName(c.name), c.process) << '"' << c.name << '"';
}

TEST_F(PosixFileSystemTest, UnreadableFileIsADiskError) {
  if (runningAsRoot()) GTEST_SKIP() << "permissions do not stop root";
  put("SECRET", "x");
  ::chmod((dir / "SECRET").c_str(), 0);
  PosixFileSystem files(dir.string());
  // A refused permission on opening reads as a media error, as the EACCES row for open in the
  // table at the end has it.
  EXPECT_EQ(failureOf([&] { files.openInput("SECRET"); }), ErrorCode::diskMediaError);
}

TEST_F(PosixFileSystemTest, ReadOnlyDirectoryRefusesTheNewFile) {
  if (runningAsRoot()) GTEST_SKIP() << "permissions do not stop root";
  put("OLD.SHP", "old");
  ::chmod(dir.c_str(), 0555);
  PosixFileSystem files(dir.string());
  // OLD.SHP itself is still writable, so an overwrite in place would have gone through. The save
  // fails because it has to make a new file in the folder.
  EXPECT_EQ(failureOf([&] { files.createOutput("OLD.SHP", ExistingFile::replace); }), ErrorCode::tooManyFiles);
  ::chmod(dir.c_str(), 0755);
  EXPECT_EQ(contents("OLD.SHP"), bytesOf("old"));
  EXPECT_EQ(entries(), std::vector<std::string>{"OLD.SHP"});
}

// A file-size limit applies to root as well: the write fails as on a full disk.
TEST_F(PosixFileSystemTest, FullDiskLeavesTheOldFileIntact) {
  put("OLD.SHP", "old");
  // The limit binds a whole process and cannot be raised again without privilege, so it is set in
  // a child only.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Two blocks make 256 bytes and fit; the third would end at 384, past the limit of 300. The
    // failure may show in a write or in the commit, and the code is the same.
    rlimit limit{300, 300};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    PosixFileSystem files(dir.string());
    // The code reaches the parent as the exit status. Leaving by _exit skips TearDown, which would
    // delete the folder the parent still has to look into.
    const int code = failureOf([&] {
      auto out = files.createOutput("OLD.SHP", ExistingFile::replace);
      const Bytes block(128, 'x');
      for (int i = 0; i < 4; ++i) out->write(block);
      out->commit();
    });
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Going past the limit also raises SIGXFSZ, whose default action kills the process; a child
  // ended that way fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), ErrorCode::diskFull);
  EXPECT_EQ(contents("OLD.SHP"), bytesOf("old"));
  EXPECT_EQ(entries(), std::vector<std::string>{"OLD.SHP"});
}

// putFile, the one way the programs put a file at a path: what it replaces and what it never
// does. Each step failing in turn is in file_writers_test.cpp, for every program that writes.
class PutFile : public PosixFileSystemTest {
protected:
  // putFile takes a whole path, unlike createOutput, which takes a name within its folder.
  std::string at(const std::string& name) const { return (dir / name).string(); }
  // lstat looks at a link itself and not at what it leads to. The result is 0 when nothing is
  // there.
  static mode_t modeAt(const std::string& file) {
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0 ? status.st_mode : 0;
  }
  static void writeNew(WholeFile& file) { file.write(bytesOf("new")); }
};

TEST_F(PutFile, AReplacedFileKeepsItsModeAndANewOneGetsTheUsualMode) {
  const mode_t previous = ::umask(027);
  put("OLD", "old");
  // The umask would cut 0604 down to 0600, so the old mode survives only if it is set on the new
  // file explicitly.
  ASSERT_EQ(::chmod(at("OLD").c_str(), 0604), 0);
  EXPECT_TRUE(putFile(at("OLD"), ExistingFile::replace, writeNew));
  EXPECT_TRUE(putFile(at("NEW"), ExistingFile::replace, writeNew));
  ::umask(previous);
  EXPECT_EQ(contents("OLD"), bytesOf("new"));
  EXPECT_EQ(modeAt(at("OLD")) & 07777, 0604u);
  EXPECT_EQ(modeAt(at("NEW")) & 07777, 0640u);
  EXPECT_EQ(entries(), (std::vector<std::string>{"NEW", "OLD"}));
}

TEST_F(PutFile, OnlyAnOrdinaryFileIsReplaced) {
  fs::create_directory(dir / "FOLDER");
  ASSERT_EQ(::mkfifo(at("FIFO").c_str(), 0600), 0);
  struct Case {
    std::string target;
    std::string report;
  };
  // The targets are whole paths and lead outside the test's folder as well. A trailing slash still
  // reports the folder, and a missing parent folder reads as "no such file".
  for (const Case& c : {Case{at("FOLDER"), "is a folder"}, Case{at("FIFO"), "is a FIFO, not an ordinary file"},
                        Case{at("FOLDER") + "/", "is a folder"}, Case{"/dev/null", "is a device, not an ordinary file"},
                        Case{at("NONE") + "/FILE", "no such file"}}) {
    SCOPED_TRACE(c.target);
    bool written = false;
    try {
      // The callback only records that it ran: the target has to be judged before the caller is
      // asked for any bytes.
      putFile(c.target, ExistingFile::replace, [&](WholeFile&) { written = true; });
      ADD_FAILURE() << "put in place";
    } catch (const FileWriteFailure& failure) { EXPECT_EQ(failure.text(), c.report); }
    EXPECT_FALSE(written) << "refused before anything is written";
  }
  // A rename over the FIFO would have left an ordinary file under its name.
  EXPECT_TRUE(S_ISFIFO(modeAt(at("FIFO"))));
  EXPECT_EQ(entries(), (std::vector<std::string>{"FIFO", "FOLDER"}));
}

TEST_F(PutFile, AWriterThatGivesUpLeavesTheOldFileAndNothingElse) {
  put("OLD", "old");
  // A type of the test's own, unrelated to the errors putFile throws: it has to reach the caller
  // unchanged, with the cleanup done on the way.
  struct GaveUp {};
  EXPECT_THROW(putFile(at("OLD"), ExistingFile::replace,
                       [](WholeFile& file) {
                         // Writes first, so that there is a partly written file to clear away when
                         // the throw comes.
                         writeNew(file);
                         throw GaveUp{};
                       }),
               GaveUp);
  EXPECT_EQ(contents("OLD"), bytesOf("old"));
  EXPECT_EQ(entries(), std::vector<std::string>{"OLD"});
}

TEST_F(PutFile, WithoutReplacingANameInUseIsNeverOpened) {
  put("FILE", "theirs");
  ASSERT_EQ(::symlink("nowhere", at("LINK").c_str()), 0);
  for (const char* name : {"FILE", "LINK"}) {
    bool written = false;
    // A name in use is an answer here, false, and not an exception as with createOutput.
    EXPECT_FALSE(putFile(at(name), ExistingFile::keep, [&](WholeFile&) { written = true; })) << name;
    EXPECT_FALSE(written) << name;
  }
  // Taken by someone else while it is written: theirs stays, ours goes.
  EXPECT_FALSE(putFile(at("LATE"), ExistingFile::keep, [&](WholeFile& file) {
    // The name is free when putFile starts and is taken from inside the callback, so only the last
    // step can find out.
    writeNew(file);
    put("LATE", "theirs");
  }));
  EXPECT_EQ(contents("FILE"), bytesOf("theirs"));
  EXPECT_EQ(contents("LATE"), bytesOf("theirs"));
  EXPECT_EQ(entries(), (std::vector<std::string>{"FILE", "LATE", "LINK"}));
  EXPECT_TRUE(putFile(at("FREE"), ExistingFile::keep, writeNew));
  EXPECT_EQ(contents("FREE"), bytesOf("new"));
}

struct ErrnoCase {
  int error;
  // What was being done when the error came, since the same errno gives different codes by
  // operation.
  FileAccess access;
  int code;
};

// ENOENT shows why the operation matters: on open the file is missing, fileNotFound, but on
// create, place or directory it is the folder, diskNotReady. EIO likewise gives deviceIoError
// while writing or finishing and diskMediaError elsewhere.
TEST(PosixErrorMapping, HostErrorsReadAsTheProgramsMessages) {
  const ErrnoCase cases[] = {
      {ENOSPC, FileAccess::write, ErrorCode::diskFull},
      {EFBIG, FileAccess::write, ErrorCode::diskFull},
      {EDQUOT, FileAccess::finish, ErrorCode::diskFull},
      {ENOSPC, FileAccess::create, ErrorCode::diskFull},
      {EROFS, FileAccess::create, ErrorCode::diskWriteProtect},
      {EROFS, FileAccess::write, ErrorCode::diskWriteProtect},
      {EIO, FileAccess::write, ErrorCode::deviceIoError},
      {EIO, FileAccess::finish, ErrorCode::deviceIoError},
      {EIO, FileAccess::read, ErrorCode::diskMediaError},
      {EIO, FileAccess::open, ErrorCode::diskMediaError},
      {EIO, FileAccess::create, ErrorCode::diskMediaError},
      {EACCES, FileAccess::create, ErrorCode::tooManyFiles},
      {EPERM, FileAccess::create, ErrorCode::tooManyFiles},
      {EMFILE, FileAccess::create, ErrorCode::tooManyFiles},
      {ENFILE, FileAccess::create, ErrorCode::tooManyFiles},
      {ENAMETOOLONG, FileAccess::create, ErrorCode::tooManyFiles},
      {EACCES, FileAccess::open, ErrorCode::diskMediaError},
      {ENOENT, FileAccess::open, ErrorCode::fileNotFound},
      {EISDIR, FileAccess::read, ErrorCode::badFileMode},
      {EBADF, FileAccess::write, ErrorCode::deviceIoError},
      {ENOENT, FileAccess::directory, ErrorCode::diskNotReady},
      {EACCES, FileAccess::directory, ErrorCode::diskMediaError},
      {ENOENT, FileAccess::create, ErrorCode::diskNotReady},
      {ENOENT, FileAccess::place, ErrorCode::diskNotReady},
      {EXDEV, FileAccess::place, ErrorCode::diskMediaError},
      {EBUSY, FileAccess::place, ErrorCode::diskMediaError},
      {EIO, FileAccess::place, ErrorCode::diskMediaError},
      {EACCES, FileAccess::place, ErrorCode::tooManyFiles},
      {EISDIR, FileAccess::place, ErrorCode::tooManyFiles},
      {ENOSPC, FileAccess::place, ErrorCode::diskFull},
      {EXDEV, FileAccess::finish, ErrorCode::deviceIoError},
  };
  for (const ErrnoCase& c : cases)
    EXPECT_EQ(errorCodeForErrno(c.error, c.access), c.code)
        << "errno " << c.error << " access " << static_cast<int>(c.access);
}

}  // namespace
}  // namespace zorv
