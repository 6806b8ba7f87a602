#pragma once
// The virtual PC the program runs on: screen, keyboard, files and the host behind them.

#include <deque>
#include <string>
#include <string_view>

#include "console/file_system.h"
#include "console/host.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace zorv {

struct Console {
  Console(ScreenMode graphicsMode, Host& host, FileSystem& files);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  ScreenState screen;
  KeyBuffer keys;
  Host& host;
  FileSystem& files;
  int warningSounds = 0;  // the two-tone warnings given so far
  // Keys the program types for the user (a figure opened from the command line): each read
  // takes the next of them before the keyboard's, and the flush leaves them alone.
  std::deque<std::string> typed;
};

// Keys for the program to type for the user, one per read, after any still to be typed.
void typeForUser(Console& console, std::string_view text);
// The next key without waiting: empty, one character, or NUL and a scan code.
std::string pollKey(Console& console);
// The next key, waiting for one (line input).
std::string waitForKey(Console& console);
// Discards every key still waiting.
void flushTypeAhead(Console& console);
// The line editor's warning: 1000 Hz, then 500 Hz.
void warningSound(Console& console);

}  // namespace zorv
