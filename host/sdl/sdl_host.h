#pragma once
// The window host: the virtual screen in a resizable SDL2 window, the keyboard, the tones. The
// frames are paced as PacedHost says; the window gives it the clock, the waits for its events
// and the frames. Its parts, one file each:
//   sdl_start.cpp    opening the window system and the window, and leaving them
//   sdl_events.cpp   keys and window events, and the waits for them
//   sdl_frames.cpp   a frame into the window, in the monitor's look
//   sdl_title.cpp    the title bar
//   screenshot.cpp   F12
//   sound.cpp        the tones
//   sdl_run_end.cpp  how the run ended, and the final screen

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "host/common/paced_host.h"
#include "host/sdl/frame_output.h"
#include "host/sdl/sound.h"
#include "host/sdl/window_options.h"
#include "host/sdl/window_title.h"

struct SDL_Window;
union SDL_Event;

namespace zorv::sdl {

class SdlHost final : public PacedHost {
public:
  // Opens the window titled with the build's name; none, with the one line to show, when
  // there is no display to open it on.
  static std::unique_ptr<SdlHost> open(std::string_view buildName, const WindowOptions& options, std::string& failure);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // For a few seconds, the title says text.
  void showNotice(std::string text) { title_.showNotice(std::move(text), now()); }
  // A rescue in a run without a terminal is noted there for the next start (rescue_note.h).
  void noteRescuesAt(std::string notePath) { rescueNote_ = std::move(notePath); }

  void tone(int hertz, int milliseconds) override { sound_.tone(hertz, milliseconds); }
  void runEnded(const RunResult& result, const ScreenState& screen) override;

private:
  SdlHost(SDL_Window* window, std::unique_ptr<FrameOutput> output, std::string_view buildName,
          const WindowOptions& options);

  // sdl_events.cpp
  Millis now() override;
  void waitUntil(Millis deadline) override;
  void takeEvents() override;
  void handle(const SDL_Event& event);
  void toggleFullScreen();
  // sdl_frames.cpp
  void present(const ScreenImage& image, ImageRect changed, bool whole) override;
  const ScreenImage& shownImage(const ScreenImage& picture, ImageRect changed);
  // sdl_title.cpp
  void refreshTitle();
  // screenshot.cpp
  void takeScreenshot();

  SDL_Window* window_;
  std::unique_ptr<FrameOutput> output_;
  std::string buildName_;
  WindowOptions options_;

  bool dropNextText_ = false;  // the press that just went down was delivered from its key-down

  bool reportStartup_ = false;  // the first frame tells when it came
  ScreenImage looked_;          // the picture in the monitor's look, unless that is colour

  WindowTitle title_;
  std::string shownTitle_;

  Sound sound_;
  std::string rescueNote_;
};

}  // namespace zorv::sdl
