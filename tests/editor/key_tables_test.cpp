/*
 * Fixes the contents of the two key tables and the order in which the plain keys are tested. The
 * order and the remainingTestsRun flag belong together, because after some commands the same key
 * goes on to be compared with the later entries. testsOf flattens the tests of one build into a
 * list, which the order, command and duplicate checks share. Extended keys are looked up by scan
 * code on their own, so a number may stand in both tables.
 */
#include "editor/key_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zorv {
namespace {

// A flat copy of one key test, holding values instead of the pointer to the table entry, so that a
// list of them can outlive the walk through the table.
struct KeyTest {
  int code;
  int strokeCode;
  Command command;
  ProgramState then;
  bool remainingTestsRun;
};

std::vector<KeyTest> testsOf(const VariantProfile& profile) {
  std::vector<KeyTest> tests;
  forEachPlainKeyTest(profile, [&](const PlainKeyTest& t) {
    // strokeCode comes from the test and not from its entry, since one entry can serve several
    // line keys. Returning true keeps the walk going to the last test.
    tests.push_back({t.code, t.strokeCode, t.entry->command, t.entry->then.state, t.entry->remainingTestsRun});
    return true;
  });
  return tests;
}

std::vector<int> codesOf(const std::vector<KeyTest>& tests) {
  std::vector<int> codes;
  for (const KeyTest& t : tests) codes.push_back(t.code);
  return codes;
}

// The codes are characters: S C @ 1 2 3 | Escape W R Enter Backspace V + - X Y Z !.
TEST(PlainKeyTable, ColourBuildTestOrder) {
  EXPECT_EQ(codesOf(testsOf(colourProfile)),
            (std::vector<int>{83, 67, 64, 49, 50, 51, 124, 27, 87, 82, 13, 8, 86, 43, 45, 88, 89, 90, 33}));
}

// Without C, 1, 2 and 3, and with L (76) after @.
TEST(PlainKeyTable, HighResolutionBuildTestOrder) {
  EXPECT_EQ(codesOf(testsOf(highResolutionProfile)),
            (std::vector<int>{83, 64, 76, 124, 27, 87, 82, 13, 8, 86, 43, 45, 88, 89, 90, 33}));
}

TEST(PlainKeyTable, CommandsAndWhatFollows) {
  using S = ProgramState;
  // Columns as in KeyTest. Entries that leave the edit loop stop the testing, and so do setPoint
  // and the line keys, although they stay in the loop. strokeCode is 0 except for the line keys.
  const KeyTest expected[] = {
      {83, 0, Command::setPoint, S::editLoop, false},
      {67, 0, Command::toggleColourSet, S::editLoop, true},
      {64, 0, Command::clearPoints, S::editLoop, true},
      {49, 1, Command::drawLineToCursor, S::editLoop, false},
      {50, 2, Command::drawLineToCursor, S::editLoop, false},
      {51, 3, Command::drawLineToCursor, S::editLoop, false},
      {124, 0, Command::none, S::redraw, false},
      {27, 0, Command::none, S::helpScreen, false},
      {87, 0, Command::none, S::fileDialogue, false},
      {82, 0, Command::none, S::fileDialogue, false},
      {13, 0, Command::lessenViewDistance, S::redraw, false},
      {8, 0, Command::increaseViewDistance, S::redraw, false},
      {86, 0, Command::visitNextPoint, S::editLoop, true},
      {43, 0, Command::raiseMoveRate, S::editLoop, true},
      {45, 0, Command::lowerMoveRate, S::editLoop, true},
      {88, 0, Command::none, S::rotation, false},
      {89, 0, Command::none, S::rotation, false},
      {90, 0, Command::none, S::rotation, false},
      {33, 0, Command::none, S::ended, false},
  };
  const std::vector<KeyTest> tests = testsOf(colourProfile);
  ASSERT_EQ(tests.size(), std::size(expected));
  for (std::size_t i = 0; i < tests.size(); ++i) {
    EXPECT_EQ(tests[i].strokeCode, expected[i].strokeCode) << expected[i].code;
    EXPECT_EQ(tests[i].command, expected[i].command) << expected[i].code;
    EXPECT_EQ(tests[i].then, expected[i].then) << expected[i].code;
    EXPECT_EQ(tests[i].remainingTestsRun, expected[i].remainingTestsRun) << expected[i].code;
  }
}

TEST(PlainKeyTable, FileAndRotationKeysNameTheirTarget) {
  // Searches the whole table, without choosing a build. A missing code gives a default entry.
  auto entryFor = [](int code) {
    for (const PlainKeyEntry& e : plainKeyTable)
      if (e.match == KeyMatch::code && e.code == code) return e;
    return PlainKeyEntry{};
  };
  EXPECT_EQ(entryFor(87).then.file, FileCommand::write);
  EXPECT_EQ(entryFor(82).then.file, FileCommand::read);
  EXPECT_EQ(entryFor(88).then.plane, RotationPlane::planeYZ);
  EXPECT_EQ(entryFor(89).then.plane, RotationPlane::planeXZ);
  EXPECT_EQ(entryFor(90).then.plane, RotationPlane::planeXY);
}

TEST(PlainKeyTable, CodesAreDistinctSoContinuingTestsCannotMatchAgain) {
  for (const VariantProfile* profile : {&colourProfile, &highResolutionProfile}) {
    // Sorting the copy brings equal codes together. After "C", for instance, the remaining tests
    // still run, so a second entry with code 67 would act on the same key press.
    std::vector<int> codes = codesOf(testsOf(*profile));
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
  }
}

TEST(ExtendedKeyTable, MovesTheCursorByTheRateInOrder) {
  struct Case {
    int scanCode;
    std::vector<CursorStep> steps;
  };
  using A = CursorAxis;
  // y grows downwards, so up is -1. A diagonal is two steps, x before y, and the order is checked
  // as well. 82 and 83 are Ins and Del here, but R and S as plain characters.
  const Case cases[] = {
      {72, {{A::y, -1}}},
      {75, {{A::x, -1}}},
      {80, {{A::y, +1}}},
      {77, {{A::x, +1}}},
      {71, {{A::x, -1}, {A::y, -1}}},
      {79, {{A::x, -1}, {A::y, +1}}},
      {73, {{A::x, +1}, {A::y, -1}}},
      {81, {{A::x, +1}, {A::y, +1}}},
      {82, {{A::z, +1}}},
      {83, {{A::z, -1}}},
  };
  for (const Case& c : cases) {
    const ExtendedKeyEntry* e = findExtendedKey(c.scanCode);
    ASSERT_NE(e, nullptr) << c.scanCode;
    ASSERT_EQ(e->stepCount, static_cast<int>(c.steps.size())) << c.scanCode;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(e->steps[i].axis, c.steps[i].axis) << c.scanCode;
      EXPECT_EQ(e->steps[i].direction, c.steps[i].direction) << c.scanCode;
    }
  }
  // Codes at both ends of a byte, just beside the valid range of 71 to 83, and in its gaps at 74,
  // 76 and 78.
  for (int other : {0, 59, 68, 74, 76, 78, 84, 255}) EXPECT_EQ(findExtendedKey(other), nullptr) << other;
}

}  // namespace
}  // namespace zorv
