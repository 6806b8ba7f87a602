#include "host/common/paced_host.h"

#include "console/screen.h"

namespace zorv {
namespace {

Millis blinkPhase(Millis time) { return time / PacedHost::blinkHalfPeriodMs; }
bool blinkOn(Millis time) { return blinkPhase(time) % 2 == 0; }

// Whether a waiting read has a cursor to blink: only the text cursor, unless hidden. (The drawing
// cursor blinks around the edit loop's polls, which wake at every blink edge.)
bool textCursorBlinks(const ScreenState& screen) {
  return screen.mode() == ScreenMode::textMode && screen.cursorShape() != TextCursorShape::hidden;
}

Millis nextWake(Millis time, bool blinking) {
  return blinking ? (blinkPhase(time) + 1) * PacedHost::blinkHalfPeriodMs : time + PacedHost::restingWakeMs;
}

}  // namespace

void PacedHost::endIfRequested() const {
  if (endRequested_) throw HostEndsRun{};
}

void PacedHost::pumpKeys(KeyBuffer& keys) {
  takeEvents();
  endIfRequested();
  if (pending_.deliver(keys)) frameForced_ = true;
}

void PacedHost::pollFoundNothing(const ScreenState& screen) {
  takeEvents();
  endIfRequested();
  showAfterEmptyPoll(screen);
  // What came while the frame was shown is the next poll's too.
  takeEvents();
  pending_.keepForNextPoll();
}

void PacedHost::showAfterEmptyPoll(const ScreenState& screen) {
  if (!pending_.empty()) return;  // the next poll takes them
  const bool flushFollows = pending_.pollWaits();
  const bool text = screen.mode() == ScreenMode::textMode;
  auto showFromHere = [&](Millis time) { return text || !flushFollows || blinkOn(time); };

  Millis time = now();
  if (frameDue(time)) {
    if (!showFromHere(time)) return;  // the flush right after shows this frame
    showFrame(screen, text && blinkOn(time), time);
  }
  // An event that needs nothing (a modifier going down, a key coming up) does not end the sleep:
  // the pass would reach its flush just as the key behind it came (the letter after its Shift).
  const Millis wake = nextWake(time, true);
  do { waitUntil(wake); } while (pending_.empty() && !endRequested_ && !frameDue(now()) && now() < wake);
  if (!pending_.empty() || endRequested_) return;
  time = now();
  if (frameDue(time) && showFromHere(time)) showFrame(screen, text && blinkOn(time), time);
}

void PacedHost::beforeFlush(KeyBuffer& keys, const ScreenState& screen) {
  // Keys that came while the poll slept are the next poll's, as they would be on a machine
  // that ran passes all that time; those typed since the poll returned are discarded by the
  // flush like the keyboard's, all but a break request, which stays for the next read.
  takeEvents();
  if (!pending_.beforeFlush(keys)) return;  // the poll took a key; its effect is shown after the command
  const Millis time = now();
  if (screen.mode() != ScreenMode::textMode && frameDue(time) && !blinkOn(time)) showFrame(screen, false, time);
}

void PacedHost::waitForKey(const ScreenState& screen) {
  takeEvents();
  for (;;) {
    endIfRequested();
    if (!pending_.empty()) return;
    const Millis time = now();
    if (frameDue(time)) showFrame(screen, screen.mode() == ScreenMode::textMode && blinkOn(time), time);
    waitUntil(nextWake(time, textCursorBlinks(screen)));
  }
}

void PacedHost::beforeTypedKey(const ScreenState& screen) {
  takeEvents();
  endIfRequested();
  const Millis time = now();
  frameForced_ = true;
  showFrame(screen, screen.mode() == ScreenMode::textMode && blinkOn(time), time);
  const Millis until = time + typingPauseMs;
  while (now() < until) {
    waitUntil(until);
    endIfRequested();
  }
}

void PacedHost::startRun() {
  pending_.reset();
  endRequested_ = false;
  picture_.forget();  // the new run's screen stamps its rows afresh
  frameForced_ = true;
}

void PacedHost::holdFinalScreen(const ScreenState& screen) {
  takeEvents();
  pending_.clear();
  finalScreenEnded_ = false;
  frameForced_ = true;
  while (!endRequested_ && !finalScreenEnded_) {
    const Millis time = now();
    if (frameDue(time)) showFrame(screen, screen.mode() == ScreenMode::textMode && blinkOn(time), time);
    pending_.clear();
    waitUntil(nextWake(time, textCursorBlinks(screen)));
  }
}

bool PacedHost::frameDue(Millis time) const {
  return frameForced_ || redrawNeeded_ || blinkPhase(time) != checkedBlinkPhase_;
}

// Only the rows written since the last frame are converted, and only the rectangle that changed
// is presented; with nothing changed nothing is.
void PacedHost::showFrame(const ScreenState& screen, bool textCursorShown, Millis time) {
  const ImageRect changed = picture_.update(screen, textCursorShown);
  checkedBlinkPhase_ = blinkPhase(time);
  frameForced_ = false;
  if (changed.empty() && !redrawNeeded_) return;
  const bool whole = redrawNeeded_;
  redrawNeeded_ = false;
  present(picture_.image(), changed, whole);
}

}  // namespace zorv
