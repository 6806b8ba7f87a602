#pragma once
// The window host: the virtual screen in a resizable SDL2 window, the keyboard, the tones.
// The program's logic stays a polling loop; this host lets an empty poll sleep until something
// can change the picture (a key, a window event, the next blink edge, the end of a tone), and
// a frame converts and sends only what changed, so an idle window costs next to nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/paced_host.h"
#include "host/sdl/frame_output.h"
#include "host/sdl/window_options.h"
#include "host/sdl/window_title.h"

struct SDL_Window;
union SDL_Event;

namespace zorv::sdl {

class SdlHost final : public PacedHost {
public:
  // Opens the window titled with the build's name; none, with the one line to show, when
  // there is no display to open it on.
  static std::unique_ptr<SdlHost> open(std::string_view buildName, const WindowOptions& options,
                                       std::string& failure);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void tone(int hertz, int milliseconds) override;
  void runEnded(const RunResult& result, const ScreenState& screen) override;

private:
  SdlHost(SDL_Window* window, std::unique_ptr<FrameOutput> output, std::string_view buildName,
          const WindowOptions& options);

  Millis now() override;
  void waitUntil(Millis deadline) override;
  void present(const ScreenImage& image, ImageRect changed, bool whole) override;
  void takeEvents() override;

  void handle(const SDL_Event& event);
  void takeScreenshot();
  void refreshTitle();
  void closeAudioWhenDone(Millis time);
  const ScreenImage& shownImage(const ScreenImage& picture, ImageRect changed);
  void toggleFullScreen();

  SDL_Window* window_;
  std::unique_ptr<FrameOutput> output_;
  bool reportStartup_ = false;
  std::string buildName_;
  WindowOptions options_;
  WindowTitle title_;
  std::string shownTitle_;

  bool dropNextText_ = false;  // the press that just went down was delivered from its key-down

  ScreenImage looked_;  // the picture in the monitor's look, unless that is colour

  std::uint32_t audioDevice_ = 0;
  bool audioMissing_ = false;  // opening failed once: the run is silent
  Millis audioEnds_ = 0;       // when the queued tones have played
  int audioRate_ = 0;
  int audioPhase_ = 0;  // of the square wave, in 1/audioRate_ of a period
};

}  // namespace zorv::sdl
