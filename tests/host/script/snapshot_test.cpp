/*
 * Checks the JSON text that describes a console and its drawing state, from single numbers and
 * strings up to whole snapshots. The snapshot tests prepare a screen or some state, call
 * snapshotJson and search the result for exact fragments, so spacing, commas and line breaks are
 * part of what they hold fixed. Each fixture test starts with its own colour console and a freshly
 * initialised state; passing {} as the run result gives a program that is still running.
 */
#include "host/script/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "console/font.h"
#include "support/test_host.h"

namespace zorv::script {
namespace {

// Nine significant digits are enough for any float to read back as the same value: 0.1f shows its
// rounding as 0.100000001, while 0.5f is exact in binary and stays short.
TEST(SnapshotNumbers, SinglesUseNineSignificantDigits) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},
      {10.0f, "10"},
      {-5000.0f, "-5000"},
      {0.1f, "0.100000001"},
      {98.48078155517578f, "98.4807816"},
      {-17.364818572998047f, "-17.3648186"},
      {0.5f, "0.5"},
      {1.70141173e38f, "1.70141173e+38"},
  };
  for (const Case& c : cases) EXPECT_EQ(singleJson(Single(c.value)), c.text) << c.value;
}

TEST(SnapshotNumbers, FileNameIsAJsonStringOfTheCodePage437Pictures) {
  EXPECT_EQ(cp437StringJson("SHAPE1"), "\"SHAPE1\"");
  EXPECT_EQ(cp437StringJson("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(cp437StringJson(std::string("\x01\x82", 2)), "\"\u263a\u00e9\"");
  // The explicit length keeps the zero byte, which a plain C string would end at; it is written as
  // an escape, not as a picture.
  EXPECT_EQ(cp437StringJson(std::string("\0", 1)), "\"\\u0000\"");
}

RunResult ended(RunEndKind kind, std::optional<int> status, std::optional<int> code) {
  RunResult result;
  result.kind = kind;
  result.endStatus = status;
  result.errorCode = code;
  return result;
}

struct SnapshotFixture : ::testing::Test {
  test::TestConsole colour{ScreenMode::colourGraphics};
  DrawingState state;
  void SetUp() override { initDrawingState(state); }
};

TEST_F(SnapshotFixture, TextScreenShowsCellsAndNoPixels) {
  colour.console.screen.enterTextScreen();
  colour.console.screen.writeText("Hi");
  const std::string json = snapshotJson(colourProfile, colour.console, state, {});
  EXPECT_NE(json.find("\"build\": \"ZORV\""), std::string::npos);
  EXPECT_NE(json.find("\"ended\": \"running\""), std::string::npos);
  EXPECT_NE(json.find("\"endStatus\": null"), std::string::npos);
  EXPECT_NE(json.find("\"error\": null"), std::string::npos);
  EXPECT_NE(json.find("\"mode\": \"text\""), std::string::npos);
  // Columns count from 1, so after two characters the next one goes to column 3.
  EXPECT_NE(json.find("\"textColumn\": 3"), std::string::npos);
  EXPECT_NE(json.find("[72, 105, 32, 32"), std::string::npos);
  EXPECT_NE(json.find("\"pixels\": null"), std::string::npos);
  // The closing comma keeps a longer number, such as 10, from matching.
  EXPECT_NE(json.find("\"nextSlot\": 1,"), std::string::npos);
  EXPECT_NE(json.find("\"viewDistance\": 5000,"), std::string::npos);
  EXPECT_NE(json.find("\"fileName\": \"\""), std::string::npos);
}

TEST_F(SnapshotFixture, GraphicsScreenShowsOneDigitPerPixel) {
  ScreenState& screen = colour.console.screen;
  screen.enterGraphicsScreen(0);
  screen.setPixel(0, 0, 3);
  screen.setPixel(319, 199, 2);
  const std::string json = snapshotJson(colourProfile, colour.console, state, ended(RunEndKind::error, 3, 11));
  EXPECT_NE(json.find("\"error\": {\"code\": 11, \"message\": \"Division by zero\"}"), std::string::npos);
  EXPECT_NE(json.find("\"ended\": \"error\""), std::string::npos);
  EXPECT_NE(json.find("\"endStatus\": 3"), std::string::npos);
  EXPECT_NE(json.find("\"mode\": \"colourGraphics\""), std::string::npos);
  EXPECT_NE(json.find("\"colourSet\": 0"), std::string::npos);
  EXPECT_NE(json.find("\"text\": null"), std::string::npos);
  // The quotes around 1 + 319 digits also prove that a row is exactly 320 pixels wide.
  EXPECT_NE(json.find("\"3" + std::string(319, '0') + "\""), std::string::npos);
  EXPECT_NE(json.find("\"" + std::string(319, '0') + "2\""), std::string::npos);
  // Cut out the pixel list alone, up to its first closing bracket, so zeros in other fields don't
  // count. A run of 321 zeros in it would mean that two rows had been joined.
  const std::size_t pixels = json.find("\"pixels\": [");
  EXPECT_EQ(json.substr(pixels, json.find(']', pixels) - pixels).find(std::string(321, '0')), std::string::npos);
}

TEST_F(SnapshotFixture, HighResolutionRowsAre640Wide) {
  test::TestConsole high{ScreenMode::highResolutionGraphics};
  high.console.screen.enterGraphicsScreen(1);
  high.console.screen.setPixel(639, 5, 1);
  const std::string json = snapshotJson(highResolutionProfile, high.console, state, ended(RunEndKind::end, 0, {}));
  EXPECT_NE(json.find("\"build\": \"ZORVH\""), std::string::npos);
  EXPECT_NE(json.find("\"ended\": \"end\""), std::string::npos);
  EXPECT_NE(json.find("\"" + std::string(639, '0') + "1\""), std::string::npos);
}

TEST_F(SnapshotFixture, StateFieldsPointsFontAndTones) {
  state.points[2] = {Single(1), Single(10), Single(-20), Single(30)};
  state.keyText = std::string("\0H", 2);
  state.fileName = "AB";
  colour.console.warningSounds = 2;
  const std::string json = snapshotJson(colourProfile, colour.console, state, ended(RunEndKind::breakStop, 3, {}));
  EXPECT_NE(json.find("\"ended\": \"break\""), std::string::npos);
  // The two zero points before it show that the values stand at index 2.
  EXPECT_NE(json.find("[0, 0, 0, 0],\n      [0, 0, 0, 0],\n      [1, 10, -20, 30],"), std::string::npos);
  EXPECT_NE(json.find("\"keyText\": [0, 72]"), std::string::npos);
  EXPECT_NE(json.find("\"fileName\": \"AB\""), std::string::npos);
  EXPECT_NE(json.find("\"tones\": 2\n}"), std::string::npos);
  const std::size_t points = json.find("\"points\": [");
  const std::size_t pointsEnd = json.find("]\n  }", points);
  const std::string_view pointsText = std::string_view(json).substr(points, pointsEnd - points);
  // One bracket opens the list and one opens each of the 501 points.
  EXPECT_EQ(std::count(pointsText.begin(), pointsText.end(), '['), 1 + 501);
  const std::size_t font = json.find("\"font\": \"") + 9;
  const std::size_t fontEnd = json.find('"', font);
  // 256 glyphs of 8 bytes, two hex digits a byte. Stop here on a mismatch, as the glyph below is
  // found by its offset.
  ASSERT_EQ(fontEnd - font, 4096u);
  char glyphA[17];
  // Each call writes two digits and a terminator that the next call overwrites; the last one fills
  // glyphA[16]. 'A' is 65, so its bytes start at 520 in the table and its digits at 1040 in the
  // string.
  for (std::size_t i = 0; i < 8; ++i) std::snprintf(glyphA + 2 * i, 3, "%02x", glyphTable['A' * 8 + i]);
  EXPECT_EQ(json.substr(font + 'A' * 16, 16), glyphA);
}

}  // namespace
}  // namespace zorv::script
