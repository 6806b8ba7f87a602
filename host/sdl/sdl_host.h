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

#include "console/host.h"
#include "host/common/pending_keys.h"
#include "host/common/screen_picture.h"
#include "host/sdl/frame_output.h"
#include "host/sdl/window_options.h"
#include "host/sdl/window_title.h"

struct SDL_Window;
union SDL_Event;

namespace zorv::sdl {

class SdlHost final : public Host {
public:
  // Opens the window titled with the build's name; none, with the one line to show, when
  // there is no display to open it on.
  static std::unique_ptr<SdlHost> open(std::string_view buildName, const WindowOptions& options,
                                       std::string& failure);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void pumpKeys(KeyBuffer& keys) override;
  void pollFoundNothing(const ScreenState& screen) override;
  void waitForKey(const ScreenState& screen) override;
  void beforeFlush(KeyBuffer& keys, const ScreenState& screen) override;
  void tone(int hertz, int milliseconds) override;
  void runEnded(const RunResult& result, const ScreenState& screen) override;

private:
  SdlHost(SDL_Window* window, std::unique_ptr<FrameOutput> output, std::string_view buildName,
          const WindowOptions& options);

  void handle(const SDL_Event& event);
  void drainEvents();
  void waitForEventUntil(std::uint64_t deadline);
  void deliverKeys(KeyBuffer& keys);
  void waitAfterEmptyPoll(const ScreenState& screen);
  void endIfClosed() const;
  bool endRequested() const;
  void takeScreenshot();
  void refreshTitle();

  bool frameDue(std::uint64_t now) const;
  std::uint64_t nextWake(std::uint64_t now, bool blinking) const;
  void closeAudioWhenDone(std::uint64_t now);
  static bool blinkOn(std::uint64_t now);
  void showFrame(const ScreenState& screen, bool textCursorShown, std::uint64_t now);
  const ScreenImage& shownImage(ImageRect changed);
  void toggleFullScreen();

  SDL_Window* window_;
  std::unique_ptr<FrameOutput> output_;
  bool reportStartup_ = false;
  std::string buildName_;
  WindowOptions options_;
  WindowTitle title_;
  std::string shownTitle_;

  PendingKeys pending_;
  bool closeRequested_ = false;
  bool dropNextText_ = false;  // the press that just went down was delivered from its key-down
  bool anyKeyPressed_ = false;

  bool frameForced_ = true;         // a key was taken: show its effect now
  bool redrawNeeded_ = true;        // the window lost its contents or changed size
  std::uint64_t checkedBlinkPhase_ = ~std::uint64_t{0};

  ScreenPicture picture_;
  ScreenImage looked_;  // the picture in the monitor's look, unless that is colour

  std::uint32_t audioDevice_ = 0;
  bool audioMissing_ = false;    // opening failed once: the run is silent
  std::uint64_t audioEnds_ = 0;  // when the queued tones have played
  int audioRate_ = 0;
  int audioPhase_ = 0;  // of the square wave, in 1/audioRate_ of a period
};

}  // namespace zorv::sdl
