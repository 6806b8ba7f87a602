// The page's names, key reference and picture, outside a browser.

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "editor/key_tables.h"
#include "host/image/monitor_look.h"
#include "host/image/scaling.h"
#include "host/web/key_reference.h"
#include "host/web/page_names.h"
#include "host/web/page_picture.h"

namespace zorv::web {
namespace {

using namespace std::string_literals;

// Takes the name the user wants and the names already in the folder. A clash adds the lowest free
// number before the extension and shortens the stem where needed, so that stem and number together
// stay within eight characters.
TEST(WebPageNames, AFreeNameKeepsTheExtensionAndEightCharactersAndIgnoresCase) {
  EXPECT_EQ(freeFolderName("CUBE.SHP", {"BOX.SHP"}), "CUBE.SHP");
  EXPECT_EQ(freeFolderName("CUBE.SHP", {"cube.shp"}), "CUBE1.SHP");
  // The stem is compared without case, so Cube1.Shp blocks CUBE1.SHP; with 2 taken as well, 3 is
  // the first free number.
  EXPECT_EQ(freeFolderName("CUBE.SHP", {"CUBE.SHP", "Cube1.Shp", "CUBE2.SHP"}), "CUBE3.SHP");
  // The stem is already eight characters long, so the digit takes the place of the H instead of
  // making a ninth.
  EXPECT_EQ(freeFolderName("ABCDEFGH", {"ABCDEFGH"}), "ABCDEFG1");
  // With the numbers 1 to 9 all in use, the next one has two digits and costs two letters:
  // ABCDEF10 is eight characters again.
  std::vector<std::string> taken{"ABCDEFGH.X"};
  for (int n = 1; n <= 9; ++n) taken.push_back("ABCDEFG" + std::to_string(n) + ".X");
  EXPECT_EQ(freeFolderName("ABCDEFGH.X", taken), "ABCDEF10.X");
  // A device name is never given.
  EXPECT_EQ(freeFolderName("COM", {"COM"}), "COM10");  // COM1 to COM9 are devices
}

// Whole vectors are compared, so a key listed twice, a missing key or a changed order fails as
// well as a wrong one.
TEST(WebKeyReference, EveryKeyOfTheBuildsTablesOnceAndNoOther) {
  const std::vector<KeyUse> colour = keyReference(colourProfile);
  const std::vector<KeyUse> high = keyReference(highResolutionProfile);
  auto keys = [](const std::vector<KeyUse>& uses) {
    std::vector<std::string> names;
    for (const KeyUse& use : uses) names.push_back(use.key);
    return names;
  };
  // The moving keys lead both lists in this order, and the fixed indexes further down count from
  // them: 4 is Home and 8 is Insert.
  const std::vector<std::string> moves{"ArrowUp", "ArrowLeft", "ArrowDown", "ArrowRight", "Home",
                                       "End",     "PageUp",    "PageDown",  "Insert",     "Delete"};
  std::vector<std::string> colourKeys = moves, highKeys = moves;
  // C and the digits 1 to 3 belong to the colour build alone; the high resolution build draws with
  // L instead.
  for (const char* key :
       {"S", "C", "@", "1", "2", "3", "|", "Escape", "W", "R", "Enter", "Backspace", "V", "+", "-", "X", "Y", "Z", "!"})
    colourKeys.push_back(key);
  for (const char* key :
       {"S", "@", "L", "|", "Escape", "W", "R", "Enter", "Backspace", "V", "+", "-", "X", "Y", "Z", "!"})
    highKeys.push_back(key);
  EXPECT_EQ(keys(colour), colourKeys);
  EXPECT_EQ(keys(high), highKeys);
  for (const KeyUse& use : colour) {
    EXPECT_FALSE(use.does.empty()) << use.key;
    EXPECT_FALSE(use.label.empty()) << use.key;
    EXPECT_EQ(use.movesCursor, std::find(moves.begin(), moves.end(), use.key) != moves.end()) << use.key;
  }
  EXPECT_EQ(colour[4].does, "Moves the cursor up and left");         // Home
  EXPECT_EQ(colour[8].does, "Moves the cursor in (away from you)");  // Ins
  EXPECT_EQ(colour[8].label, "Ins");
  // Ten moving keys, then S, C and @, put the key 1 at index 13; in the other build S and @ come
  // before L, which puts it at 12.
  EXPECT_EQ(colour[13].does, "Draws a line up to the cursor in colour 1");
  EXPECT_EQ(high[12].does, "Draws a line up to the cursor");
  EXPECT_NE(keyReferenceJson(colourProfile)
                .find(R"({"key":"ArrowUp","label":"Up","does":"Moves the cursor up","moves":true})"),
            std::string::npos);
}

// At width 320 each step to the right moves three places through the four shades and each row
// starts one place later, so neighbours differ both ways. Pixel 0 is black, pixel 1 is white, and
// row 1 starts with (2240 + 1) % 4 = 1, 0x55FFFF.
ScreenImage testScreen(int width, int height) {
  ScreenImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
  const std::uint32_t shades[] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
  for (std::size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = shades[(i * 7 + i / 320) % 4];
  return image;
}

// Packs the canvas bytes, four to a pixel in the order red, green, blue, alpha, into the 0xRRGGBB
// form of ScreenImage, and checks on the way that the pixel is opaque.
std::uint32_t rgbAt(std::span<const std::uint8_t> rgba, int width, int x, int y) {
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  EXPECT_EQ(rgba[i + 3], 255);
  return std::uint32_t{rgba[i]} << 16 | std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2];
}

// The window's picture: the look, then the scaling, whole.
std::vector<std::uint32_t> windowPicture(ScreenImage image, image::MonitorLook look, image::ScalingMode mode, int w,
                                         int h, image::OutputRect& area) {
  // The image came in by value, so the look recolours a copy and the caller's screen keeps its raw
  // colours for PagePicture, which applies the look itself.
  image::applyMonitorLook(look, image);
  const image::Layout layout = image::layoutFor(mode, image.width, image.height, w, h);
  area = layout.area;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(area.width * area.height));
  image::scaleRows(image, layout, 0, area.height, out.data(), area.width);
  return out;
}

TEST(WebPagePicture, TheCanvasShowsTheWindowsPictureAndRedrawsOnlyTheRowsOfAChange) {
  for (auto mode : {image::ScalingMode::sharp, image::ScalingMode::integer}) {
    for (auto look : {image::MonitorLook::colour, image::MonitorLook::green, image::MonitorLook::amber}) {
      ScreenImage screen = testScreen(320, 200);
      PagePicture picture;
      picture.setView(look, mode, 1000, 700);
      // The change given here is empty, yet the first picture after setView has to cover the whole
      // output area.
      PagePicture::Frame frame = picture.update(screen, {}, false);
      image::OutputRect area;
      std::vector<std::uint32_t> expected = windowPicture(screen, look, mode, 1000, 700, area);
      // The sizes are asserted because the pixel loop below indexes both pictures by the area's
      // width and height.
      ASSERT_EQ(frame.width, area.width);
      ASSERT_EQ(frame.height, area.height);
      EXPECT_EQ(frame.changed, (ImageRect{0, 0, area.width, area.height}));
      // One pixel changes: only the output rows that show its row are sent, and they match.
      screen.rgb[100 * 320 + 50] = 0xFFFFFF ^ screen.rgb[100 * 320 + 50];
      // The change is given in screen pixels, while the frame answers in output pixels.
      frame = picture.update(screen, {50, 100, 1, 1}, false);
      expected = windowPicture(screen, look, mode, 1000, 700, area);
      EXPECT_GT(frame.changed.height, 0);
      // A view 700 rows high gives each of the 200 screen rows about 3.5 output rows at most, so
      // 10 leaves a margin and still rules out a full redraw.
      EXPECT_LT(frame.changed.height, 10);
      // Every pixel is compared, not just the changed rows, because the other rows must still hold
      // what the first update put there. Counting gives one message instead of thousands.
      int wrong = 0;
      for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
          if (rgbAt(picture.rgba(), area.width, x, y) != expected[static_cast<std::size_t>(y * area.width + x)])
            ++wrong;
      EXPECT_EQ(wrong, 0) << image::monitorLookName(look);
    }
  }
}

TEST(WebPagePicture, NearestKeepsTheScreensSizeAndTheScreenshotIsF12sPicture) {
  const ScreenImage screen = testScreen(320, 200);
  PagePicture picture;
  picture.setView(image::MonitorLook::white, image::ScalingMode::nearest, 1000, 700);
  // The view is 1000 by 700, but in this mode the frame stays at the screen's own 320 by 200.
  const PagePicture::Frame frame = picture.update(screen, {0, 0, 320, 200}, false);
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 200);
  EXPECT_EQ(rgbAt(picture.rgba(), 320, 7, 3), image::monitorShade(image::MonitorLook::white, screen.rgb[3 * 320 + 7]));

  // The screenshot's rows as the PNG file holds them: a palette, packed at its depth.
  const image::PngRows shot = picture.screenshot(screen);
  // The size does not follow the view: each screen pixel becomes a block 5 wide and 6 high, 320 *
  // 5 by 200 * 6.
  EXPECT_EQ(shot.width, 1600u);
  EXPECT_EQ(shot.height, 1200u);
  ASSERT_FALSE(shot.palette.empty());
  // The pixels of a row are rounded up to whole bytes, and PNG puts one filter byte before them.
  // At 2 bits that would be 3200 bits, 400 bytes, plus 1.
  const std::size_t rowBytes = (1600u * static_cast<std::size_t>(shot.bits) + 7) / 8 + 1;
  ASSERT_EQ(shot.rows.size(), rowBytes * 1200u);
  // The points are the two extreme corners, the last pixel of the first block, the first pixel of
  // the block diagonally after it, and one in the middle.
  for (auto [x, y] : {std::pair{0, 0}, {4, 5}, {5, 6}, {1599, 1199}, {803, 611}}) {
    const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(shot.bits);
    const std::uint8_t byte = shot.rows[static_cast<std::size_t>(y) * rowBytes + 1 + bit / 8];
    // PNG packs the leftmost pixel into the highest bits. At 2 bits, x = 5 starts at bit 10, which
    // is bit 2 of the second byte, so the shift is 8 - 2 - 2 = 4.
    const int index = byte >> (8 - shot.bits - static_cast<int>(bit % 8)) & ((1 << shot.bits) - 1);
    EXPECT_EQ(shot.palette.at(static_cast<std::size_t>(index)),
              image::monitorShade(image::MonitorLook::white, screen.rgb[static_cast<std::size_t>(y / 6 * 320 + x / 5)]))
        << x << "," << y;
  }
}

}  // namespace
}  // namespace zorv::web
