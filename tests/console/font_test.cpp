#include "console/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

namespace zorv {
namespace {

std::array<std::uint8_t, 8> glyph(std::uint8_t code) {
  std::array<std::uint8_t, 8> rows{};
  for (int row = 0; row < 8; ++row) rows[static_cast<std::size_t>(row)] = glyphRow(code, row);
  return rows;
}

int litCount(std::uint8_t code) {
  int count = 0;
  for (std::uint8_t bits : glyph(code))
    for (int bit = 0; bit < 8; ++bit) count += (bits >> bit) & 1;
  return count;
}

TEST(Font, TableHoldsEightRowsForEachOfTheCodes) { EXPECT_EQ(glyphTable.size(), 2048u); }

TEST(Font, BlankAndFullGlyphs) {
  for (int code : {0, 32, 255}) EXPECT_EQ(litCount(static_cast<std::uint8_t>(code)), 0) << code;
  EXPECT_EQ(litCount(219), 64);
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(glyphRow(220, row), row < 4 ? 0x00 : 0xFF);  // lower half block
    EXPECT_EQ(glyphRow(223, row), row < 4 ? 0xFF : 0x00);  // upper half block
    EXPECT_EQ(glyphRow(221, row), 0xF0);                   // left half: bit 7 is the leftmost pixel
    EXPECT_EQ(glyphRow(222, row), 0x0F);
  }
}

TEST(Font, EveryPrintableCodeHasPixels) {
  for (int code = 1; code < 255; ++code) {
    if (code == 32) continue;
    EXPECT_GT(litCount(static_cast<std::uint8_t>(code)), 0) << code;
  }
}

TEST(Font, DistinctGlyphsForDistinctCharacters) {
  std::set<std::array<std::uint8_t, 8>> seen;
  for (int code = 1; code < 255; ++code) {
    if (code == 32) continue;
    EXPECT_TRUE(seen.insert(glyph(static_cast<std::uint8_t>(code))).second) << "glyph " << code << " repeats another";
  }
}

TEST(Font, TrianglesPointTheirWay) {
  // 16 points right: widest at its left edge; 17 points left: widest at its right edge.
  auto columnCount = [](std::uint8_t code, int column) {
    int count = 0;
    for (int row = 0; row < 8; ++row) count += (glyphRow(code, row) >> (7 - column)) & 1;
    return count;
  };
  EXPECT_GT(columnCount(16, 0), columnCount(16, 6));
  EXPECT_GT(columnCount(17, 6), columnCount(17, 0));
  EXPECT_NE(glyph(17), glyph(217));
}

TEST(Font, LowerRightCornerJoinsUpAndLeft) {
  // 217: a line from the top edge meets a line from the left edge; nothing reaches right or down.
  EXPECT_NE(glyphRow(217, 0), 0);
  EXPECT_EQ(glyphRow(217, 7), 0);
  bool leftEdge = false;
  bool rightEdge = false;
  for (int row = 0; row < 8; ++row) {
    leftEdge = leftEdge || (glyphRow(217, row) & 0x80) != 0;
    rightEdge = rightEdge || (glyphRow(217, row) & 0x01) != 0;
  }
  EXPECT_TRUE(leftEdge);
  EXPECT_FALSE(rightEdge);
}

TEST(Font, BoxLinesMeetAtTheCellEdges) {
  // Horizontal box pieces run into the next cell, so rows of them join up.
  for (int code : {196, 205}) EXPECT_EQ(litCount(static_cast<std::uint8_t>(code)) % 8, 0) << code;
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(glyphRow(179, row), glyphRow(179, 0));
    EXPECT_EQ(glyphRow(186, row), glyphRow(186, 0));
  }
}

}  // namespace
}  // namespace zorv
