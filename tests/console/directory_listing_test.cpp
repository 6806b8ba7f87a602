/*
 * Checks the layout listDirectory gives on an in-memory console: cells of 13 columns, six to a
 * row, with the cursor at column 1 below the last row. Each test builds a Listing from fixed
 * names, runs the command and reads cells and cursor back from the screen. An empty directory has
 * to raise fileNotFound with the cursor unmoved.
 */
#include "console/directory_listing.h"

#include <gtest/gtest.h>

#include "console/errors.h"
#include "support/test_host.h"

namespace zorv {
namespace {

// A directory whose names come in the order given.
class FixedDirectory : public MemoryFileSystem {
public:
  explicit FixedDirectory(std::vector<std::string> names) : names_(std::move(names)) {}
  std::vector<std::string> listFiles() override { return names_; }

private:
  std::vector<std::string> names_;
};

std::string rowText(const ScreenState& screen, int row) {
  std::string text;
  for (int c = 1; c <= 80; ++c) text += static_cast<char>(screen.cellAt(row, c).character);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the text is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct Listing {
  // Members are built in the order they are declared, so host and files must stay above console,
  // whose constructor takes both.
  explicit Listing(std::vector<std::string> names)
      : files(std::move(names)), console(ScreenMode::colourGraphics, host, files) {
    console.screen.enterTextScreen();
  }
  test::TestHost host;
  FixedDirectory files;
  Console console;
};

TEST(ListDirectory, FourFilesOnOneRow) {
  Listing l({"CUBE.SHP", "SHAPE1", "BOX.SHP", "A.B"});
  listDirectory(l.console);
  std::string row;
  // Four cells of 13 columns, read untrimmed so that the padding behind the last name counts too.
  for (int c = 1; c <= 52; ++c) row += static_cast<char>(l.console.screen.cellAt(1, c).character);
  EXPECT_EQ(row, "CUBE    .SHP SHAPE1       BOX     .SHP A       .B   ");
  EXPECT_EQ(l.console.screen.textRow(), 2);
  EXPECT_EQ(l.console.screen.textColumn(), 1);
}

TEST(ListDirectory, SixToARow) {
  Listing l({"F1", "F2", "F3", "F4", "F5", "F6", "LAST.X"});
  listDirectory(l.console);
  EXPECT_EQ(rowText(l.console.screen, 1), "F1           F2           F3           F4           F5           F6");
  EXPECT_EQ(rowText(l.console.screen, 2), "LAST    .X");
  EXPECT_EQ(l.console.screen.textRow(), 3);
  EXPECT_EQ(l.console.screen.textColumn(), 1);
}

TEST(ListDirectory, AFullRowGetsOneLineEnd) {
  Listing l({"A", "B", "C", "D", "E", "F"});
  listDirectory(l.console);
  // Six cells take 78 of the 80 columns; a second line end after them would leave the cursor on
  // row 3.
  EXPECT_EQ(l.console.screen.textRow(), 2);
  EXPECT_EQ(l.console.screen.textColumn(), 1);
  EXPECT_EQ(rowText(l.console.screen, 2), "");
}

TEST(ListDirectory, NoFileEndsBeforeAnythingIsWritten) {
  Listing l({});
  try {
    listDirectory(l.console);
    FAIL() << "no failure";
  } catch (const FatalError& e) { EXPECT_EQ(e.code, ErrorCode::fileNotFound); }
  EXPECT_EQ(l.console.screen.textRow(), 1);
  EXPECT_EQ(l.console.screen.textColumn(), 1);
}

}  // namespace
}  // namespace zorv
