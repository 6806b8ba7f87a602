#include "host/image/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/screen.h"
#include "host/image/monitor_look.h"
#include "support/png_picture.h"

namespace zorv::image {
namespace {

using test::readPng;

// Every virtual pixel a different shade, so a block that is one picture pixel off shows.
ScreenImage numbered(int width, int height) {
  ScreenImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.rgb.push_back(static_cast<std::uint32_t>(y * 1000 + x) * 7919u & 0xFFFFFFu);
  return image;
}

class PngWriter : public ::testing::Test {
protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("zorv-picture-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(PngWriter, MonitorBlocksMakeBothScreensFourByThree) {
  EXPECT_EQ(monitorBlock(320), (PixelBlock{5, 6}));
  EXPECT_EQ(monitorBlock(640), (PixelBlock{5, 12}));
  for (int width : {320, 640}) {
    const PixelBlock block = monitorBlock(width);
    EXPECT_EQ(width * block.wide * 3, 200 * block.tall * 4) << width;
  }
}

TEST_F(PngWriter, EachVirtualPixelIsAnExactBlock) {
  struct Case {
    int width;
    int pictureWidth;
    int pictureHeight;
  };
  for (const Case c : {Case{320, 1600, 1200}, Case{640, 3200, 2400}}) {
    const ScreenImage image = numbered(c.width, ScreenState::height);
    const PixelBlock block = monitorBlock(c.width);
    const std::string path = (dir / "screen.png").string();
    ASSERT_EQ(writePng(image, block, path), "");
    const test::Picture picture = readPng(path);
    ASSERT_EQ(picture.width, c.pictureWidth);
    ASSERT_EQ(picture.height, c.pictureHeight);
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        if (picture.at(x, y) != image.rgb[static_cast<std::size_t>(y / block.tall * c.width + x / block.wide)]) ++wrong;
    EXPECT_EQ(wrong, 0) << c.width;
  }
}

TEST_F(PngWriter, SquareBlocksScaleBothWays) {
  const ScreenImage image = numbered(3, 2);
  const std::string path = (dir / "small.png").string();
  ASSERT_EQ(writePng(image, {4, 4}, path), "");
  const test::Picture picture = readPng(path);
  ASSERT_EQ(picture.width, 12);
  ASSERT_EQ(picture.height, 8);
  EXPECT_EQ(picture.at(11, 7), image.rgb[5]);
  EXPECT_EQ(picture.at(4, 3), image.rgb[1]);
}

TEST_F(PngWriter, FailuresSayWhatWentWrong) {
  const ScreenImage image = numbered(4, 4);
  EXPECT_EQ(writePng(ScreenImage{}, {1, 1}, (dir / "a.png").string()), "the screen image is empty");
  EXPECT_EQ(writePng(ScreenImage{4, 4, {1, 2}}, {1, 1}, (dir / "a.png").string()), "the screen image is empty");
  EXPECT_NE(writePng(image, {0, 1}, (dir / "a.png").string()), "");
  EXPECT_NE(writePng(image, {1, 65}, (dir / "a.png").string()), "");
  const std::string missing = (dir / "no" / "such" / "a.png").string();
  EXPECT_EQ(writePng(image, {1, 1}, missing).rfind("cannot write " + missing + ": ", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
}

}  // namespace
}  // namespace zorv::image
