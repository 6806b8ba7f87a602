#pragma once
// The frame pacing of a host that shows the screen (the window, the page). The program's logic
// stays a polling loop; an empty poll sleeps until something can change the picture (a key, a
// platform event, the next blink edge), and a frame converts and shows only what changed, so an
// idle program costs next to nothing.
//
// A frame is due when a key was taken (its effect shows at once), when the platform lost the
// picture, or when the blink phase changes. On a graphics screen whose polling loop empties the
// buffer after each poll (the edit loop), the cursor pixel is set during the poll and put back
// before the flush: "on" frames are shown from the poll, "off" frames from the flush, so the
// cursor blinks at a steady rate and is never missing from every frame.

#include "console/host.h"
#include "host/common/millis.h"
#include "host/common/pending_keys.h"
#include "host/common/screen_picture.h"

namespace zorv {

class PacedHost : public Host {
public:
  // The adapter toggles its cursor every 8 frames of 60 Hz; the drawing cursor keeps the same beat.
  static constexpr Millis blinkHalfPeriodMs = 133;
  // With nothing blinking only a key or an event wakes the host, and, lest a lost wake-up keep it
  // asleep for good, this time-out.
  static constexpr Millis restingWakeMs = 1000;
  // Between the keys the program types for the user: slow enough to follow, quick to be done.
  static constexpr Millis typingPauseMs = 60;

  void pumpKeys(KeyBuffer& keys) final;
  void pollFoundNothing(const ScreenState& screen) final;
  void beforeFlush(KeyBuffer& keys, const ScreenState& screen) final;
  void waitForKey(const ScreenState& screen) final;
  void beforeTypedKey(const ScreenState& screen) final;

protected:
  // ---- what the platform gives ----
  // The time now, on a clock that never goes back.
  virtual Millis now() = 0;
  // Sleeps until the platform has something for the host (a key, an event) or the deadline
  // passes, then takes in what it has: keys into pendingKeys(), the rest as the host sees fit.
  virtual void waitUntil(Millis deadline) = 0;
  // Shows image, of which `changed` differs from what was shown before; whole: the platform
  // lost the picture, so everything is drawn.
  virtual void present(const ScreenImage& image, ImageRect changed, bool whole) = 0;
  // Takes in what the platform has now, without waiting. A platform whose events reach the host
  // only while it waits (the page) has nothing to do here.
  virtual void takeEvents() {}

  // ---- for the host ----
  // The keys the platform gave and the program has not taken.
  PendingKeys& pendingKeys() { return pending_; }
  const PendingKeys& pendingKeys() const { return pending_; }
  // The user ends the run from outside the program: the next poll or read throws HostEndsRun,
  // and a final screen ends.
  void requestEnd() { endRequested_ = true; }
  bool endRequested() const { return endRequested_; }
  // The platform lost the picture (shown again, exposed, resized): the next frame draws it all.
  void requestRedraw() { redrawNeeded_ = true; }
  // A key the user pressed (or the page's button) ends the final screen; before one, nothing.
  void endFinalScreen() { finalScreenEnded_ = true; }
  // Before a run that follows another: no keys, no poll before, no end asked for, and the whole
  // picture again.
  void startRun();
  // From runEnded: the final screen stays, still blinking, until endFinalScreen or requestEnd.
  void holdFinalScreen(const ScreenState& screen);
  // The picture as the last frame showed it.
  const ScreenImage& picture() const { return picture_.image(); }

private:
  void showAfterEmptyPoll(const ScreenState& screen);
  void endIfRequested() const;
  bool frameDue(Millis time) const;
  void showFrame(const ScreenState& screen, bool textCursorShown, Millis time);

  PendingKeys pending_;
  ScreenPicture picture_;
  bool endRequested_ = false;
  bool finalScreenEnded_ = false;
  bool frameForced_ = true;
  bool redrawNeeded_ = true;
  Millis checkedBlinkPhase_ = -1;
};

}  // namespace zorv
