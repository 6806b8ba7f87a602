// The window's icon, drawn from the package's icon drawing.

#include "host/image/icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zorv::image {
namespace {

// Pixels lie row after row, so at size 64 the point (17, 37) is element 37 * 64 + 17 = 2385. The
// index is not checked, so x and y must be below size.
std::uint32_t at(const std::vector<std::uint32_t>& pixels, int size, int x, int y) {
  return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
}

TEST(Icon, ThePackagesDrawingIsReadWhole) {
  const std::optional<IconDrawing> drawing = readIconDrawing(iconSvg);
  ASSERT_TRUE(drawing);
  EXPECT_EQ(drawing->width, 256);
  EXPECT_EQ(drawing->height, 256);
  int rectangles = 0, lines = 0;
  // The conditional picks one of the two counters itself, and the increment then lands on it. A
  // shape of any kind but line counts as a rectangle.
  for (const IconShape& shape : drawing->shapes) (shape.kind == IconShape::Kind::line ? lines : rectangles)++;
  EXPECT_EQ(rectangles, 2);  // the ground and the cursor
  EXPECT_EQ(lines, 12);      // the cube's edges
}

// Sampled where the drawing leaves no doubt: every pixel at 256 is one shape's.
TEST(Icon, PixelsShowTheDrawingsColoursInPlace) {
  const std::optional<IconDrawing> drawing = readIconDrawing(iconSvg);
  ASSERT_TRUE(drawing);
  const std::vector<std::uint32_t> pixels = iconPixels(*drawing, 256);
  struct Sample {
    const char* what;
    int x, y;
    std::uint32_t argb;
  };
  const Sample samples[] = {
      {"outside the rounded corner", 6, 6, 0x00000000},  {"the ground inside the near face", 70, 150, 0xFF000000},
      {"the near face's top edge", 100, 96, 0xFFFFFFFF}, {"the far face's right edge", 212, 120, 0xFF55FFFF},
      {"an edge running away", 74, 74, 0xFFFF55FF},      {"the cursor", 212, 204, 0xFFFFFFFF},
  };
  for (const Sample& s : samples) EXPECT_EQ(at(pixels, 256, s.x, s.y), s.argb) << s.what;
  // Smaller: the corner still clear, the ground still black.
  const std::vector<std::uint32_t> small = iconPixels(*drawing, 64);
  // Fatal, because the samples below index the vector without a range check.
  ASSERT_EQ(small.size(), 64u * 64u);
  EXPECT_EQ(at(small, 64, 0, 0), 0u);
  // A quarter of the scale puts the black sample at (70, 150) near (17, 37).
  EXPECT_EQ(at(small, 64, 17, 37), 0xFF000000u);
}

TEST(Icon, WhatTheReaderDoesNotDrawIsRefused) {
  const std::string start = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)";
  // The same opening tag with a plain rectangle is accepted, so the refusals below come from the
  // body and not from the tag.
  EXPECT_TRUE(readIconDrawing(start + R"(<rect x="1" y="1" width="4" height="4" fill="#FF0000"/></svg>)"));
  // Among these are an unlisted element, a curve, relative path commands, a colour given by name,
  // a round line cap and a height that is no number. One such piece must refuse the whole drawing.
  for (const std::string body : {
           R"(<circle cx="8" cy="8" r="4" fill="#FF0000"/>)",
           R"(<path stroke="#FF0000" d="M1 1 Q 4 4 8 8"/>)",
           R"(<path stroke="#FF0000" d="m1 1 l4 4"/>)",
           R"(<path stroke="red" d="M1 1 L4 4"/>)",
           R"(<g stroke-linecap="round"><path stroke="#FF0000" d="M1 1 L4 4"/></g>)",
           R"(<rect x="1" y="1" width="4" height="four" fill="#FF0000"/>)",
           "",
       })
    EXPECT_FALSE(readIconDrawing(start + body + "</svg>")) << body;
  // The rectangle accepted above is refused once no svg element surrounds it.
  EXPECT_FALSE(readIconDrawing(R"(<rect x="1" y="1" width="4" height="4" fill="#FF0000"/>)"));
  EXPECT_TRUE(iconPixels(IconDrawing{}, 0).empty());
}

}  // namespace
}  // namespace zorv::image
