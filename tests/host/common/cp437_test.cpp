/*
 * Checks the two-way mapping between code page 437 bytes and Unicode characters. unicodeFromCp437
 * gives each of the 256 codes a picture of its own, and cp437FromUnicode leads back from it,
 * returning no value for a character the page lacks.
 */
#include "host/common/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace zorv {
namespace {

TEST(Cp437, KnownPictures) {
  struct Case {
    int code;
    char32_t unicode;
  };
  const Case cases[] = {
      {0, 0x0000},   {1, 0x263A},   {2, 0x263B},   {3, 0x2665},   {7, 0x2022},   {13, 0x266A},  {16, 0x25BA},
      {17, 0x25C4},  {24, 0x2191},  {27, 0x2190},  {31, 0x25BC},  {32, U' '},    {65, U'A'},    {122, U'z'},
      {126, U'~'},   {127, 0x2302}, {128, 0x00C7}, {129, 0x00FC}, {142, 0x00C4}, {154, 0x00DC}, {158, 0x20A7},
      {159, 0x0192}, {168, 0x00BF}, {169, 0x2310}, {176, 0x2591}, {179, 0x2502}, {186, 0x2551}, {196, 0x2500},
      {205, 0x2550}, {206, 0x256C}, {217, 0x2518}, {218, 0x250C}, {219, 0x2588}, {223, 0x2580}, {224, 0x03B1},
      {225, 0x00DF}, {227, 0x03C0}, {230, 0x00B5}, {234, 0x03A9}, {236, 0x221E}, {240, 0x2261}, {248, 0x00B0},
      {251, 0x221A}, {253, 0x00B2}, {254, 0x25A0}, {255, 0x00A0},
  };
  // Both directions are checked, so a wrong table entry cannot be hidden by an equally wrong
  // inverse.
  for (const Case& c : cases) {
    EXPECT_EQ(unicodeFromCp437(static_cast<std::uint8_t>(c.code)), c.unicode) << c.code;
    EXPECT_EQ(cp437FromUnicode(c.unicode), std::optional<std::uint8_t>(static_cast<std::uint8_t>(c.code))) << c.code;
  }
}

TEST(Cp437, EveryCodeRoundTripsThroughItsPicture) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const char32_t picture = unicodeFromCp437(static_cast<std::uint8_t>(code));
    // If two codes shared a picture, the way back could return only one of them, so the pictures
    // must be distinct.
    EXPECT_TRUE(seen.insert(picture).second) << "picture of " << code << " repeats";
    EXPECT_EQ(cp437FromUnicode(picture), std::optional<std::uint8_t>(static_cast<std::uint8_t>(code))) << code;
  }
}

// Codes 1 to 31 and 127 can thus be reached from two characters: both U+0001 and the face U+263A
// give 1. The way back from a code yields the picture.
TEST(Cp437, ControlCodesMapToThemselves) {
  for (char32_t c = 0; c < 0x20; ++c) EXPECT_EQ(cp437FromUnicode(c), std::optional<std::uint8_t>(c));
  EXPECT_EQ(cp437FromUnicode(0x7F), std::optional<std::uint8_t>(127));
  EXPECT_EQ(cp437FromUnicode(U'\r'), std::optional<std::uint8_t>(13));
}

// U+0080 has no code although byte 0x80 does, since that byte stands for U+00C7. The last value
// lies beyond the Unicode range and must also give no value.
TEST(Cp437, CharactersOutsideTheCodePage) {
  for (char32_t c : {char32_t{0x80}, char32_t{0x00C0}, char32_t{0x20AC}, char32_t{0x4E00}, char32_t{0x1F600},
                     char32_t{0x10FFFF}, char32_t{0xFFFFFFFF}})
    EXPECT_EQ(cp437FromUnicode(c), std::nullopt) << static_cast<unsigned>(c);
}

}  // namespace
}  // namespace zorv
