// What each key press in the window becomes for the program.
#ifdef ZORV_TEST_SDL

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include "host/sdl/key_map.h"

namespace zorv::sdl {
namespace {

constexpr KeyModifiers none{};
constexpr KeyModifiers shift{.shift = true};
constexpr KeyModifiers ctrl{.ctrl = true};
constexpr KeyModifiers alt{.alt = true};
constexpr KeyModifiers numLock{.numLock = true};

KeyDown character(int code) { return {KeyDownResult::character, static_cast<std::uint8_t>(code)}; }
KeyDown scan(int code) { return {KeyDownResult::scanCode, static_cast<std::uint8_t>(code)}; }
const KeyDown fromText{KeyDownResult::fromText, 0};
const KeyDown ignored{KeyDownResult::ignored, 0};
const KeyDown breakRequest{KeyDownResult::breakRequest, 0};

struct Case {
  const char* name;
  int scancode;
  int keycode;
  KeyModifiers modifiers;
  KeyDown expected;
};

TEST(SdlKeyMap, KeysDecidedAtKeyDown) {
  const Case cases[] = {
      // Characters are left to the text event, whatever Shift or Caps Lock make of them.
      {"a", SDL_SCANCODE_A, SDLK_a, none, fromText},
      {"Shift+a", SDL_SCANCODE_A, SDLK_a, shift, fromText},
      {"1", SDL_SCANCODE_1, SDLK_1, none, fromText},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, none, fromText},
      {"keypad 8, Num Lock on", SDL_SCANCODE_KP_8, SDLK_KP_8, numLock, fromText},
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
      {"F12", SDL_SCANCODE_F12, SDLK_F12, none, {KeyDownResult::screenshot, 0}},
      {"Shift+F12", SDL_SCANCODE_F12, SDLK_F12, shift, {KeyDownResult::screenshot, 0}},
      {"Alt+F12", SDL_SCANCODE_F12, SDLK_F12, alt, {KeyDownResult::screenshot, 0}},
      {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, shift, scan(84)},
      {"Ctrl+F1", SDL_SCANCODE_F1, SDLK_F1, ctrl, scan(94)},
      {"Alt+F1", SDL_SCANCODE_F1, SDLK_F1, alt, scan(104)},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, none, {KeyDownResult::toggleFullScreen, 0}},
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
      {"keypad 5, Num Lock off", SDL_SCANCODE_KP_5, SDLK_KP_5, none, ignored},
  };
  for (const Case& c : cases) {
    const KeyDown got = mapKeyDown(c.scancode, c.keycode, c.modifiers);
    EXPECT_EQ(got.result, c.expected.result) << c.name;
    EXPECT_EQ(int{got.code}, int{c.expected.code}) << c.name;
  }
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
  EXPECT_EQ(mapKeyDown(SDL_SCANCODE_Q, SDLK_q, both).result, KeyDownResult::fromText);
}

TEST(SdlKeyMap, TextBecomesCodePage437) {
  using Codes = std::vector<std::uint8_t>;
  EXPECT_EQ(mapTextInput("S"), Codes{'S'});
  EXPECT_EQ(mapTextInput("s!"), (Codes{'s', '!'}));
  EXPECT_EQ(mapTextInput("\xC3\xA9"), Codes{130});          // é
  EXPECT_EQ(mapTextInput("\xC3\x87"), Codes{128});          // Ç
  EXPECT_EQ(mapTextInput("\xE2\x94\x98"), Codes{217});      // box corner
  EXPECT_EQ(mapTextInput("\xE2\x82\xAC"), Codes{});         // the euro sign has no code
  EXPECT_EQ(mapTextInput("a\xE2\x82\xAC" "b"), (Codes{'a', 'b'}));
  EXPECT_EQ(mapTextInput("\xF0\x9F\x98\x80"), Codes{});     // no emoji either
  // Malformed bytes are dropped, the characters around them kept.
  EXPECT_EQ(mapTextInput("a\xC3"), Codes{'a'});
  EXPECT_EQ(mapTextInput("\x80z"), Codes{'z'});
  EXPECT_EQ(mapTextInput(""), Codes{});
}

}  // namespace
}  // namespace zorv::sdl

#endif
