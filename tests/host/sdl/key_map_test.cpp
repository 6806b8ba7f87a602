// What each key press in the window becomes for the program.

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/key_map.h"

#include "support/pc_keyboard.h"

namespace zorv::sdl {
namespace {

constexpr KeyModifiers none{};
constexpr KeyModifiers shift{.shift = true};
constexpr KeyModifiers ctrl{.ctrl = true};
constexpr KeyModifiers alt{.alt = true};
constexpr KeyModifiers numLock{.numLock = true};

KeyPress character(int code) { return {KeyPress::Kind::character, static_cast<std::uint8_t>(code)}; }
KeyPress scan(int code) { return {KeyPress::Kind::scanCode, static_cast<std::uint8_t>(code)}; }
const KeyPress fromText{KeyPress::Kind::fromText, 0};
const KeyPress ignored{KeyPress::Kind::none, 0};
const KeyPress breakRequest{KeyPress::Kind::breakRequest, 0};

struct Case {
  const char* name;
  int scancode;
  int keycode;
  KeyModifiers modifiers;
  KeyPress expected;
};

TEST(SdlKeyMap, KeysDecidedAtKeyDown) {
  const Case cases[] = {
      // Characters are left to the text event, whatever Shift or Caps Lock make of them.
      {"a", SDL_SCANCODE_A, SDLK_a, none, fromText},
      {"Shift+a", SDL_SCANCODE_A, SDLK_a, shift, fromText},
      {"1", SDL_SCANCODE_1, SDLK_1, none, fromText},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, none, fromText},
      // The keypad's digits are the same in every layout; its point is not.
      {"keypad 8, Num Lock on", SDL_SCANCODE_KP_8, SDLK_KP_8, numLock, character('8')},
      {"keypad point, Num Lock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, numLock, fromText},
      // Editing keys with a code of their own.
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, none, character(13)},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, none, character(13)},
      {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, alt, scan(28)},
      {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, ctrl, character(10)},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, none, character(8)},
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, none, character(27)},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, none, character(9)},
      {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, shift, scan(15)},
      // The cursor block.
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, none, scan(71)},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, none, scan(72)},
      {"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, none, scan(73)},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, none, scan(75)},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, none, scan(77)},
      {"End", SDL_SCANCODE_END, SDLK_END, none, scan(79)},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, none, scan(80)},
      {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, none, scan(81)},
      {"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, none, scan(82)},
      {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, none, scan(83)},
      {"Shift+Up", SDL_SCANCODE_UP, SDLK_UP, shift, scan(72)},
      {"keypad 4, Num Lock off", SDL_SCANCODE_KP_4, SDLK_KP_4, none, scan(75)},
      {"keypad point, Num Lock off", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, none, scan(83)},
      {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, ctrl, scan(115)},
      {"Ctrl+Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, ctrl, scan(116)},
      {"Ctrl+End", SDL_SCANCODE_END, SDLK_END, ctrl, scan(117)},
      {"Ctrl+PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, ctrl, scan(118)},
      {"Ctrl+Home", SDL_SCANCODE_HOME, SDLK_HOME, ctrl, scan(119)},
      // Function keys; F11 belongs to the window.
      {"F1", SDL_SCANCODE_F1, SDLK_F1, none, scan(59)},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, none, scan(68)},
      // F12 too: a screenshot, whatever the modifiers.
      {"F12", SDL_SCANCODE_F12, SDLK_F12, none, {KeyPress::Kind::screenshot, 0}},
      {"Shift+F12", SDL_SCANCODE_F12, SDLK_F12, shift, {KeyPress::Kind::screenshot, 0}},
      {"Alt+F12", SDL_SCANCODE_F12, SDLK_F12, alt, {KeyPress::Kind::screenshot, 0}},
      {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, shift, scan(84)},
      {"Ctrl+F1", SDL_SCANCODE_F1, SDLK_F1, ctrl, scan(94)},
      {"Alt+F1", SDL_SCANCODE_F1, SDLK_F1, alt, scan(104)},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, none, {KeyPress::Kind::toggleFullScreen, 0}},
      // Ctrl and Alt with characters.
      {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, ctrl, character(1)},
      {"Ctrl+C", SDL_SCANCODE_C, SDLK_c, ctrl, character(3)},
      {"Ctrl+Shift+Z", SDL_SCANCODE_Z, SDLK_z, KeyModifiers{.shift = true, .ctrl = true}, character(26)},
      {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, ctrl, character(27)},
      {"Ctrl+1", SDL_SCANCODE_1, SDLK_1, ctrl, ignored},
      {"Alt+A", SDL_SCANCODE_A, SDLK_a, alt, scan(30)},
      {"Alt+Q", SDL_SCANCODE_Q, SDLK_q, alt, scan(16)},
      {"Alt+M", SDL_SCANCODE_M, SDLK_m, alt, scan(50)},
      {"Alt+Z", SDL_SCANCODE_Z, SDLK_z, alt, scan(44)},
      {"Alt+1", SDL_SCANCODE_1, SDLK_1, alt, scan(120)},
      {"Alt+0", SDL_SCANCODE_0, SDLK_0, alt, scan(129)},
      // A letter is the layout's: the key in Q's place is A on a French keyboard.
      {"Alt+A on AZERTY", SDL_SCANCODE_Q, SDLK_a, alt, scan(30)},
      {"Ctrl+letter of a non-Latin layout", SDL_SCANCODE_C, 0x0441, ctrl, character(3)},
      // Break: Ctrl+Pause, or Ctrl+Scroll Lock where there is no Pause key.
      {"Ctrl+Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, ctrl, breakRequest},
      {"Ctrl+Scroll Lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, ctrl, breakRequest},
      {"Pause alone", SDL_SCANCODE_PAUSE, SDLK_PAUSE, none, ignored},
      // Keys the PC keyboard gives nothing for.
      {"Print Screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, none, fromText},
      {"keypad 5, Num Lock off", SDL_SCANCODE_KP_5, SDLK_KP_5, none, scan(76)},
  };
  for (const Case& c : cases) {
    const KeyPress got = mapKeyDown(c.scancode, c.keycode, c.modifiers);
    EXPECT_EQ(got.kind, c.expected.kind) << c.name;
    EXPECT_EQ(int{got.code}, int{c.expected.code}) << c.name;
  }
}

// What the program receives for a press: the code decided at the key, or the text event's.
std::vector<std::uint8_t> delivered(KeyPress down, std::string_view text) {
  switch (down.kind) {
    case KeyPress::Kind::fromText: return mapTextInput(text);
    case KeyPress::Kind::character: return {down.code};
    case KeyPress::Kind::scanCode: return {0, down.code};
    default: return {};
  }
}

// A key of a US layout as SDL reports it on X11, with the text it types alone and with Shift.
struct SdlKey {
  std::string_view key;  // as the PC keyboard's facts name it
  int scancode;
  int keycode;
  const char* text;
  const char* shiftText;
};

std::vector<SdlKey> sdlKeys() {
  std::vector<SdlKey> keys = {
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "", ""},
      {"1", SDL_SCANCODE_1, SDLK_1, "1", "!"},
      {"2", SDL_SCANCODE_2, SDLK_2, "2", "@"},
      {"3", SDL_SCANCODE_3, SDLK_3, "3", "#"},
      {"4", SDL_SCANCODE_4, SDLK_4, "4", "$"},
      {"5", SDL_SCANCODE_5, SDLK_5, "5", "%"},
      {"6", SDL_SCANCODE_6, SDLK_6, "6", "^"},
      {"7", SDL_SCANCODE_7, SDLK_7, "7", "&"},
      {"8", SDL_SCANCODE_8, SDLK_8, "8", "*"},
      {"9", SDL_SCANCODE_9, SDLK_9, "9", "("},
      {"0", SDL_SCANCODE_0, SDLK_0, "0", ")"},
      {"-", SDL_SCANCODE_MINUS, SDLK_MINUS, "-", "_"},
      {"=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, "=", "+"},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, "", ""},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, "", ""},
      {"[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, "[", "{"},
      {"]", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, "]", "}"},
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, "", ""},
      {";", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, ";", ":"},
      {"'", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, "'", "\""},
      {"`", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, "`", "~"},
      {"\\", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, "\\", "|"},
      {",", SDL_SCANCODE_COMMA, SDLK_COMMA, ",", "<"},
      {".", SDL_SCANCODE_PERIOD, SDLK_PERIOD, ".", ">"},
      {"/", SDL_SCANCODE_SLASH, SDLK_SLASH, "/", "?"},
      {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, " ", " "},
      {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, "", ""},
      {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, "", ""},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, "", ""},
      {"End", SDL_SCANCODE_END, SDLK_END, "", ""},
      {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, "", ""},
      {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, "", ""},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, "", ""},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, "", ""},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, "", ""},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, "", ""},
  };
  static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const std::string lower = "abcdefghijklmnopqrstuvwxyz";
  for (std::size_t i = 0; i < letters.size(); ++i)
    keys.push_back({std::string_view(&letters[i], 1), SDL_SCANCODE_A + static_cast<int>(i),
                    SDLK_a + static_cast<int>(i), &lower[i], &letters[i]});
  static const std::string functionNames[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
  for (int i = 0; i < 10; ++i) keys.push_back({functionNames[i], SDL_SCANCODE_F1 + i, SDLK_F1 + i, "", ""});
  return keys;
}

// The text of a letter is one character: the rows above point into a longer string.
std::string textOf(const SdlKey& key, bool shifted) {
  const char* text = shifted ? key.shiftText : key.text;
  const bool letter = key.key.size() == 1 && key.key[0] >= 'A' && key.key[0] <= 'Z';
  return letter ? std::string(text, 1) : std::string(text);
}

TEST(SdlKeyMap, EveryKeyAsThePcKeyboardGivesIt) {
  namespace facts = test::pcKeyboard;
  const std::vector<SdlKey> keys = sdlKeys();
  for (const facts::KeyFacts& fact : facts::mainKeys) {
    SCOPED_TRACE(std::string(fact.key));
    const auto key = std::find_if(keys.begin(), keys.end(), [&](const SdlKey& k) { return k.key == fact.key; });
    ASSERT_NE(key, keys.end()) << "every key of the keyboard has its row here";
    std::vector<facts::HeldWith> states = facts::wordsHeldWith(fact);
    states.push_back({false, false, false, fact.plain});  // with NumLock, below
    for (std::size_t i = 0; i < states.size(); ++i) {
      const facts::HeldWith& state = states[i];
      const KeyModifiers modifiers{
          .shift = state.shift, .ctrl = state.ctrl, .alt = state.alt, .numLock = i + 1 == states.size()};
      const KeyPress down = mapKeyDown(key->scancode, key->keycode, modifiers);
      EXPECT_EQ(delivered(down, textOf(*key, modifiers.shift)), facts::programReads(state.word))
          << "shift " << modifiers.shift << " ctrl " << modifiers.ctrl << " alt " << modifiers.alt << " numLock "
          << modifiers.numLock;
    }
  }
}

TEST(SdlKeyMap, EveryKeypadKeyWithAndWithoutNumLock) {
  namespace facts = test::pcKeyboard;
  // With the text X11 gives: the digit where Num Lock and Shift make the key type, none as a
  // cursor key.
  const struct {
    std::string_view key;
    int scancode;
    int keycode;
    const char* typed;
    bool cursorKey;
  } keypad[] = {
      {"Keypad 7 Home", SDL_SCANCODE_KP_7, SDLK_KP_7, "7", true},
      {"Keypad 8 Up", SDL_SCANCODE_KP_8, SDLK_KP_8, "8", true},
      {"Keypad 9 Page Up", SDL_SCANCODE_KP_9, SDLK_KP_9, "9", true},
      {"Keypad 4 Left", SDL_SCANCODE_KP_4, SDLK_KP_4, "4", true},
      {"Keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, "5", true},
      {"Keypad 6 Right", SDL_SCANCODE_KP_6, SDLK_KP_6, "6", true},
      {"Keypad 1 End", SDL_SCANCODE_KP_1, SDLK_KP_1, "1", true},
      {"Keypad 2 Down", SDL_SCANCODE_KP_2, SDLK_KP_2, "2", true},
      {"Keypad 3 Page Down", SDL_SCANCODE_KP_3, SDLK_KP_3, "3", true},
      {"Keypad 0 Insert", SDL_SCANCODE_KP_0, SDLK_KP_0, "0", true},
      {"Keypad . Delete", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, ".", true},
      {"Keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, "/", false},
      {"Keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, "*", false},
      {"Keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, "-", false},
      {"Keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, "+", false},
      {"Keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, "", false},
  };
  for (const facts::KeypadFacts& fact : facts::keypadKeys) {
    SCOPED_TRACE(std::string(fact.key));
    const auto key =
        std::find_if(std::begin(keypad), std::end(keypad), [&](const auto& k) { return k.key == fact.key; });
    ASSERT_NE(key, std::end(keypad)) << "every keypad key has its row here";
    const struct {
      KeyModifiers modifiers;
      std::uint16_t word;
    } states[] = {{none, fact.plain},
                  {shift, fact.shift},
                  {numLock, fact.numLockPlain},
                  {{.shift = true, .numLock = true}, fact.numLockShift},
                  {ctrl, fact.ctrl},
                  {{.ctrl = true, .numLock = true}, fact.ctrl},
                  {{.shift = true, .ctrl = true}, fact.ctrl},
                  {alt, fact.alt},
                  {{.alt = true, .numLock = true}, fact.alt}};
    for (const auto& state : states) {
      const bool types = !key->cursorKey || state.modifiers.numLock != state.modifiers.shift;
      const KeyPress down = mapKeyDown(key->scancode, key->keycode, state.modifiers);
      EXPECT_EQ(delivered(down, types ? key->typed : ""), facts::programReads(state.word))
          << "shift " << state.modifiers.shift << " ctrl " << state.modifiers.ctrl << " alt " << state.modifiers.alt
          << " Num Lock " << state.modifiers.numLock;
    }
  }
}

TEST(SdlKeyMap, ControlCodesAsTextNeverReachTheProgram) {
  using Codes = std::vector<std::uint8_t>;
  for (int code = 0; code < 0x20; ++code) {
    const std::string text(1, static_cast<char>(code));
    EXPECT_EQ(mapTextInput(text), Codes{}) << code;
    EXPECT_EQ(mapTextInput("a" + text + "b"), (Codes{'a', 'b'})) << code;
  }
  EXPECT_EQ(mapTextInput("\x7F"), Codes{});
  EXPECT_EQ(mapTextInput(std::string("\0\0S", 3)), Codes{'S'});
  // The picture of a code is a character like any other: the smiling face is code 1.
  EXPECT_EQ(mapTextInput("\xE2\x98\xBA"), Codes{1});
}

// --caps-lock on: the letters a PC with Caps Lock on gives, whatever the keyboard's own state.
TEST(SdlKeyMap, CapsLockOnGivesCapitalsAndShiftSmallLetters) {
  using Codes = std::vector<std::uint8_t>;
  struct CapsCase {
    const char* typed;  // the text event's UTF-8
    bool keyboardCapsLock;
    Codes expected;
  };
  const CapsCase cases[] = {
      {"s", false, {'S'}},                                // a letter alone
      {"S", false, {'s'}},                                // with Shift
      {"S", true, {'S'}},                                 // the keyboard's own Caps Lock is already on
      {"s", true, {'s'}},                                 // ... and Shift undoes it
      {"az", false, {'A', 'Z'}},                          // the ends of the alphabet
      {"@[`{1!", false, {'@', '[', '`', '{', '1', '!'}},  // next to the letters: not letters
      {"\xC3\xA4\xC3\x84", false, {0x84, 0x8E}},          // a PC's Caps Lock leaves other letters alone
  };
  for (const CapsCase& c : cases)
    EXPECT_EQ(asWithCapsLockOn(mapTextInput(c.typed), c.keyboardCapsLock), c.expected)
        << c.typed << " Caps Lock " << c.keyboardCapsLock;
}

TEST(SdlKeyMap, ModifierBits) {
  EXPECT_TRUE(modifiersFromSdl(KMOD_LSHIFT).shift);
  EXPECT_TRUE(modifiersFromSdl(KMOD_RCTRL).ctrl);
  EXPECT_TRUE(modifiersFromSdl(KMOD_LALT).alt);
  EXPECT_TRUE(modifiersFromSdl(KMOD_NUM).numLock);
  // Right Alt is AltGr on many layouts: it types characters.
  EXPECT_FALSE(modifiersFromSdl(KMOD_RALT).alt);
  // Ctrl and Alt together is AltGr as some systems report it.
  const KeyModifiers both = modifiersFromSdl(KMOD_LCTRL | KMOD_LALT);
  EXPECT_FALSE(both.ctrl);
  EXPECT_FALSE(both.alt);
  EXPECT_EQ(mapKeyDown(SDL_SCANCODE_Q, SDLK_q, both).kind, KeyPress::Kind::fromText);
}

TEST(SdlKeyMap, TextBecomesCodePage437) {
  using Codes = std::vector<std::uint8_t>;
  EXPECT_EQ(mapTextInput("S"), Codes{'S'});
  EXPECT_EQ(mapTextInput("s!"), (Codes{'s', '!'}));
  EXPECT_EQ(mapTextInput("\xC3\xA9"), Codes{130});      // é
  EXPECT_EQ(mapTextInput("\xC3\x87"), Codes{128});      // Ç
  EXPECT_EQ(mapTextInput("\xE2\x94\x98"), Codes{217});  // box corner
  EXPECT_EQ(mapTextInput("\xE2\x82\xAC"), Codes{});     // the euro sign has no code
  EXPECT_EQ(mapTextInput("a\xE2\x82\xAC"
                         "b"),
            (Codes{'a', 'b'}));
  EXPECT_EQ(mapTextInput("\xF0\x9F\x98\x80"), Codes{});  // no emoji either
  // Malformed bytes are dropped, the characters around them kept.
  EXPECT_EQ(mapTextInput("a\xC3"), Codes{'a'});
  EXPECT_EQ(mapTextInput("\x80z"), Codes{'z'});
  EXPECT_EQ(mapTextInput(""), Codes{});
}

}  // namespace
}  // namespace zorv::sdl
