#include "host/web/web_host.h"

#include <emscripten.h>

#include <cstddef>

// The page's side of the host: host/web/page/zorv_page.js. Each call goes to Module.zorvPage.
EM_JS(void, zorvPresent, (const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h),
      { Module.zorvPage.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), width, height, x, y, w, h); });
EM_ASYNC_JS(void, zorvWaitUntil, (double deadline), { await Module.zorvPage.waitUntil(deadline); });
EM_JS(void, zorvTone, (int hertz, int milliseconds), { Module.zorvPage.tone(hertz, milliseconds); });
EM_JS(void, zorvRunEnded, (int kind, const char* message, const char* rescue),
      { Module.zorvPage.runEnded(kind, UTF8ToString(message), UTF8ToString(rescue)); });
EM_JS(void, zorvRunStarted, (), { Module.zorvPage.runStarted(); });

namespace zorv::web {

KeyPress::Kind WebHost::keyDown(std::string_view physical, std::string_view typed, KeyModifiers modifiers,
                                bool repeat) {
  const KeyPress press = mapKey(physical, typed, modifiers);
  if (!repeat && press.kind != KeyPress::Kind::toggleFullScreen && press.kind != KeyPress::Kind::none) endFinalScreen();
  pendingKeys().push(press);
  return press.kind;
}

void WebHost::startRun() {
  PacedHost::startRun();
  zorvRunStarted();
}

Millis WebHost::now() { return static_cast<Millis>(emscripten_get_now()); }

void WebHost::waitUntil(Millis deadline) {
  if (!pendingKeys().empty()) return;
  zorvWaitUntil(static_cast<double>(deadline));
}

// The canvas is given the rectangle that changed, and only that is converted to its bytes, row
// after row as the canvas takes them.
void WebHost::present(const ScreenImage& image, ImageRect changed, bool whole) {
  if (whole) changed = ImageRect{0, 0, image.width, image.height};
  if (changed.empty()) return;
  rgba_.resize(static_cast<std::size_t>(changed.width) * static_cast<std::size_t>(changed.height) * 4);
  std::uint8_t* out = rgba_.data();
  for (int y = changed.y; y < changed.y + changed.height; ++y) {
    const std::uint32_t* row = image.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    for (int x = changed.x; x < changed.x + changed.width; ++x, out += 4) {
      const std::uint32_t pixel = row[x];
      out[0] = static_cast<std::uint8_t>(pixel >> 16);
      out[1] = static_cast<std::uint8_t>(pixel >> 8);
      out[2] = static_cast<std::uint8_t>(pixel);
      out[3] = 255;
    }
  }
  zorvPresent(rgba_.data(), image.width, image.height, changed.x, changed.y, changed.width, changed.height);
}

void WebHost::tone(int hertz, int milliseconds) {
  if (hertz > 0 && milliseconds > 0) zorvTone(hertz, milliseconds);
}

void WebHost::runEnded(const RunResult& result, const ScreenState& screen) {
  zorvRunEnded(static_cast<int>(result.kind), result.message.c_str(), result.rescue.c_str());
  // The final screen stays, message included, until a key or the page's button.
  holdFinalScreen(screen);
}

}  // namespace zorv::web
