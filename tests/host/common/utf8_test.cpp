#include "host/common/utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorv {
namespace {

// Every character of a text, none for each byte that starts no well-formed sequence.
std::vector<std::optional<char32_t>> decodedAll(std::string_view text) {
  std::vector<std::optional<char32_t>> out;
  for (std::size_t i = 0; i < text.size();) out.push_back(decodeUtf8(text, i));
  return out;
}

TEST(Utf8, DecodesEveryLengthAndPassesOverOneByteOfABadSequence) {
  const std::optional<char32_t> bad;
  const struct {
    std::string_view text;
    std::vector<std::optional<char32_t>> chars;
  } cases[] = {
      {"A", {U'A'}},
      {"\xC3\xA9", {U'\u00E9'}},
      {"\xE2\x98\xBA", {U'\u263A'}},
      {"\xF0\x9F\x98\x80", {U'\U0001F600'}},
      {"\xC3", {bad}},                             // cut off
      {"\xC3Z", {bad, U'Z'}},                      // no continuation byte
      {"\x80Z", {bad, U'Z'}},                      // a stray continuation byte
      {"\xC0\x81", {bad, bad}},                    // overlong
      {"\xED\xA0\x80", {bad, bad, bad}},           // a surrogate
      {"\xF4\x90\x80\x80", {bad, bad, bad, bad}},  // above U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(decodedAll(c.text), c.chars) << c.text;
}

TEST(Utf8, WhatIsAppendedDecodesToTheSameCharacter) {
  for (const char32_t c : {U'\0', U'~', U'\u00C7', U'\u07FF', U'\u2302', U'\uFFFD', U'\U0010FFFF'}) {
    std::string text;
    appendUtf8(text, c);
    std::size_t i = 0;
    EXPECT_EQ(decodeUtf8(text, i), c);
    EXPECT_EQ(i, text.size());
  }
}

}  // namespace
}  // namespace zorv
