// Where a window run reads and writes, and the note a rescue leaves for the next start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/sdl/rescue_note.h"
#include "host/sdl/run_folder.h"

namespace zorv::sdl {
namespace {

namespace fs = std::filesystem;

// A home folder of its own, and an environment that names it and nothing else.
class RunFolderTest : public ::testing::Test {
protected:
  // Clearing the folder first matters because a killed run leaves it behind and process ids come
  // round again. The .config folder is made here since opening an output file doesn't create
  // missing parents, and userDirs would then write nothing.
  void SetUp() override {
    home = fs::temp_directory_path() / ("zorv-run-folder-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    variables["HOME"] = home.string();
  }
  void TearDown() override { fs::remove_all(home); }

  // The returned function holds a pointer to the fixture and looks in the map when called, so
  // later changes to variables are seen. It must not outlive the test. An unset name gives
  // nullopt, which is different from a variable set to nothing.
  Environment environment() const {
    return [this](const char* name) -> std::optional<std::string> {
      const auto found = variables.find(name);
      if (found == variables.end()) return std::nullopt;
      return found->second;
    };
  }
  // Each call replaces the former text, as opening the stream truncates the file. The temporary
  // stream closes at the end of the statement, so the next lookup reads the full text.
  void userDirs(const std::string& text) { std::ofstream(home / ".config" / "user-dirs.dirs") << text; }
  static WindowOptions withFigure(const std::string& figure) {
    WindowOptions options;
    options.figure = figure;
    return options;
  }

  fs::path home;
  std::map<std::string, std::string> variables;
};

// ownFolder builds on documentsFolder: it appends ZORV to the documents folder, or to the home
// folder when there is none. Papers and Docs are made beforehand because a named folder counts
// only if it exists.
TEST_F(RunFolderTest, TheDocumentsFolderFromTheEnvironmentOrUserDirs) {
  fs::create_directories(home / "Papers");
  fs::create_directories(home / "Docs");
  EXPECT_EQ(documentsFolder(environment()), "");  // none named
  EXPECT_EQ(ownFolder(environment()), (home / "ZORV").string());

  // $HOME stands literally in the file, so the expected path shows that it is expanded, and that
  // the comment and the desktop entry are passed over.
  userDirs("# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  EXPECT_EQ(documentsFolder(environment()), (home / "Papers").string());
  EXPECT_EQ(ownFolder(environment()), (home / "Papers" / "ZORV").string());

  // user-dirs.dirs still names Papers here, so getting Docs proves the precedence.
  variables["XDG_DOCUMENTS_DIR"] = (home / "Docs").string();  // the environment first
  EXPECT_EQ(documentsFolder(environment()), (home / "Docs").string());

  // The home folder itself, or a folder that is not there, means none.
  variables["XDG_DOCUMENTS_DIR"] = home.string();
  EXPECT_EQ(ownFolder(environment()), (home / "ZORV").string());
  variables["XDG_DOCUMENTS_DIR"] = (home / "Gone").string();
  EXPECT_EQ(ownFolder(environment()), (home / "ZORV").string());
  // With the variable gone the file counts again. Its value ends in a slash, and must still be
  // recognised as the home folder.
  variables.erase("XDG_DOCUMENTS_DIR");
  userDirs("XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
  EXPECT_EQ(ownFolder(environment()), (home / "ZORV").string());
}

// The limits are eight characters before the dot and three after: 12345678.123 just fits, while
// LONGFILENAME has twelve and DEFG four. Lower case and a missing extension are accepted.
TEST_F(RunFolderTest, TypableShortNames) {
  for (const char* name : {"CUBE.SHP", "cube.shp", "SHAPE1", "A.B", "12345678.123", "A-B_C!.$$$"})
    EXPECT_TRUE(typableShortName(name)) << name;
  // Cut or read otherwise at the prompt, refused by the rule, or not typable as one key each.
  for (const char* name : {"", ".SHP", "LONGFILENAME.TXT", "ABC.DEFG", "A.B.C", "MY CUBE", " CUBE", "A,B", "\"A\"",
                           "C:CUBE", "CUBE\t", "W\xc3\xbcRFEL"})
    EXPECT_FALSE(typableShortName(name)) << name;
}

// A figure's path is split into the folder to run in and the bare name. No CUBE.SHP is ever
// written here, so the empty errors also show that the figure itself need not exist yet.
TEST_F(RunFolderTest, TheFiguresFolderUnlessDirSaysOtherwise) {
  fs::create_directories(home / "figs");
  const std::string figs = (home / "figs").string();

  RunFolder run = chooseRunFolder(withFigure(figs + "/CUBE.SHP"), environment());
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.directory, figs);
  EXPECT_EQ(run.figure, "CUBE.SHP");

  run = chooseRunFolder(withFigure("CUBE.SHP"), environment());
  EXPECT_EQ(run.directory, ".");
  EXPECT_EQ(run.figure, "CUBE.SHP");

  // A given directory beats the own folder even with both flags set, and a bare figure name is
  // taken as lying in it.
  WindowOptions options = withFigure("CUBE.SHP");
  options.directory = figs;
  options.directoryGiven = true;
  options.ownFolder = true;
  run = chooseRunFolder(options, environment());
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.directory, figs);
  EXPECT_EQ(run.figure, "CUBE.SHP");

  // The folders are compared by where they lead, not by their text.
  options.figure = figs + "/../figs/CUBE.SHP";  // the same folder, spelt otherwise
  EXPECT_EQ(chooseRunFolder(options, environment()).error, "");
  options.figure = home.string() + "/CUBE.SHP";
  EXPECT_EQ(chooseRunFolder(options, environment()).error, options.figure + " does not lie in --dir " + figs);

  // A figure from the file manager wins over the desktop entry's own folder.
  options = withFigure(figs + "/CUBE.SHP");
  options.ownFolder = true;
  EXPECT_EQ(chooseRunFolder(options, environment()).directory, figs);
  // Choosing another folder must leave no empty ZORV behind in the home folder.
  EXPECT_FALSE(fs::exists(home / "ZORV"));

  EXPECT_EQ(chooseRunFolder(withFigure(figs + "/gone/CUBE.SHP"), environment()).error,
            figs + "/gone is not a directory");
  // The folder exists this time, so the refusal comes from the name alone.
  EXPECT_NE(chooseRunFolder(withFigure(figs + "/LONGFILENAME.TXT"), environment()).error.find("8.3"),
            std::string::npos);
  // A path ending in a slash leaves no name to open.
  EXPECT_NE(chooseRunFolder(withFigure(figs + "/"), environment()).error, "");
}

TEST_F(RunFolderTest, TheOwnFolderIsMadeOnFirstStart) {
  WindowOptions options;
  EXPECT_EQ(chooseRunFolder(options, environment()).directory, ".");  // from a terminal: as ever
  options.ownFolder = true;
  const RunFolder first = chooseRunFolder(options, environment());
  EXPECT_EQ(first.error, "");
  EXPECT_EQ(first.directory, (home / "ZORV").string());
  EXPECT_TRUE(fs::is_directory(home / "ZORV"));
  // The second start finds the folder already there: that is no error, and its contents must
  // survive.
  std::ofstream(home / "ZORV" / "CUBE.SHP") << "kept";
  EXPECT_EQ(chooseRunFolder(options, environment()).error, "");
  EXPECT_TRUE(fs::exists(home / "ZORV" / "CUBE.SHP"));

  // A plain file of the same name makes creating the folder fail, which has to come back as an
  // error text.
  fs::remove_all(home / "ZORV");
  std::ofstream(home / "ZORV") << "a file in the way";
  EXPECT_NE(chooseRunFolder(options, environment()).error.find("cannot make the folder"), std::string::npos);
}

TEST_F(RunFolderTest, ARescueNoteIsToldOnceAndOnlyWhileItsFileIsThere) {
  // This path is kept for the rest of the test, although XDG_STATE_HOME later moves the default.
  // Its folders don't exist yet, so noteRescue has to make them.
  const std::string note = rescueNotePath(environment());
  EXPECT_EQ(note, (home / ".local" / "state" / "zorv" / "last-rescue").string());
  variables["XDG_STATE_HOME"] = (home / "state").string();
  EXPECT_EQ(rescueNotePath(environment()), (home / "state" / "zorv" / "last-rescue").string());

  fs::create_directories(home / "ZORV");
  std::ofstream(home / "ZORV" / "RESCUE03.SHP") << "figure";
  EXPECT_EQ(takeRescueNote(note, (home / "ZORV").string()), "");  // no note
  noteRescue(note, (home / "ZORV").string(), "RESCUE03.SHP");
  // The run's folder is the one the rescue was written to, so the bare name is enough. Taking the
  // note also deletes it, hence the empty answer the second time.
  EXPECT_EQ(takeRescueNote(note, (home / "ZORV").string()), "RESCUE03.SHP holds the figure of the last run");
  EXPECT_FALSE(fs::exists(note));
  EXPECT_EQ(takeRescueNote(note, (home / "ZORV").string()), "");

  // Started elsewhere, the path says where it is.
  noteRescue(note, (home / "ZORV").string(), "RESCUE03.SHP");
  EXPECT_EQ(takeRescueNote(note, home.string()),
            (home / "ZORV" / "RESCUE03.SHP").string() + " holds the figure of the last run");

  // A note whose file has gone is dropped silently, and still deleted so that it can't turn up at
  // a later start.
  noteRescue(note, (home / "ZORV").string(), "RESCUE03.SHP");
  fs::remove(home / "ZORV" / "RESCUE03.SHP");
  EXPECT_EQ(takeRescueNote(note, (home / "ZORV").string()), "");
  EXPECT_FALSE(fs::exists(note));
}

}  // namespace
}  // namespace zorv::sdl
