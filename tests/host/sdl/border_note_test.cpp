// The note in the black around the picture: where it goes, and never over the picture.

#include "host/sdl/border_note.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/image/scaling.h"

namespace zorv::sdl {
namespace {

const std::string hint = "Caps Lock is off";

bool overlaps(const image::OutputRect& a, const image::OutputRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(BorderNote, GoesIntoTheBarThatShowsItLargest) {
  struct Case {
    int width, height;
    std::optional<NotePlace> expected;
  };
  const Case cases[] = {
      {1280, 1024, NotePlace{8, 1000, 2}},   // 5:4: a bar of 32 below a 1280x960 picture
      {1920, 1200, NotePlace{16, 1184, 1}},  // 16:10: bars of 160 beside a 1600x1200 picture
      {1920, 1080, NotePlace{56, 1064, 1}},  // 16:9: bars of 240
      {3840, 2160, NotePlace{48, 2128, 3}},  // bars of 480: as large as a small hint gets
      {1600, 1200, std::nullopt},            // 4:3: no bar at all
      {1280, 980, std::nullopt},             // a bar of 20: too thin for a glyph and its margins
  };
  for (const Case& c : cases) {
    const image::OutputRect area = image::presentationRect(320, 200, c.width, c.height);
    EXPECT_EQ(notePlace(area, c.width, c.height, static_cast<int>(hint.size())), c.expected)
        << c.width << "x" << c.height;
  }
}

TEST(BorderNote, NeverOverThePictureNorOutsideTheScreen) {
  for (image::ScalingMode mode : {image::ScalingMode::sharp, image::ScalingMode::integer})
    for (int width = 320; width <= 2600; width += 37)
      for (int height = 240; height <= 1700; height += 29) {
        const image::Layout layout = image::layoutFor(mode, 640, 200, width, height);
        for (const image::OutputRect& r : borderNote(hint, layout.area, width, height)) {
          ASSERT_FALSE(overlaps(r, layout.area)) << width << "x" << height;
          ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= width && r.y + r.height <= height)
              << width << "x" << height;
        }
      }
}

TEST(BorderNote, DrawsTheGlyphsLitPixelsAsRunsOfSquares) {
  // '-' lights one row, the middle six pixels; a space lights none.
  const std::vector<image::OutputRect> rects = noteRects(" -", NotePlace{10, 20, 3});
  ASSERT_FALSE(rects.empty());
  for (const image::OutputRect& r : rects) {
    EXPECT_GE(r.x, 10 + 8 * 3);  // nothing from the space
    EXPECT_EQ(r.height, 3);
    EXPECT_EQ(r.width % 3, 0);
  }
  EXPECT_TRUE(borderNote("", image::presentationRect(320, 200, 1920, 1200), 1920, 1200).empty());
}

}  // namespace
}  // namespace zorv::sdl
