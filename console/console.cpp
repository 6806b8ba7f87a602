/*
 * Delivers keys to the program from two sources and sounds its tones. Reads take the text queued
 * by typeForUser first, then the key buffer, which is refilled from the host only when empty.
 * pollKey returns at once, possibly with an empty string, while waitForKey goes on until it has a
 * key.
 */
#include "console/console.h"

#include <utility>

namespace zorv {

Console::Console(ScreenMode graphicsMode, Host& host_, FileSystem& files_)
    : screen(graphicsMode), host(host_), files(files_) {
  screen.setBell([this] { host.tone(800, 120); });
}

namespace {

// The next typed key, shown to the user as it is typed.
std::string nextTyped(Console& console) {
  console.host.beforeTypedKey(console.screen);
  std::string key = std::move(console.typed.front());
  console.typed.pop_front();
  return key;
}

}  // namespace

void typeForUser(Console& console, std::string_view text) {
  for (char c : text) console.typed.emplace_back(1, c);
}

std::string pollKey(Console& console) {
  if (!console.typed.empty()) return nextTyped(console);
  if (console.keys.empty()) console.host.pumpKeys(console.keys);
  std::string key = console.keys.take();
  if (key.empty()) console.host.pollFoundNothing(console.screen);
  return key;
}

std::string waitForKey(Console& console) {
  if (!console.typed.empty()) return nextTyped(console);
  // The loop does not rely on the host's wait having brought a key: it pumps and tests again each
  // time.
  for (;;) {
    if (console.keys.empty()) console.host.pumpKeys(console.keys);
    std::string key = console.keys.take();
    if (!key.empty()) return key;
    console.host.waitForKey(console.screen);
  }
}

void flushTypeAhead(Console& console) {
  console.host.beforeFlush(console.keys, console.screen);
  console.keys.flush();
}

void warningSound(Console& console) {
  ++console.warningSounds;
  console.host.tone(1000, 90);
  console.host.tone(500, 90);
}

}  // namespace zorv
