// Where the virtual screen lands in the window.
#ifdef ZORV_TEST_SDL

#include <gtest/gtest.h>

#include "host/sdl/scaling.h"

namespace zorv::sdl {
namespace {

struct Case {
  int screenWidth, outputWidth, outputHeight;
  OutputRect expected;
};

TEST(SdlScaling, LargestCentredFourByThreeArea) {
  const Case cases[] = {
      // Both modes fill the same 4:3 area.
      {320, 960, 720, {0, 0, 960, 720}},
      {640, 960, 720, {0, 0, 960, 720}},
      {320, 640, 480, {0, 0, 640, 480}},
      // Wider than 4:3: bars left and right.
      {320, 1920, 1080, {240, 0, 1440, 1080}},
      {640, 1920, 1080, {240, 0, 1440, 1080}},
      {640, 1280, 720, {160, 0, 960, 720}},
      // Taller: bars above and below.
      {320, 800, 1000, {0, 200, 800, 600}},
      {640, 1000, 1000, {0, 125, 1000, 750}},
      // HiDPI: the output's real pixels, twice the logical size.
      {320, 1920, 1440, {0, 0, 1920, 1440}},
      // Sizes that do not divide: rounded to the nearest pixel, centred by floor.
      {320, 1001, 750, {0, 0, 1000, 750}},
      {320, 1001, 700, {34, 0, 933, 700}},
      {640, 1, 1, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(presentationRect(c.screenWidth, 200, c.outputWidth, c.outputHeight), c.expected)
        << c.screenWidth << " in " << c.outputWidth << "x" << c.outputHeight;
  }
}

TEST(SdlScaling, EmptyOutputGivesEmptyArea) {
  EXPECT_EQ(presentationRect(320, 200, 0, 720), OutputRect{});
  EXPECT_EQ(presentationRect(320, 200, 960, -5), OutputRect{});
  EXPECT_EQ(presentationRect(0, 200, 960, 720), OutputRect{});
}

TEST(SdlScaling, PixelAspectMakesFourByThree) {
  for (int width : {320, 640}) {
    const PixelAspect p = pixelAspectFor(width);
    EXPECT_EQ(width * p.wide * 3, 200 * p.tall * 4) << width;
  }
  EXPECT_EQ(pixelAspectFor(320).wide * 6, pixelAspectFor(320).tall * 5);
}

TEST(SdlScaling, VirtualPixelCentres) {
  // 320 columns over 960 output pixels: three each, the middle one.
  EXPECT_EQ(outputPixelCentre(0, 320, 0, 960), 1);
  EXPECT_EQ(outputPixelCentre(160, 320, 0, 960), 481);
  EXPECT_EQ(outputPixelCentre(319, 320, 0, 960), 958);
  // 200 rows over 720: 3.6 each.
  EXPECT_EQ(outputPixelCentre(0, 200, 0, 720), 1);
  EXPECT_EQ(outputPixelCentre(100, 200, 0, 720), 361);
  EXPECT_EQ(outputPixelCentre(199, 200, 0, 720), 718);
  // With a bar in front.
  EXPECT_EQ(outputPixelCentre(160, 320, 240, 1440), 240 + 722);
}

}  // namespace
}  // namespace zorv::sdl

#endif
