#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>

#include "console/errors.h"
#include "console/keyboard.h"
#include "console/screen.h"

// The page's side of the host: host/web/page/zorv_page.js. Each call goes to Module.zorvPage.
EM_JS(void, zorvPresent, (const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
  Module.zorvPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x, y, w, h);
});
EM_ASYNC_JS(void, zorvWaitUntil, (double deadline), { await Module.zorvPage.waitUntil(deadline); });
EM_JS(void, zorvTone, (int hertz, int milliseconds), { Module.zorvPage.tone(hertz, milliseconds); });
EM_JS(void, zorvRunEnded, (int kind, const char* message, const char* rescue),
      { Module.zorvPage.runEnded(kind, UTF8ToString(message), UTF8ToString(rescue)); });
EM_JS(void, zorvRunStarted, (), { Module.zorvPage.runStarted(); });

namespace zorv::web {
namespace {

// The adapter toggles its cursor every 8 frames of 60 Hz; the drawing cursor keeps the same beat.
constexpr double blinkHalfPeriodMs = 133;

double now() { return emscripten_get_now(); }
std::int64_t blinkPhase(double time) { return static_cast<std::int64_t>(time / blinkHalfPeriodMs); }
bool blinkOn(double time) { return blinkPhase(time) % 2 == 0; }
double nextWake(double time) { return static_cast<double>(blinkPhase(time) + 1) * blinkHalfPeriodMs; }

}  // namespace

KeyPress::Kind WebHost::keyDown(std::string_view physical, std::string_view typed, KeyModifiers modifiers,
                                bool repeat) {
  const KeyPress press = mapKey(physical, typed, modifiers);
  if (!repeat && press.kind != KeyPress::Kind::toggleFullScreen && press.kind != KeyPress::Kind::none)
    anyKeyPressed_ = true;
  pending_.push(press);
  return press.kind;
}

void WebHost::requestNewRun() {
  if (atFinalScreen_) newRunRequested_ = true;
}

void WebHost::startRun() {
  pending_.reset();
  anyKeyPressed_ = false;
  newRunRequested_ = false;
  frameForced_ = true;
  zorvRunStarted();
}

void WebHost::deliverKeys(KeyBuffer& keys) {
  if (pending_.deliver(keys)) frameForced_ = true;
}

void WebHost::pumpKeys(KeyBuffer& keys) { deliverKeys(keys); }

// The browser runs its events only while the run is suspended here; a key wakes it at once.
void WebHost::waitUntil(double deadline) {
  if (!pending_.empty()) return;
  zorvWaitUntil(deadline);
}

// ---- frames ----
//
// A frame is due when a key was taken (its effect shows at once) or when the blink phase changes;
// a frame that looks like the one shown is not drawn again. On a graphics screen whose polling
// loop empties the buffer after each poll (the edit loop), the cursor pixel is set during the
// poll and put back before the flush: "on" frames are shown from the poll, "off" frames from the
// flush, so the cursor blinks at a steady rate.

bool WebHost::frameDue(double time) const { return frameForced_ || blinkPhase(time) != checkedBlinkPhase_; }

void WebHost::pollFoundNothing(const ScreenState& screen) {
  if (!pending_.empty()) return;  // the next poll takes them
  const bool flushFollows = pending_.pollWaits();
  const bool text = screen.mode() == ScreenMode::textMode;
  auto showFromHere = [&](double time) { return text || !flushFollows || blinkOn(time); };

  double time = now();
  if (frameDue(time)) {
    if (!showFromHere(time)) return;  // the flush right after shows this frame
    showFrame(screen, text && blinkOn(time), time);
  }
  waitUntil(nextWake(time));
  pending_.keepForNextPoll();
  if (!pending_.empty()) return;
  time = now();
  if (frameDue(time) && showFromHere(time)) showFrame(screen, text && blinkOn(time), time);
}

void WebHost::beforeFlush(KeyBuffer& keys, const ScreenState& screen) {
  // Keys that came while the poll waited are the next poll's, as they would be on a machine
  // that ran passes all that time; any others are discarded by the flush like the keyboard's,
  // all but a break request, which stays for the next read.
  if (!pending_.beforeFlush(keys)) return;  // the poll took a key; its effect is shown after the command
  const double time = now();
  if (screen.mode() != ScreenMode::textMode && frameDue(time) && !blinkOn(time)) showFrame(screen, false, time);
}

void WebHost::waitForKey(const ScreenState& screen) {
  while (pending_.empty()) {
    const double time = now();
    if (frameDue(time)) showFrame(screen, screen.mode() == ScreenMode::textMode && blinkOn(time), time);
    waitUntil(nextWake(time));
  }
}

void WebHost::showFrame(const ScreenState& screen, bool textCursorShown, double time) {
  renderScreen(screen, textCursorShown, image_);
  checkedBlinkPhase_ = blinkPhase(time);
  frameForced_ = false;
  // Only the rectangle that changed is drawn again: a blink is one pixel or one cell.
  const int width = image_.width;
  const int height = image_.height;
  int left = 0, top = 0, right = width, bottom = height;
  if (width == shownWidth_ && shown_.size() == image_.rgb.size()) {
    left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      for (int x = 0; x < width; ++x) {
        if (image_.rgb[row + static_cast<std::size_t>(x)] == shown_[row + static_cast<std::size_t>(x)]) continue;
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    }
    if (left >= right) return;  // as shown
  }
  shown_ = image_.rgb;
  shownWidth_ = width;
  rgba_.resize(image_.rgb.size() * 4);
  for (std::size_t i = 0; i < image_.rgb.size(); ++i) {
    const std::uint32_t pixel = image_.rgb[i];
    rgba_[i * 4] = static_cast<std::uint8_t>(pixel >> 16);
    rgba_[i * 4 + 1] = static_cast<std::uint8_t>(pixel >> 8);
    rgba_[i * 4 + 2] = static_cast<std::uint8_t>(pixel);
    rgba_[i * 4 + 3] = 255;
  }
  zorvPresent(rgba_.data(), width, height, left, top, right - left, bottom - top);
}

void WebHost::tone(int hertz, int milliseconds) {
  if (hertz > 0 && milliseconds > 0) zorvTone(hertz, milliseconds);
}

void WebHost::runEnded(const RunResult& result, const ScreenState& screen) {
  std::string message = result.message;
  if (message.empty() && result.kind == RunEndKind::breakStop) message = "*Break*";
  if (message.empty() && result.kind == RunEndKind::error) message = errorMessage(result.errorCode.value_or(0));
  zorvRunEnded(static_cast<int>(result.kind), message.c_str(), result.rescue.c_str());

  // The final screen stays, message included, until a key or the page's button.
  pending_.clear();
  anyKeyPressed_ = false;
  frameForced_ = true;
  atFinalScreen_ = true;
  while (!anyKeyPressed_ && !newRunRequested_) {
    const double time = now();
    if (frameDue(time)) showFrame(screen, screen.mode() == ScreenMode::textMode && blinkOn(time), time);
    pending_.clear();
    zorvWaitUntil(nextWake(time));
  }
  atFinalScreen_ = false;
}

}  // namespace zorv::web
