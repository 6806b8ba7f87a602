/*
 * Drives readLine with scripted keys and checks the text it returns, the screen, the warning
 * sounds and the cursor shape. LineInput joins a recording host, a file system and a console in
 * text mode. A test queues its keys first, then calls read, then looks at what the editor left
 * behind. The table of EditCase values checks editing keys by their result alone, while the single
 * tests cover wrapping, scrolling, the length limit and the two ways to stop.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "console/errors.h"
#include "support/test_host.h"

namespace zorv {
namespace {

using test::scan;

const std::string left = scan(75), right = scan(77), end = scan(79), ctrlEnd = scan(117), insert = scan(82),
                  del = scan(83), home = scan(71), up = scan(72), f1 = scan(59), ctrlLeft = scan(115),
                  altEnter = scan(28), ctrlPageDown = scan(118), pageUp = scan(73);

// Records the cursor shape each time the editor waits for a key.
class ShapeRecordingHost : public test::TestHost {
public:
  void waitForKey(const ScreenState& shown) override { shapes.push_back(shown.cursorShape()); }
  // The base class still gets the tone, so tones() keeps working. Shapes are recorded only after a
  // test has set screen, which starts as null.
  void tone(int hertz, int milliseconds) override {
    TestHost::tone(hertz, milliseconds);
    if (screen != nullptr) shapesDuringTones.push_back(screen->cursorShape());
  }
  std::vector<TextCursorShape> shapes;
  const ScreenState* screen = nullptr;
  std::vector<TextCursorShape> shapesDuringTones;
};

struct LineInput {
  LineInput() : console(ScreenMode::colourGraphics, host, files) { console.screen.enterTextScreen(); }
  // Each element is one key: one character or a scan-code key.
  LineInput& type(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      // Two characters with code 0 in front are one scan-code key and go to the host whole;
      // anything else is sent as a run of typed characters.
      if (k.size() == 2 && k[0] == '\0')
        host.key(k);
      else
        host.keys(k);
    }
    return *this;
  }
  // The prompt appears as "File Name? ", 11 columns wide, so the typed text starts in column 12.
  // The column sums in the tests below rest on this.
  std::string read() { return readLine(console, "File Name"); }
  std::string row(int r) const {
    std::string text;
    for (int c = 1; c <= 80; ++c) text += static_cast<char>(console.screen.cellAt(r, c).character);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Must stay above console, which is constructed from host and files.
  ShapeRecordingHost host;
  MemoryFileSystem files;
  Console console;
};

struct EditCase {
  // Also becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  std::vector<std::string> keys;
  std::string result;
};

// Cases show by name in the test list.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class ReadLineEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(ReadLineEdits, ReturnTheItem) {
  LineInput in;
  in.type(GetParam().keys);
  EXPECT_EQ(in.read(), GetParam().result);
}

// In Insert two steps left put the cursor on B, and X pushes it right: AXBC. In LeftEndsInsert the
// second left also ends insert mode, so X replaces B: AXC. In Tab the cursor stands on column 13
// after A, and three blanks bring B to column 16. Literals such as "\x1b" and "D" are written
// apart because D is a hexadecimal digit and would become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    EditingKeys, ReadLineEdits,
    ::testing::Values(EditCase{"Plain", {"SHAPE1\r"}, "SHAPE1"}, EditCase{"Blanks", {"  SHAPE1  \r"}, "SHAPE1"},
                      EditCase{"Empty", {"\r"}, ""}, EditCase{"LowerCase", {"shape1\r"}, "shape1"},
                      EditCase{"Quoted", {"\"A,B\"\r"}, "A,B"}, EditCase{"QuotedKeepsBlanks", {"  \" X \"  \r"}, " X "},
                      EditCase{"QuoteNotClosed", {"\"A B  \r"}, "A B  "},
                      EditCase{"Insert", {"ABC", left, left, insert, "X\r"}, "AXBC"},
                      EditCase{"Overwrite", {"ABC", left, left, "X\r"}, "AXC"},
                      EditCase{"Esc",
                               {"ABC\x1b"
                                "D\r"},
                               "D"},
                      EditCase{"Backspace", {"ABC\b\bX\r"}, "AX"}, EditCase{"BackspaceAtStart", {"\bA\r"}, "A"},
                      EditCase{"Delete", {"ABC", left, left, del, "\r"}, "AC"},
                      EditCase{"DeleteAtEnd", {"AB", del, "\r"}, "AB"},
                      EditCase{"CtrlEnd", {"ABCD", left, left, ctrlEnd, "\r"}, "AB"},
                      EditCase{"CtrlE", {"ABCD", left, left, left, "\x05\r"}, "A"},
                      EditCase{"End", {"ABC", left, left, end, "D\r"}, "ABCD"},
                      EditCase{"CtrlN",
                               {"ABC", left, left,
                                "\x0e"
                                "D\r"},
                               "ABCD"},
                      EditCase{"LeftEndsInsert", {"ABC", left, insert, left, "X\r"}, "AXC"},
                      EditCase{"CtrlRTogglesInsert", {"ABC", left, left, "\x12X\x12Y\r"}, "AXYC"},
                      EditCase{"RightStopsAtEnd", {"AB", left, left, right, right, right, "C\r"}, "ABC"},
                      EditCase{"EnterInMidLine", {"ABC", left, left, "\r"}, "ABC"},
                      EditCase{"Tab", {"A\tB\r"}, "A   B"},
                      EditCase{"CtrlPageDownEntersCodeOne", {"A", ctrlPageDown, "\r"}, "A\x01"},
                      EditCase{"KeysThatOnlyWarn",
                               {"A", home, up, f1, ctrlLeft, altEnter, pageUp, "\x0b\x0c\x1e\x1f\x02\x06\nB\r"},
                               "AB"}),
    [](const auto& each) { return std::string(each.param.name); });

TEST(ReadLine, ShowsPromptAndTextThenEndsTheLine) {
  LineInput in;
  in.type({"SHAPE1\r"});
  EXPECT_EQ(in.read(), "SHAPE1");
  EXPECT_EQ(in.row(1), "File Name? SHAPE1");
  EXPECT_EQ(in.console.screen.textRow(), 2);
  EXPECT_EQ(in.console.screen.textColumn(), 1);
}

TEST(ReadLine, MoreThanOneItemIsAskedAgain) {
  LineInput in;
  // The comma makes two items of the first line, and the second has text behind its closing quote;
  // either is thrown away whole. Each attempt uses the queued keys up to its own carriage return.
  in.type({"A,B\r", "\"AB\"C\r", "OK\r"});
  EXPECT_EQ(in.read(), "OK");
  EXPECT_EQ(in.row(1), "File Name? A,B");
  EXPECT_EQ(in.row(2), "?Redo from start");
  EXPECT_EQ(in.row(3), "File Name? \"AB\"C");
  EXPECT_EQ(in.row(4), "?Redo from start");
  EXPECT_EQ(in.row(5), "File Name? OK");
}

TEST(ReadLine, EditsShowOnTheScreen) {
  LineInput in;
  // ABCD becomes ABXCD, then the backspace on B removes A and leaves BXCD. Esc clears that, QR is
  // typed, and Ctrl-End with the cursor on R leaves Q. Cells not erased on the way would show up
  // in row 1.
  in.type({"ABCD", left, left, insert, "X", left, left, "\b", end,
           "\x1b"
           "QR",
           left, ctrlEnd, "\r"});
  EXPECT_EQ(in.read(), "Q");
  EXPECT_EQ(in.row(1), "File Name? Q");
}

TEST(ReadLine, TheLineHoldsAtMost255Characters) {
  LineInput in;
  // B would lengthen a full line at its end and C inside it. Both are refused, and each refusal
  // sounds two tones, which makes the four counted below.
  in.type({std::string(255, 'A'), "B", left, insert, "C", "\r"});
  const std::string text = in.read();
  EXPECT_EQ(text, std::string(255, 'A'));
  EXPECT_EQ(in.console.warningSounds, 2);
  ASSERT_EQ(in.host.tones().size(), 4u);
  EXPECT_EQ(in.host.tones()[0].hertz, 1000);
  EXPECT_EQ(in.host.tones()[1].hertz, 500);
  // 11 + 255 characters fill rows 1 to 3 and 26 places of row 4.
  EXPECT_EQ(in.row(4), std::string(26, 'A'));
  EXPECT_EQ(in.console.screen.textRow(), 5);
}

TEST(ReadLine, OverwritingTheLastCharacterOfAFullLineIsAllowed) {
  LineInput in;
  // One step left puts the cursor on the 255th character, so B replaces it and the length stays
  // the same.
  in.type({std::string(255, 'A'), left, "B\r"});
  EXPECT_EQ(in.read(), std::string(254, 'A') + "B");
  EXPECT_EQ(in.console.warningSounds, 0);
}

TEST(ReadLine, TabThatWouldReach255Warns) {
  LineInput in;
  // 11 + 253 characters leave the cursor on column 25: seven blanks would make 260.
  in.type({std::string(253, 'A'), "\tB\r"});
  // The tab is refused as a whole, with no blank entered, so B still fits as character 254.
  EXPECT_EQ(in.read(), std::string(253, 'A') + "B");
  EXPECT_EQ(in.console.warningSounds, 1);
}

TEST(ReadLine, TabGoesToTheNextColumnThatIsAMultipleOfEight) {
  LineInput in;
  // After "File Name? " and the quote the cursor is on column 13: blanks to 16, then to 24.
  in.type({"\"\t\tX\"\r"});
  // Three blanks cover columns 13 to 15 and eight cover 16 to 23. The quotes are needed because
  // blanks around an unquoted item are dropped.
  EXPECT_EQ(in.read(), std::string(3, ' ') + std::string(8, ' ') + "X");
}

TEST(ReadLine, CursorShapeFollowsInsertMode) {
  LineInput in;
  // Each idle makes the editor wait once, which records one shape: the first with insert mode on,
  // the second after it is switched off.
  in.host.keys("A").key(insert).idle(1).key(insert).idle(1).keys("\r");
  EXPECT_EQ(in.read(), "A");
  // Has to be an ASSERT, as the next lines index into shapes.
  ASSERT_EQ(in.host.shapes.size(), 2u);
  EXPECT_EQ(in.host.shapes[0], TextCursorShape::halfBlock);
  EXPECT_EQ(in.host.shapes[1], TextCursorShape::underline);
  EXPECT_EQ(in.console.screen.cursorShape(), TextCursorShape::underline);
}

TEST(ReadLine, CursorIsHiddenWhileAKeyIsHandled) {
  LineInput in;
  in.host.screen = &in.console.screen;
  // One warning sounds after insert is switched on and the other after it is pressed again, so
  // hiding is checked in both states.
  in.type({insert, f1, insert, up, "\r"});
  EXPECT_EQ(in.read(), "");
  EXPECT_EQ(in.host.shapesDuringTones,
            std::vector<TextCursorShape>(4, TextCursorShape::hidden));  // two warnings, two tones each
  EXPECT_EQ(in.console.screen.cursorShape(), TextCursorShape::underline);
}

TEST(ReadLine, BellCharacterInTheLastCellKeepsTheLineInPlace) {
  LineInput in;
  in.console.screen.moveTextCursor(24, 1);
  // The code 7 takes the last cell of row 24; the screen scrolls and B starts the next row.
  in.type({std::string(68, 'A') + "\aB\r"});
  EXPECT_EQ(in.read(), std::string(68, 'A') + "\aB");
  // The line moves up twice: the wrap after column 80 takes it from row 24 to 23, and Enter on the
  // bottom row takes it to 22, with B on 23.
  EXPECT_EQ(in.row(22), "File Name? " + std::string(68, 'A'));
  EXPECT_EQ(in.row(23), "B");
  EXPECT_EQ(in.console.screen.textRow(), 24);
}

TEST(ReadLine, LongLineWrapsAndEditingFollowsIt) {
  LineInput in;
  // The prompt and 69 letters fill row 1 exactly, so BC starts row 2. Three steps left go back
  // over C and B to the last A in column 80. The inserted X takes that cell and pushes the A down
  // to row 2.
  std::vector<std::string> keys{std::string(69, 'A') + "BC"};
  for (int i = 0; i < 3; ++i) keys.push_back(left);
  keys.push_back(insert);
  keys.push_back("X\r");
  in.type(keys);
  EXPECT_EQ(in.read(), std::string(68, 'A') + "XABC");
  EXPECT_EQ(in.row(1), "File Name? " + std::string(68, 'A') + "X");
  EXPECT_EQ(in.row(2), "ABC");
}

TEST(ReadLine, LineAtTheBottomScrollsAndStaysEditable) {
  LineInput in;
  in.console.screen.moveTextCursor(24, 1);
  // 86 columns run six characters past the row, which scrolls the prompt from row 24 to 23. Esc
  // has to clear both rows and return to the moved start; Enter then reaches row 24 without
  // another scroll.
  in.type({std::string(75, 'A'),
           "\x1b"
           "Q\r"});
  EXPECT_EQ(in.read(), "Q");
  EXPECT_EQ(in.row(23), "File Name? Q");
  EXPECT_EQ(in.row(24), "");
  EXPECT_EQ(in.console.screen.textRow(), 24);
  EXPECT_EQ(in.console.screen.textColumn(), 1);
}

TEST(ReadLine, CtrlCAndCtrlBreakStop) {
  {
    LineInput in;
    // No carriage return is queued in either block, so only the stop can end the read.
    in.type({"AB\x03"});
    EXPECT_THROW(in.read(), BreakStop);
  }
  {
    LineInput in;
    in.host.keys("AB").breakRequest();
    EXPECT_THROW(in.read(), BreakStop);
  }
}

}  // namespace
}  // namespace zorv
