// Line input over arbitrary key sequences: each line is at most 255 characters without NUL, the
// text cursor stays on the screen, and the only other outcomes are the break stop and the end of
// the keys.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "console/console.h"
#include "console/errors.h"
#include "console/line_input.h"
#include "fuzz_check.h"
#include "key_bytes.h"
#include "support/test_host.h"

namespace {

void checkScreen(const zorv::ScreenState& screen) {
  ZORV_FUZZ_CHECK(screen.mode() == zorv::ScreenMode::textMode);
  ZORV_FUZZ_CHECK(screen.textRow() >= 1 && screen.textRow() <= zorv::ScreenState::rows);
  ZORV_FUZZ_CHECK(screen.textColumn() >= 1 && screen.textColumn() <= screen.columns());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorv::test::TestConsole tc(zorv::ScreenMode::colourGraphics);
  tc.console.screen.enterTextScreen();
  // Start anywhere on the screen, so that wrapping and scrolling at the bottom are reached.
  std::span<const std::uint8_t> bytes(data, size);
  if (!bytes.empty()) {
    tc.console.screen.moveTextCursor(1 + bytes[0] % 25, 1 + (bytes[0] / 25) % 80);
    bytes = bytes.subspan(1);
  }
  zorv::fuzz::addKeyItems(tc.host, bytes);
  try {
    for (int line = 0; line < 8; ++line) {
      const std::string item = zorv::readLine(tc.console, "File Name");
      ZORV_FUZZ_CHECK(item.size() <= 255);
      ZORV_FUZZ_CHECK(item.find('\0') == std::string::npos);
      checkScreen(tc.console.screen);
    }
  } catch (const zorv::BreakStop&) {
  } catch (const zorv::KeySourceExhausted&) {}
  checkScreen(tc.console.screen);
  return 0;
}
