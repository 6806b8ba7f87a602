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
#include "host/web/page_picture.h"

namespace zorv::web {

class WebHost final : public PacedHost {
public:
  // A key press from the page, and what it became: anything but none is the program's (or the
  // page's, for F11), and the browser must not act on it as well.
  KeyPress::Kind keyDown(std::string_view physical, std::string_view typed, KeyModifiers modifiers, bool repeat);
  // The page's button: end the final screen, or the run as a closed window ends it (the figure
  // rescued), and start a new run.
  void requestNewRun() {
    endFinalScreen();
    requestEnd();
  }
  // The monitor look, the scaling and the canvas's area in device pixels; the next frame draws
  // the whole picture anew.
  void setView(image::MonitorLook look, image::ScalingMode mode, int outputWidth, int outputHeight);
  // The picture shown now as F12 saves it (RGBA); empty before the first frame.
  image::PngRows screenshot() const;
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

  PagePicture canvas_;
  std::vector<std::uint8_t> rgba_;  // the changed part, as the canvas takes it
};

}  // namespace zorv::web
