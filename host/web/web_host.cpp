/*
 * Connects the paced host to the page's script. Keys come in through keyDown and wait in the
 * pending queue; pictures, tones and the start and end of a run go out as calls on
 * Module.zorvPage. The run gives way to the browser in waitUntil, and present sends only the part
 * of the canvas that changed.
 */
#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>

// The page's side of the host: host/web/page/zorv_page.js. Each call goes to Module.zorvPage.
EM_JS(void, zorvPresent, (const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h),
      { Module.zorvPage.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), width, height, x, y, w, h); });
// The await suspends the C++ code with its stack kept, which needs a build with Asyncify or JSPI.
EM_ASYNC_JS(void, zorvWaitUntil, (double deadline), { await Module.zorvPage.waitUntil(deadline); });
EM_JS(void, zorvTone, (int hertz, int milliseconds), { Module.zorvPage.tone(hertz, milliseconds); });
// The texts become JavaScript strings during the call, so the pointers need not stay valid after
// it.
EM_JS(void, zorvRunEnded, (int kind, const char* message, const char* rescue),
      { Module.zorvPage.runEnded(kind, UTF8ToString(message), UTF8ToString(rescue)); });
EM_JS(void, zorvRunStarted, (), { Module.zorvPage.runStarted(); });

namespace zorv::web {

KeyPress::Kind WebHost::keyDown(std::string_view physical, std::string_view typed, KeyModifiers modifiers,
                                bool repeat) {
  const KeyPress press = mapKey(physical, typed, modifiers);
  // Repeats are left out so that a key still held down when the run ends does not dismiss the
  // final screen.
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
  // A key already queued would otherwise lie there until the deadline or the next key.
  if (!pendingKeys().empty()) return;
  zorvWaitUntil(static_cast<double>(deadline));
}

// The canvas is given the rectangle that changed; only that part is converted. Whole rows are
// handed over where they lie, a narrower part row after row as the canvas takes it.
void WebHost::present(const ScreenImage& image, ImageRect changed, bool whole) {
  const PagePicture::Frame frame = canvas_.update(image, changed, whole);
  const ImageRect part = frame.changed;
  if (part.empty()) return;
  const std::uint8_t* all = canvas_.rgba().data();
  const std::size_t rowBytes = static_cast<std::size_t>(part.width) * 4;
  // Full-width rows lie one after another, so a pointer to the first is enough: on a canvas 640
  // wide, a part from row 10 starts at byte 10 * 2560 = 25600.
  if (part.x == 0 && part.width == frame.width) {
    zorvPresent(all + static_cast<std::size_t>(part.y) * rowBytes, frame.width, frame.height, part.x, part.y,
                part.width, part.height);
    return;
  }
  rgba_.resize(rowBytes * static_cast<std::size_t>(part.height));
  for (int y = 0; y < part.height; ++y) {
    // For a part at x 8, y 10 on a canvas 640 wide, the first row starts at (10 * 640 + 8) * 4 =
    // 25632.
    const std::size_t from = (static_cast<std::size_t>(part.y + y) * static_cast<std::size_t>(frame.width) +
                              static_cast<std::size_t>(part.x)) *
                             4;
    std::copy_n(all + from, rowBytes, rgba_.data() + static_cast<std::size_t>(y) * rowBytes);
  }
  zorvPresent(rgba_.data(), frame.width, frame.height, part.x, part.y, part.width, part.height);
}

void WebHost::setView(image::MonitorLook look, image::ScalingMode mode, int outputWidth, int outputHeight) {
  canvas_.setView(look, mode, outputWidth, outputHeight);
  // Without this a still screen would keep its old look until something on it changed.
  requestRedraw();
}

image::PngRows WebHost::screenshot() const {
  if (picture().rgb.empty()) return {};
  return canvas_.screenshot(picture());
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
