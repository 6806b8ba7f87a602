#pragma once
// The page's host: the virtual screen on a canvas, the keys of the page, the tones through the
// page's audio. The program's logic stays a polling loop; a poll that finds nothing gives the
// browser its turn (the run is suspended until the next animation frame that is due or the next
// key), so an idle page costs next to nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "console/host.h"
#include "host/common/pending_keys.h"
#include "host/common/screen_picture.h"
#include "host/web/key_map.h"

namespace zorv::web {

class WebHost final : public Host {
public:
  // A key press from the page, and what it became: anything but ignored is the program's (or the
  // page's, for F11), and the browser must not act on it as well.
  KeyPress::Kind keyDown(std::string_view physical, std::string_view typed, KeyModifiers modifiers, bool repeat);
  // The page's button: end the final screen and start a new run (nothing while a run goes on).
  void requestNewRun();
  std::size_t keysWaiting() const { return pending_.size(); }

  // Before each run.
  void startRun();

  void pumpKeys(KeyBuffer& keys) override;
  void pollFoundNothing(const ScreenState& screen) override;
  void waitForKey(const ScreenState& screen) override;
  void beforeFlush(KeyBuffer& keys, const ScreenState& screen) override;
  void tone(int hertz, int milliseconds) override;
  void runEnded(const RunResult& result, const ScreenState& screen) override;

private:
  void deliverKeys(KeyBuffer& keys);
  void waitUntil(double deadline);
  bool frameDue(double now) const;
  void showFrame(const ScreenState& screen, bool textCursorShown, double now);

  PendingKeys pending_;
  bool anyKeyPressed_ = false;
  bool newRunRequested_ = false;
  bool atFinalScreen_ = false;

  bool frameForced_ = true;
  std::int64_t checkedBlinkPhase_ = -1;

  ScreenImage image_;
  std::vector<std::uint32_t> shown_;
  int shownWidth_ = 0;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace zorv::web
