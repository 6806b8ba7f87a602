#include "host/common/pc_keys.h"

#include <array>
#include <cstddef>

namespace zorv::pcKeys {
namespace {

constexpr KeyPress character(int code) { return KeyPress::character(code); }
constexpr KeyPress scanCode(int code) { return KeyPress::scanCode(code); }

struct KeyCodes {
  KeyPress plain, shift, ctrl, alt;
};

// By Key. F11 and F12 are not here: every host keeps them for itself.
constexpr std::array<KeyCodes, 24> keyCodes{{
    {character(13), character(13), character(10), scanCode(28)},  // Enter
    {character(8), character(8), character(127), scanCode(14)},   // Backspace
    {character(27), character(27), character(27), scanCode(1)},   // Escape
    {character(9), scanCode(15), scanCode(148), scanCode(165)},   // Tab
    {scanCode(71), scanCode(71), scanCode(119), scanCode(151)},   // Home
    {scanCode(72), scanCode(72), scanCode(141), scanCode(152)},   // Up
    {scanCode(73), scanCode(73), scanCode(132), scanCode(153)},   // Page Up
    {scanCode(75), scanCode(75), scanCode(115), scanCode(155)},   // Left
    {scanCode(77), scanCode(77), scanCode(116), scanCode(157)},   // Right
    {scanCode(79), scanCode(79), scanCode(117), scanCode(159)},   // End
    {scanCode(80), scanCode(80), scanCode(145), scanCode(160)},   // Down
    {scanCode(81), scanCode(81), scanCode(118), scanCode(161)},   // Page Down
    {scanCode(82), scanCode(82), scanCode(146), scanCode(162)},   // Insert
    {scanCode(83), scanCode(83), scanCode(147), scanCode(163)},   // Delete
    {scanCode(59), scanCode(84), scanCode(94), scanCode(104)},    // F1
    {scanCode(60), scanCode(85), scanCode(95), scanCode(105)},
    {scanCode(61), scanCode(86), scanCode(96), scanCode(106)},
    {scanCode(62), scanCode(87), scanCode(97), scanCode(107)},
    {scanCode(63), scanCode(88), scanCode(98), scanCode(108)},
    {scanCode(64), scanCode(89), scanCode(99), scanCode(109)},
    {scanCode(65), scanCode(90), scanCode(100), scanCode(110)},
    {scanCode(66), scanCode(91), scanCode(101), scanCode(111)},
    {scanCode(67), scanCode(92), scanCode(102), scanCode(112)},
    {scanCode(68), scanCode(93), scanCode(103), scanCode(113)},  // F10
}};

// By KeypadKey: what the key types, its code as a cursor key (digits and point without Num
// Lock), with Ctrl and with Alt.
struct KeypadCodes {
  char typed;
  KeyPress cursor, ctrl, alt;
};

constexpr std::array<KeypadCodes, 16> keypadCodes{{
    {'0', scanCode(82), scanCode(146), {}},  // Insert
    {'1', scanCode(79), scanCode(117), {}},  // End
    {'2', scanCode(80), scanCode(145), {}},  // Down
    {'3', scanCode(81), scanCode(118), {}},  // Page Down
    {'4', scanCode(75), scanCode(115), {}},  // Left
    {'5', scanCode(76), scanCode(143), {}},
    {'6', scanCode(77), scanCode(116), {}},  // Right
    {'7', scanCode(71), scanCode(119), {}},  // Home
    {'8', scanCode(72), scanCode(141), {}},  // Up
    {'9', scanCode(73), scanCode(132), {}},  // Page Up
    {'.', scanCode(83), scanCode(147), {}},  // Delete
    {'/', {}, scanCode(149), scanCode(164)},
    {'*', {}, scanCode(150), scanCode(55)},
    {'-', {}, scanCode(142), scanCode(74)},
    {'+', {}, scanCode(144), scanCode(78)},
    {'\r', {}, character(10), scanCode(166)},  // Enter
}};

// The scan codes of the letter keys A to Z, for Alt+letter.
constexpr std::array<std::uint8_t, 26> letterScanCodes{
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A to M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N to Z
};

// Alt with a key that is not a letter, by the character it types.
struct AltKey {
  char32_t typed;
  std::uint8_t scanCode;
};

constexpr std::array<AltKey, 21> altKeys{{
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126},
    {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131}, {'[', 26},  {']', 27},
    {';', 39},  {'\'', 40}, {'`', 41},  {'\\', 43}, {',', 51},  {'.', 52},  {'/', 53},
}};

// Ctrl with a key that is not a letter: the control codes the PC keyboard gives.
struct CtrlKey {
  char32_t typed;
  KeyPress code;
};

constexpr std::array<CtrlKey, 6> ctrlKeys{{
    {'[', character(27)},
    {'\\', character(28)},
    {']', character(29)},
    {'6', character(30)},
    {'-', character(31)},
    {'2', scanCode(3)},
}};

}  // namespace

KeyPress keyCode(Key key, KeyModifiers modifiers) {
  const KeyCodes& codes = keyCodes[static_cast<std::size_t>(key)];
  if (modifiers.alt) return codes.alt;
  if (modifiers.ctrl) return codes.ctrl;
  if (modifiers.shift) return codes.shift;
  return codes.plain;
}

KeyPress keypadCode(KeypadKey key, KeyModifiers modifiers) {
  const KeypadCodes& codes = keypadCodes[static_cast<std::size_t>(key)];
  if (modifiers.alt) return codes.alt;
  if (modifiers.ctrl) return codes.ctrl;
  const bool typing = codes.cursor.kind == KeyPress::Kind::none || modifiers.numLock != modifiers.shift;
  return typing ? character(codes.typed) : codes.cursor;
}

KeyPress chordCode(int letter, std::optional<char32_t> typed, KeyModifiers modifiers) {
  const bool isLetter = letter >= 0 && letter < 26;
  if (modifiers.alt) {
    if (isLetter) return scanCode(letterScanCodes[static_cast<std::size_t>(letter)]);
    for (const AltKey& key : altKeys) {
      if (typed == key.typed) return scanCode(key.scanCode);
    }
    return {};
  }
  if (modifiers.ctrl) {
    if (isLetter) return character(letter + 1);
    for (const CtrlKey& key : ctrlKeys) {
      if (typed == key.typed) return key.code;
    }
    return {};
  }
  return {};
}

}  // namespace zorv::pcKeys
