/*
 * Checks the codes that key presses give, each being a character or a scan code; keyCode serves
 * named keys, chordCode letters and other typed characters, and a default Code means that the
 * chord has none.
 */
#include "console/pc_keys.h"

#include <gtest/gtest.h>

namespace zorv::pcKeys {
namespace {

constexpr Code character(int code) { return {Code::character, static_cast<std::uint8_t>(code)}; }
constexpr Code scan(int code) { return {Code::scanCode, static_cast<std::uint8_t>(code)}; }

constexpr Modifiers none{};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers all{.shift = true, .ctrl = true, .alt = true};
constexpr Modifiers ctrlShift{.shift = true, .ctrl = true};

// The F1 rows show the ranking: 59 plain, 84 with shift, 94 once ctrl joins, and 104 as soon as
// alt is held as well.
TEST(PcKeys, AltWinsOverCtrlAndCtrlOverShift) {
  const struct {
    Key key;
    Modifiers modifiers;
    Code expected;
  } cases[] = {
      {Key::f1, none, scan(59)},   {Key::f1, shift, scan(84)},       {Key::f1, ctrlShift, scan(94)},
      {Key::f1, all, scan(104)},   {Key::f10, none, scan(68)},       {Key::f10, alt, scan(113)},
      {Key::tab, none, character(9)}, {Key::tab, shift, scan(15)},   {Key::tab, ctrlShift, scan(148)},
      {Key::home, shift, scan(71)}, {Key::del, ctrl, scan(147)},     {Key::del, all, scan(163)},
      {Key::escape, ctrl, character(27)}, {Key::enter, ctrlShift, character(10)},
  };
  for (const auto& c : cases) EXPECT_EQ(keyCode(c.key, c.modifiers), c.expected) << static_cast<int>(c.key);
}

// The letter counts from 0, so ctrl with index 25 gives character 26, and it is enough without a
// typed character. Index -1 falls back to the typed one; 26 is out of range and gives the empty
// Code even though x was typed.
TEST(PcKeys, ChordsWithALetterOrAnotherKey) {
  const struct {
    int letter;
    std::optional<char32_t> typed;
    Modifiers modifiers;
    Code expected;
  } cases[] = {
      {0, U'a', alt, scan(30)},         {25, U'z', alt, scan(44)},       {2, std::nullopt, alt, scan(46)},
      {0, U'a', ctrl, character(1)},    {25, U'Z', ctrl, character(26)}, {0, U'a', all, scan(30)},
      {-1, U'1', alt, scan(120)},       {-1, U'/', alt, scan(53)},       {-1, U'2', ctrl, scan(3)},
      {-1, U'[', ctrl, character(27)},  {-1, U'1', ctrl, {}},            {-1, U'\u00E9', alt, {}},
      {-1, std::nullopt, alt, {}},      {26, U'x', ctrl, {}},            {0, U'a', shift, {}},
      {-1, U'1', none, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(chordCode(c.letter, c.typed, c.modifiers), c.expected) << c.letter;
}

}  // namespace
}  // namespace zorv::pcKeys
