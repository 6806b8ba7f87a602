#pragma once
// The page's host: the virtual screen on a canvas, the keys of the page, the tones through the
// page's audio. A poll that finds nothing gives the browser its turn (the run is suspended until
// the next animation frame that is due, or the next key), so an idle page costs next to nothing.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/common/paced_host.h"
#include "host/web/key_map.h"

namespace zorv::web {

class WebHost final : public PacedHost {
public:
  // A key press from the page, and what it became: anything but none is the program's (or the
  // page's, for F11), and the browser must not act on it as well.
  KeyPress::Kind keyDown(std::string_view physical, std::string_view typed, KeyModifiers modifiers, bool repeat);
  // The page's button: end the final screen and start a new run (nothing while a run goes on).
  void requestNewRun() { endFinalScreen(); }
  std::size_t keysWaiting() const { return pendingKeys().size(); }

  // Before each run.
  void startRun();

  void tone(int hertz, int milliseconds) override;
  void runEnded(const RunResult& result, const ScreenState& screen) override;

private:
  Millis now() override;
  // The browser runs its events only while the run is suspended here; a key wakes it at once.
  void waitUntil(Millis deadline) override;
  void present(const ScreenImage& image, ImageRect changed, bool whole) override;

  std::vector<std::uint8_t> rgba_;  // the changed part, as the canvas takes it
};

}  // namespace zorv::web
