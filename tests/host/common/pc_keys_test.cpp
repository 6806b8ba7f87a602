/*
 * Compares the key translation with a table of keyboard facts, by the bytes a program would read.
 * Each fact word goes through facts::programReads and each translated KeyPress through readsOf, so
 * both sides become the same kind of byte list. The main keys are split by namedKeys: those listed
 * go through keyCode, the others except Space through chordCode. Keypad keys go through
 * keypadCode, where Num Lock counts as well.
 */
#include "host/common/pc_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/pc_keyboard.h"

namespace zorv::pcKeys {
namespace {

namespace facts = test::pcKeyboard;
using Reads = std::vector<std::uint8_t>;

constexpr KeyModifiers none{};
constexpr KeyModifiers shift{.shift = true};
constexpr KeyModifiers ctrl{.ctrl = true};
constexpr KeyModifiers alt{.alt = true};
constexpr KeyModifiers ctrlShift{.shift = true, .ctrl = true};
constexpr KeyModifiers altShift{.shift = true, .alt = true};
constexpr KeyModifiers altCtrl{.ctrl = true, .alt = true};
constexpr KeyModifiers all{.shift = true, .ctrl = true, .alt = true};

// The modifiers come in by value, so the shared constants above stay as they are.
constexpr KeyModifiers withNumLock(KeyModifiers modifiers, bool on) {
  modifiers.numLock = on;
  return modifiers;
}

// A character reads as one byte and a scan code as two, a zero and then the code: scan code 46
// gives 0, 46. Any other kind gives an empty list, so an empty result alone does not tell those
// kinds apart.
Reads readsOf(KeyPress code) {
  switch (code.kind) {
    case KeyPress::Kind::character: return {code.code};
    case KeyPress::Kind::scanCode: return {0, code.code};
    default: break;
  }
  return {};
}

// The names must match the fact table letter for letter. A multi-letter key left out here is
// skipped by the first test and then fails the one-character check in the second, unless it is
// Space.
const std::map<std::string_view, Key> namedKeys = {
    {"Esc", Key::escape},     {"Backspace", Key::backspace},
    {"Tab", Key::tab},        {"Enter", Key::enter},
    {"Insert", Key::insert},  {"Delete", Key::del},
    {"Home", Key::home},      {"End", Key::end},
    {"Page Up", Key::pageUp}, {"Page Down", Key::pageDown},
    {"Up", Key::up},          {"Down", Key::down},
    {"Left", Key::left},      {"Right", Key::right},
    {"F1", Key::f1},          {"F2", Key::f2},
    {"F3", Key::f3},          {"F4", Key::f4},
    {"F5", Key::f5},          {"F6", Key::f6},
    {"F7", Key::f7},          {"F8", Key::f8},
    {"F9", Key::f9},          {"F10", Key::f10},
};

TEST(PcKeys, EveryKeyWithACodeOfItsOwnAsTheKeyboardGivesIt) {
  for (const facts::KeyFacts& key : facts::mainKeys) {
    const auto named = namedKeys.find(key.key);
    if (named == namedKeys.end()) continue;
    SCOPED_TRACE(std::string(key.key));
    // Alt wins over Ctrl, Ctrl over Shift.
    const std::pair<KeyModifiers, std::uint16_t> states[] = {
        {none, key.plain}, {shift, key.shift},  {ctrl, key.ctrl},   {ctrlShift, key.ctrl},
        {alt, key.alt},    {altShift, key.alt}, {altCtrl, key.alt}, {all, key.alt}};
    // Each pair names the column that must win when several modifiers are down. Ctrl with Shift
    // reads the Ctrl column, and anything with Alt reads the Alt column.
    for (const auto& [modifiers, word] : states)
      EXPECT_EQ(readsOf(keyCode(named->second, modifiers)), facts::programReads(word))
          << "shift " << modifiers.shift << " ctrl " << modifiers.ctrl << " alt " << modifiers.alt;
  }
}

// The keys that type: the host brings what they type alone or with Shift; the chords are here.
TEST(PcKeys, EveryTypingKeyWithCtrlOrAlt) {
  for (const facts::KeyFacts& key : facts::mainKeys) {
    // Space is left out with the named keys because its name is a word, while the code below takes
    // the single character of the name as what the key types.
    if (namedKeys.count(key.key) != 0 || key.key == "Space") continue;
    SCOPED_TRACE(std::string(key.key));
    ASSERT_EQ(key.key.size(), 1u);
    const char legend = key.key[0];
    const bool isLetter = legend >= 'A' && legend <= 'Z';
    // Letters count from 0 and other keys get -1: C gives letter 2 and typed 'c', while 1 gives
    // letter -1 and typed '1'. The typed character stays the unshifted one even where the
    // modifiers include Shift.
    const int letter = isLetter ? legend - 'A' : -1;
    const char32_t typed = isLetter ? static_cast<char32_t>(legend - 'A' + 'a') : static_cast<char32_t>(legend);
    EXPECT_EQ(readsOf(chordCode(letter, typed, ctrl)), facts::programReads(key.ctrl));
    EXPECT_EQ(readsOf(chordCode(letter, typed, ctrlShift)), facts::programReads(key.ctrl));
    EXPECT_EQ(readsOf(chordCode(letter, typed, alt)), facts::programReads(key.alt));
    EXPECT_EQ(readsOf(chordCode(letter, typed, altShift)), facts::programReads(key.alt));
    EXPECT_EQ(readsOf(chordCode(letter, typed, all)), facts::programReads(key.alt));
    EXPECT_EQ(readsOf(chordCode(letter, typed, none)), Reads{}) << "what a key types alone is the host's";
    EXPECT_EQ(readsOf(chordCode(letter, typed, shift)), Reads{});
  }
}

TEST(PcKeys, EveryKeypadKeyWithAndWithoutNumLock) {
  const std::map<std::string_view, KeypadKey> keypad = {
      {"Keypad 7 Home", KeypadKey::digit7},
      {"Keypad 8 Up", KeypadKey::digit8},
      {"Keypad 9 Page Up", KeypadKey::digit9},
      {"Keypad 4 Left", KeypadKey::digit4},
      {"Keypad 5", KeypadKey::digit5},
      {"Keypad 6 Right", KeypadKey::digit6},
      {"Keypad 1 End", KeypadKey::digit1},
      {"Keypad 2 Down", KeypadKey::digit2},
      {"Keypad 3 Page Down", KeypadKey::digit3},
      {"Keypad 0 Insert", KeypadKey::digit0},
      {"Keypad . Delete", KeypadKey::point},
      {"Keypad /", KeypadKey::slash},
      {"Keypad *", KeypadKey::star},
      {"Keypad -", KeypadKey::minus},
      {"Keypad +", KeypadKey::plus},
      {"Keypad Enter", KeypadKey::enter},
  };
  for (const facts::KeypadFacts& key : facts::keypadKeys) {
    SCOPED_TRACE(std::string(key.key));
    // A keypad fact without an entry in the map stops the test here, before at() would throw.
    ASSERT_EQ(keypad.count(key.key), 1u);
    const KeypadKey pad = keypad.at(key.key);
    EXPECT_EQ(readsOf(keypadCode(pad, withNumLock(none, false))), facts::programReads(key.plain));
    EXPECT_EQ(readsOf(keypadCode(pad, withNumLock(shift, false))), facts::programReads(key.shift));
    // Shift has a column of its own for each Num Lock state, so the four plain and shifted
    // combinations are checked one by one.
    EXPECT_EQ(readsOf(keypadCode(pad, withNumLock(none, true))), facts::programReads(key.numLockPlain));
    EXPECT_EQ(readsOf(keypadCode(pad, withNumLock(shift, true))), facts::programReads(key.numLockShift));
    // Ctrl and Alt have one column each, so Num Lock must make no difference to them.
    for (const bool numLock : {false, true}) {
      EXPECT_EQ(readsOf(keypadCode(pad, withNumLock(ctrl, numLock))), facts::programReads(key.ctrl)) << numLock;
      EXPECT_EQ(readsOf(keypadCode(pad, withNumLock(ctrlShift, numLock))), facts::programReads(key.ctrl)) << numLock;
      EXPECT_EQ(readsOf(keypadCode(pad, withNumLock(alt, numLock))), facts::programReads(key.alt)) << numLock;
    }
  }
}

// These compare whole KeyPress values, not bytes, so a result of some other kind without bytes
// would not pass as KeyPress{}.
TEST(PcKeys, ChordsOfKeysThePcHasNoCodeFor) {
  EXPECT_EQ(chordCode(-1, U'\u00E9', alt), KeyPress{});  // a letter of another layout, not A to Z
  EXPECT_EQ(chordCode(-1, std::nullopt, alt), KeyPress{});
  // Letter places run from 0 to 25. With 26 the result is nothing, even though the typed character
  // is itself a letter.
  EXPECT_EQ(chordCode(26, U'x', ctrl), KeyPress{});
  EXPECT_EQ(chordCode(2, std::nullopt, alt), KeyPress::scanCode(46));  // the letter's place alone
}

}  // namespace
}  // namespace zorv::pcKeys
