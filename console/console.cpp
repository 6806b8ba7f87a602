#include "console/console.h"

namespace zorv {

Console::Console(ScreenMode graphicsMode, Host& host_, FileSystem& files_)
    : screen(graphicsMode), host(host_), files(files_) {
  screen.setBell([this] { host.tone(800, 120); });
}

std::string pollKey(Console& console) {
  if (console.keys.empty()) console.host.pumpKeys(console.keys);
  std::string key = console.keys.take();
  if (key.empty()) console.host.pollFoundNothing(console.screen);
  return key;
}

std::string waitForKey(Console& console) {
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
