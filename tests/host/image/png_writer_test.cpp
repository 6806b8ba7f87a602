/*
 * Writes screen images as PNG files and reads them back to compare pixels, chunks and messages.
 * Small generators make images whose pixels or number of colours are known, and each test writes
 * them into the fixture's own directory. Pixels are checked through readPng, while chunksOf
 * exposes the header, palette and pixel shape that a decoded picture no longer shows. The last
 * test builds the same file a second way, from pngRows and pngFile around a hand-made zlib stream,
 * and holds it against writePng's.
 */
#include "host/image/png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console/screen.h"
#include "host/image/monitor_look.h"
#include "host/image/png_layout.h"
#include "support/png_picture.h"

namespace zorv::image {
namespace {

using test::readPng;

// Every virtual pixel a different shade, so a block that is one picture pixel off shows.
ScreenImage numbered(int width, int height) {
  // The number y * 1000 + x is unique while the width is at most 1000. Multiplying by the odd 7919
  // and keeping 24 bits maps different numbers below 2^24 to different shades, so no two pixels
  // here are equal.
  ScreenImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.rgb.push_back(static_cast<std::uint32_t>(y * 1000 + x) * 7919u & 0xFFFFFFu);
  return image;
}

// Gives each test a directory named after it, so that tests using the same file names do not meet.
// TearDown also runs after a fatal assertion, so the directory goes away then too.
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
    // Width to height is 4 to 3 when width * 3 equals height * 4, which avoids division. For 320
    // that is 1600 * 3 = 4800 = 1200 * 4.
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
    // Mismatches are counted and reported once, since the smaller picture alone has 1,920,000
    // pixels. Integer division finds the source pixel: with 5x6 blocks, (11, 7) is column 11 / 5 =
    // 2 of row 7 / 6 = 1, element 322. The division by the block's height must come before the
    // multiplication by the width.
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
  // The last picture pixel belongs to column 11 / 4 = 2 of row 7 / 4 = 1, which is element 1 * 3 +
  // 2 = 5. The next sample is the first column of the second block, on the last line of the top
  // row.
  EXPECT_EQ(picture.at(11, 7), image.rgb[5]);
  EXPECT_EQ(picture.at(4, 3), image.rgb[1]);
}

TEST_F(PngWriter, FailuresSayWhatWentWrong) {
  const ScreenImage image = numbered(4, 4);
  EXPECT_EQ(writePng(ScreenImage{}, {1, 1}, (dir / "a.png").string()), "the screen image is empty");
  // An image declared 4 by 4 with two shades is refused with the same message as one without
  // pixels.
  EXPECT_EQ(writePng(ScreenImage{4, 4, {1, 2}}, {1, 1}, (dir / "a.png").string()), "the screen image is empty");
  EXPECT_NE(writePng(image, {0, 1}, (dir / "a.png").string()), "");
  EXPECT_NE(writePng(image, {1, 65}, (dir / "a.png").string()), "");
  const std::string missing = (dir / "no" / "such" / "a.png").string();
  // Searching backwards from position 0 can match at the very start alone, so this tests a prefix.
  // The reason after the colon is left open.
  EXPECT_EQ(writePng(image, {1, 1}, missing).rfind("cannot write " + missing + ": ", 0), 0u);
  // The refused writes above all named this file, and none may leave it behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
}

// The chunks of a PNG file by name (the first of each), their data as bytes.
std::map<std::string, std::vector<std::uint8_t>> chunksOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::map<std::string, std::vector<std::uint8_t>> chunks;
  // PNG stores its numbers with the highest byte first, so 0, 0, 0, 13 is 13.
  auto word = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
  };
  // Chunks begin after the 8-byte signature. Around its data each has 12 bytes: 4 of length, 4 of
  // name and 4 of checksum. A 13-byte IHDR therefore moves the position from 8 to 33.
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::size_t length = word(at);
    const std::string name(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const auto data = bytes.begin() + static_cast<std::ptrdiff_t>(at + 8);
    chunks.emplace(name, std::vector<std::uint8_t>(data, data + static_cast<std::ptrdiff_t>(length)));
    at += 12 + length;
  }
  return chunks;
}

// n shades, each a run of pixels, on a screen of the given width.
ScreenImage shades(int width, int n) {
  ScreenImage image{width, ScreenState::height, {}};
  // Scaling i to the range 0 to n - 1 gives n runs of nearly equal length. With 320 and n = 3
  // there are 64000 pixels, and the second run starts at 21334, where 64002 / 64000 is first 1.
  // The odd factor keeps the shades distinct, also for run 256, where the product passes 24 bits.
  for (int i = 0; i < width * ScreenState::height; ++i)
    image.rgb.push_back(static_cast<std::uint32_t>(i * n / (width * ScreenState::height)) * 0x010203u & 0xFFFFFFu);
  return image;
}

// A palette of the fewest bits that hold the picture's colours, RGB beyond 256; the pixels the
// same whatever the depth, also where a row's last byte is only partly used.
TEST_F(PngWriter, PaletteOfTheFewestBitsAndThePixelsUnchanged) {
  struct Case {
    int colours;
    int bitDepth;
    int colourType;  // 3: palette, 2: RGB
  };
  // The counts sit on both sides of each limit: 2, 4, 16 and 256 colours are the most that 1, 2, 4
  // and 8 bits can number.
  for (const Case c : {Case{1, 1, 3}, Case{2, 1, 3}, Case{3, 2, 3}, Case{4, 2, 3}, Case{5, 4, 3}, Case{16, 4, 3},
                       Case{17, 8, 3}, Case{256, 8, 3}, Case{257, 8, 2}}) {
    SCOPED_TRACE(c.colours);
    const ScreenImage image = shades(320, c.colours);
    for (const PixelBlock block : {PixelBlock{5, 6}, PixelBlock{1, 1}, PixelBlock{3, 2}}) {
      const std::string path = (dir / "shades.png").string();
      ASSERT_EQ(writePng(image, block, path), "");
      const auto chunks = chunksOf(path);
      // Width and height fill the first eight bytes of IHDR, so the bit depth is byte 8 and the
      // colour type byte 9. The fatal check on the size keeps both in range.
      ASSERT_EQ(chunks.at("IHDR").size(), 13u);
      EXPECT_EQ(chunks.at("IHDR")[8], c.bitDepth);
      EXPECT_EQ(chunks.at("IHDR")[9], c.colourType);
      // Three bytes per colour used, with no padding up to the bit depth's capacity: 3 colours
      // give 9 bytes although 2 bits could number 4.
      if (c.colourType == 3) { EXPECT_EQ(chunks.at("PLTE").size(), 3u * static_cast<std::size_t>(c.colours)); }
      const test::Picture picture = readPng(path);
      ASSERT_EQ(picture.width, 320 * block.wide);
      int wrong = 0;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
          wrong += picture.at(x, y) != image.rgb[static_cast<std::size_t>(y / block.tall * 320 + x / block.wide)];
      EXPECT_EQ(wrong, 0) << block.wide << "x" << block.tall;
    }
  }
}

// Pictures not at the monitor's shape say what shape their pixels have, so that a viewer can
// show them at 4:3; the monitor's blocks need no word.
TEST_F(PngWriter, PixelShapeStatedWhereItIsNotTheMonitors) {
  struct Case {
    int width;
    PixelBlock block;
    std::vector<std::uint8_t> pHYs;  // none: no chunk
  };
  // The chunk holds pixels per unit across, then down, as 4-byte numbers, and a unit byte where 0
  // means that the ratio alone counts. For 640 in 10x12, the monitor's block is 5x12, so the
  // picture has 10 / 5 = 2 across for 12 / 12 = 1 down. The ratio is in lowest terms.
  const Case cases[] = {
      {320, {5, 6}, {}},
      {640, {5, 12}, {}},
      // 320 wide: a screen pixel is 5 wide and 6 tall, so 6 picture pixels across per 5 down
      {320, {1, 1}, {0, 0, 0, 6, 0, 0, 0, 5, 0}},
      {320, {4, 4}, {0, 0, 0, 6, 0, 0, 0, 5, 0}},
      {640, {1, 1}, {0, 0, 0, 12, 0, 0, 0, 5, 0}},
      {640, {10, 12}, {0, 0, 0, 2, 0, 0, 0, 1, 0}},
      {320, {5, 12}, {0, 0, 0, 1, 0, 0, 0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " in " + std::to_string(c.block.wide) + "x" + std::to_string(c.block.tall));
    const std::string path = (dir / "shape.png").string();
    ASSERT_EQ(writePng(shades(c.width, 4), c.block, path), "");
    const auto chunks = chunksOf(path);
    if (c.pHYs.empty())
      EXPECT_EQ(chunks.count("pHYs"), 0u);
    else
      EXPECT_EQ(chunks.at("pHYs"), c.pHYs);
  }
}

// A zlib stream of stored blocks: the plainest deflate there is, which every reader takes.
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& data) {
  // The zlib header: deflate, no preset dictionary. Read as one number, the two bytes must be a
  // multiple of 31, and 0x7801 is 31 * 991.
  std::vector<std::uint8_t> out{0x78, 0x01};
  std::size_t at = 0;
  // The body runs at least once, so empty data still yields the final block that a deflate stream
  // must have.
  do {
    // A stored block's length has 16 bits. Thus 70000 bytes become blocks of 65535 and 4465.
    const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
    const auto length = static_cast<std::uint16_t>(n);
    // The first byte is 1 on the last block, else 0, which also says stored. Length and its
    // complement follow, low byte first: a length of 1 is 01 00 FE FF.
    out.insert(out.end(), {static_cast<std::uint8_t>(at + n == data.size()), static_cast<std::uint8_t>(length),
                           static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(~length),
                           static_cast<std::uint8_t>(~length >> 8)});
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < data.size());
  // The Adler-32 checksum of the data before packing, kept below 65521 at each step. A single byte
  // 5 gives a = 6 and b = 6, so 0x00060006. Unlike the block lengths, it is stored high byte
  // first.
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  for (const std::uint32_t word = b << 16 | a; const int shift : {24, 16, 8, 0})
    out.push_back(static_cast<std::uint8_t>(word >> shift));
  return out;
}

// The page lays out its file with png_layout and has the browser deflate the rows: the same
// chunks up to the rows, byte for byte, and the same pixels as png_writer's file.
TEST_F(PngWriter, LayoutAroundAnyDeflateIsTheWritersFile) {
  const auto fileBytes = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
  };
  // Cuts the file before the first IDAT chunk. The search finds the chunk's name, and the 4 bytes
  // of length before it go too, because differently packed rows differ in length. The minimum
  // keeps the step back inside the vector.
  const auto headOf = [](const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t idat[] = {'I', 'D', 'A', 'T'};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(idat), std::end(idat));
    return std::vector<std::uint8_t>(bytes.begin(),
                                     at - std::min<std::ptrdiff_t>(4, at - bytes.begin()));  // its length
  };
  // One count for each of 1, 2, 4 and 8 bits, and 257 for RGB.
  for (const int colours : {2, 3, 16, 17, 257})
    for (const PixelBlock block : {PixelBlock{5, 6}, PixelBlock{1, 1}, PixelBlock{3, 2}}) {
      SCOPED_TRACE(std::to_string(colours) + " in " + std::to_string(block.wide) + "x" + std::to_string(block.tall));
      const ScreenImage image = shades(320, colours);
      const PngRows rows = pngRows(image, block);
      const std::vector<std::uint8_t> laidOut = pngFile(rows, storedZlib(rows.rows));
      const std::filesystem::path pagePath = dir / "page.png";
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before readPng opens the file.
      std::ofstream(pagePath, std::ios::binary)
          .write(reinterpret_cast<const char*>(laidOut.data()), static_cast<std::streamsize>(laidOut.size()));
      const std::filesystem::path windowPath = dir / "window.png";
      ASSERT_EQ(writePng(image, block, windowPath.string()), "");
      const std::vector<std::uint8_t> written = fileBytes(windowPath);
      EXPECT_EQ(headOf(laidOut), headOf(written));
      ASSERT_GE(laidOut.size(), 12u);
      // The closing IEND chunk has no data, so it is exactly the last 12 bytes.
      EXPECT_TRUE(std::equal(laidOut.end() - 12, laidOut.end(), written.end() - 12)) << "IEND";
      const test::Picture page = readPng(pagePath);
      const test::Picture window = readPng(windowPath);
      ASSERT_EQ(page.width, 320 * block.wide);
      EXPECT_EQ(page.height, window.height);
      EXPECT_TRUE(page.rgb == window.rgb);
    }
}

}  // namespace
}  // namespace zorv::image
