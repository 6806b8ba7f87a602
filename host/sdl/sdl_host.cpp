#include "host/sdl/sdl_host.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "console/errors.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "host/image/monitor_look.h"
#include "host/sdl/key_map.h"
#include "host/sdl/quit_signals.h"
#include "host/sdl/scaling.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/sleep_until_needed.h"

namespace zorv::sdl {
namespace {

constexpr int defaultWidth = 960;  // logical pixels; a 4:3 window
constexpr int defaultHeight = 720;

// The adapter toggles its cursor every 8 frames of 60 Hz; the drawing cursor keeps the same beat.
constexpr std::uint64_t blinkHalfPeriodMs = 133;

constexpr int audioRate = 44100;
constexpr std::int16_t toneAmplitude = 4000;
// The device plays its last buffer after the queue runs dry; it is closed only after that.
constexpr std::uint64_t audioTailMs = 150;

// As early as this program can take the time; the start-up report counts from here.
const auto programStart = std::chrono::steady_clock::now();

std::uint64_t now() { return SDL_GetTicks64(); }

bool isModifierKey(int scancode) {
  return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) || scancode == SDL_SCANCODE_CAPSLOCK ||
         scancode == SDL_SCANCODE_NUMLOCKCLEAR || scancode == SDL_SCANCODE_MODE;
}

// --scale's size, else the largest 4:3 size up to the default that the desktop has room for.
void initialWindowSize(int scale, int& width, int& height) {
  if (scale > 0) {
    width = 320 * scale;
    height = 240 * scale;
    return;
  }
  width = defaultWidth;
  height = defaultHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  while ((width > usable.w || height > usable.h) && width > 320) {
    width -= 64;
    height -= 48;
  }
}

// Starts SDL's video on the first window system that answers. SDL's stand-ins without a
// screen (offscreen, dummy) do not count: they would run the program where no one sees it.
// Libraries behind the drivers that fail may complain on standard error; they are kept quiet
// here so that the caller's one line is all the user reads.
bool openWindowSystem(std::string& tried) {
  std::fflush(stderr);
  const int savedStderr = dup(STDERR_FILENO);
  const int devNull = ::open("/dev/null", O_WRONLY);
  if (savedStderr >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
  bool opened = false;
  for (int i = 0; i < SDL_GetNumVideoDrivers() && !opened; ++i) {
    const std::string driver = SDL_GetVideoDriver(i);
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      opened = true;
    } else {
      if (!tried.empty()) tried += "; ";
      tried += driver + ": " + SDL_GetError();
    }
  }
  std::fflush(stderr);
  if (savedStderr >= 0 && devNull >= 0) dup2(savedStderr, STDERR_FILENO);
  if (devNull >= 0) close(devNull);
  if (savedStderr >= 0) close(savedStderr);
  if (!opened) {
    SDL_Quit();
    if (tried.empty()) tried = "no window system driver";
  }
  return opened;
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::open(std::string_view buildName, const WindowOptions& options,
                                       std::string& failure) {
  const std::string name(buildName);
  // SDL's own handlers would turn these into a plain quit request; ours save the figure.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  catchQuitSignals();
  std::string tried;
  // A display server that is still starting, or very busy, can refuse the first connection;
  // a few tries a moment apart tell that from a machine without one.
  bool opened = false;
  for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
    if (attempt > 0) SDL_Delay(250);
    tried.clear();
    opened = openWindowSystem(tried);
  }
  if (!opened) {
    failure = name + ": no display found (SDL: " + tried + "); set DISPLAY or WAYLAND_DISPLAY";
    return nullptr;
  }
  int width = 0, height = 0;
  initialWindowSize(options.scale, width, height);
  // How to draw is settled before the window exists, so that no renderer is made and thrown
  // away; the window stays hidden until it can show its first frame.
  const DrawingFacts facts = drawingFacts();
  const Drawing drawing = chooseDrawing(facts);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                 (options.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (drawing == Drawing::renderer) flags |= SDL_WINDOW_OPENGL;
  SDL_Window* window =
      SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  std::unique_ptr<FrameOutput> output;
  std::string why;
  if (window && drawing == Drawing::renderer)
    output = makeRendererOutput(window, !facts.requestedDriver.empty(), options.scaling, why);
  if (window && !output) output = makeSurfaceOutput(window, options.scaling);
  // A window system without buffers of its own: whatever renderer there is.
  if (window && !output) output = makeRendererOutput(window, true, options.scaling, why);
  if (!output) {
    failure = name + ": cannot open a window (SDL: " + (why.empty() ? std::string(SDL_GetError()) : why) + ")";
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  SDL_ShowWindow(window);
  // Nothing but keys and the window's own events should wake an idle program.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERMOTION,
                      SDL_FINGERDOWN, SDL_FINGERUP, SDL_KEYMAPCHANGED, SDL_TEXTEDITING}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  SDL_StartTextInput();
  auto host = std::unique_ptr<SdlHost>(new SdlHost(window, std::move(output), buildName, options));
  host->refreshTitle();
  return host;
}

SdlHost::SdlHost(SDL_Window* window, std::unique_ptr<FrameOutput> output, std::string_view buildName,
                 const WindowOptions& options)
    : window_(window),
      output_(std::move(output)),
      buildName_(buildName),
      options_(options),
      title_(buildName),
      shownTitle_(buildName) {
  const char* report = std::getenv("ZORV_REPORT_STARTUP");
  reportStartup_ = report && *report && std::string_view(report) != "0";
}

SdlHost::~SdlHost() {
  if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
  output_.reset();
  // The window and the window system are left to the end of the process. On X11, SDL wakes its
  // own waits by sending an event to the window over a second connection; destroying the window
  // can overtake the last of those, and closing that connection then reports the stale window
  // as a fatal X error, exit code 1. The process ends right after this anyway.
  SDL_HideWindow(window_);
}

// ---- keys and window events ----

void SdlHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closeRequested_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          dropNextText_ = false;
          break;
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_TAKE_FOCUS:
          break;  // the picture is as it was
        default:
          // Shown, exposed, resized, restored: the picture has to be drawn again.
          redrawNeeded_ = true;
          break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const KeyDown down = mapKeyDown(key.scancode, key.sym, modifiersFromSdl(key.mod));
      dropNextText_ = down.result != KeyDownResult::fromText;
      if (event.key.repeat == 0 && !isModifierKey(key.scancode) && down.result != KeyDownResult::toggleFullScreen &&
          down.result != KeyDownResult::screenshot)
        anyKeyPressed_ = true;
      switch (down.result) {
        case KeyDownResult::character:
          pending_.pushCharacter(down.code);
          break;
        case KeyDownResult::scanCode:
          pending_.pushScanCode(down.code);
          break;
        case KeyDownResult::breakRequest:
          pending_.pushBreakRequest();
          break;
        case KeyDownResult::toggleFullScreen:
          if (event.key.repeat == 0) toggleFullScreen();
          break;
        case KeyDownResult::screenshot:
          if (event.key.repeat == 0) takeScreenshot();
          break;
        case KeyDownResult::fromText:
        case KeyDownResult::ignored:
          break;
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (dropNextText_) {
        dropNextText_ = false;
        break;
      }
      for (std::uint8_t code : mapTextInput(event.text.text)) pending_.pushCharacter(code);
      break;
    default:
      break;
  }
}

void SdlHost::drainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  refreshTitle();
}

void SdlHost::waitForEventUntil(std::uint64_t deadline) {
  const std::uint64_t start = now();
  if (deadline <= start) return;
  const auto timeout = static_cast<int>(std::min<std::uint64_t>(deadline - start, 1000));
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout)) {
    handle(event);
    drainEvents();
  } else {
    refreshTitle();
  }
}

void SdlHost::deliverKeys(KeyBuffer& keys) {
  if (pending_.deliver(keys)) frameForced_ = true;
}

bool SdlHost::endRequested() const { return closeRequested_ || quitSignalReceived() != 0; }

void SdlHost::endIfClosed() const {
  if (endRequested()) throw HostEndsRun{};
}

void SdlHost::pumpKeys(KeyBuffer& keys) {
  drainEvents();
  endIfClosed();
  deliverKeys(keys);
}

// ---- frames ----
//
// A frame is due when a key was taken (its effect shows at once), when the window needs its
// picture again, or when the blink phase changes. On a graphics screen whose polling loop
// empties the buffer after each poll (the edit loop), the cursor pixel is set during the poll
// and put back before the flush: "on" frames are shown from the poll, "off" frames from the
// flush, so the cursor blinks at a steady rate and is never missing from every frame.

bool SdlHost::blinkOn(std::uint64_t time) { return (time / blinkHalfPeriodMs) % 2 == 0; }

bool SdlHost::frameDue(std::uint64_t time) const {
  return frameForced_ || redrawNeeded_ || time / blinkHalfPeriodMs != checkedBlinkPhase_;
}

// With nothing blinking, only a key, a window event or the end of a tone wakes the host (and,
// lest a lost wake-up keep it asleep for good, a second's time-out, which also ends the title's
// notices in time).
std::uint64_t SdlHost::nextWake(std::uint64_t time, bool blinking) const {
  std::uint64_t wake = blinking ? (time / blinkHalfPeriodMs + 1) * blinkHalfPeriodMs : time + 1000;
  if (audioDevice_ != 0) wake = std::min(wake, audioEnds_ + audioTailMs);
  return wake;
}

namespace {

// Whether a waiting read has a cursor to blink: only the text cursor, unless hidden. (The drawing
// cursor blinks around the edit loop's polls, which wake at every blink edge.)
bool textCursorBlinks(const ScreenState& screen) {
  return screen.mode() == ScreenMode::textMode && screen.cursorShape() != TextCursorShape::hidden;
}

}  // namespace

void SdlHost::pollFoundNothing(const ScreenState& screen) {
  waitAfterEmptyPoll(screen);
  // What came while the frame was shown is the next poll's too.
  drainEvents();
  pending_.keepForNextPoll();
}

void SdlHost::waitAfterEmptyPoll(const ScreenState& screen) {
  drainEvents();
  endIfClosed();
  if (!pending_.empty()) return;  // the next poll takes them
  const bool flushFollows = pending_.pollWaits();
  const bool text = screen.mode() == ScreenMode::textMode;
  auto showFromHere = [&](std::uint64_t time) { return text || !flushFollows || blinkOn(time); };

  std::uint64_t time = now();
  if (frameDue(time)) {
    if (!showFromHere(time)) return;  // the flush right after shows this frame
    showFrame(screen, text && blinkOn(time), time);
  }
  sleepUntilNeeded(
      nextWake(time, true), [] { return now(); },
      [this](std::uint64_t wake) {
        waitForEventUntil(wake);
        closeAudioWhenDone(now());
      },
      [this] { return !pending_.empty() || endRequested() || frameDue(now()); });
  if (!pending_.empty() || endRequested()) return;
  time = now();
  if (frameDue(time) && showFromHere(time)) showFrame(screen, text && blinkOn(time), time);
}

void SdlHost::beforeFlush(KeyBuffer& keys, const ScreenState& screen) {
  // Keys that came while the poll slept are the next poll's, as they would be on a machine
  // that ran passes all that time; those typed since the poll returned are discarded by the
  // flush like the keyboard's, all but a break request, which stays for the next read.
  drainEvents();
  if (!pending_.beforeFlush(keys)) return;  // the poll took a key; its effect is shown after the command
  const std::uint64_t time = now();
  if (screen.mode() != ScreenMode::textMode && frameDue(time) && !blinkOn(time)) showFrame(screen, false, time);
}

void SdlHost::waitForKey(const ScreenState& screen) {
  for (;;) {
    drainEvents();
    endIfClosed();
    if (!pending_.empty()) return;
    const std::uint64_t time = now();
    if (frameDue(time)) showFrame(screen, screen.mode() == ScreenMode::textMode && blinkOn(time), time);
    waitForEventUntil(nextWake(time, textCursorBlinks(screen)));
    closeAudioWhenDone(now());
  }
}

// Only the rows written since the last frame are converted, and only the pixels that changed
// are sent; with nothing changed nothing is drawn.
void SdlHost::showFrame(const ScreenState& screen, bool textCursorShown, std::uint64_t time) {
  const ImageRect changed = picture_.update(screen, textCursorShown);
  checkedBlinkPhase_ = time / blinkHalfPeriodMs;
  frameForced_ = false;
  if (changed.empty() && !redrawNeeded_) return;
  output_->show(shownImage(changed), changed, redrawNeeded_);
  redrawNeeded_ = false;
  if (reportStartup_) {
    reportStartup_ = false;
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - programStart;
    std::fprintf(stderr, "%s: first frame %.1f ms after start (%s)\n", buildName_.c_str(), elapsed.count(),
                 output_->name());
    std::fflush(stderr);
  }
}

// The picture in the monitor's look; only the part that changed is recoloured.
const ScreenImage& SdlHost::shownImage(ImageRect changed) {
  const ScreenImage& picture = picture_.image();
  if (options_.monitor == image::MonitorLook::colour) return picture;
  if (looked_.width != picture.width || looked_.height != picture.height) {
    looked_ = picture;
    image::applyMonitorLook(options_.monitor, looked_);
    return looked_;
  }
  for (int y = changed.y; y < changed.y + changed.height; ++y)
    for (int x = changed.x; x < changed.x + changed.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x);
      looked_.rgb[i] = image::monitorShade(options_.monitor, picture.rgb[i]);
    }
  return looked_;
}

void SdlHost::takeScreenshot() {
  if (picture_.image().rgb.empty()) return;  // nothing shown yet
  const ScreenImage& shown = options_.monitor == image::MonitorLook::colour ? picture_.image() : looked_;
  const ScreenshotResult shot = saveScreenshot(shown, options_.directory, buildName_, std::time(nullptr));
  title_.showNotice(shot.saved ? "saved " + shot.name : "screenshot not saved: " + shot.problem, now());
  if (!shot.saved) std::fprintf(stderr, "%s: screenshot not saved: %s\n", buildName_.c_str(), shot.problem.c_str());
  refreshTitle();
}

void SdlHost::refreshTitle() {
  title_.setCapsLock((SDL_GetModState() & KMOD_CAPS) != 0);
  std::string text = title_.text(now());
  if (text == shownTitle_) return;
  shownTitle_ = std::move(text);
  SDL_SetWindowTitle(window_, shownTitle_.c_str());
}

void SdlHost::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redrawNeeded_ = true;
}

// ---- sound ----

// The sound device opens at the first tone and closes once the tones have played, so that a
// silent program runs no sound thread.
void SdlHost::tone(int hertz, int milliseconds) {
  if (options_.mute || hertz <= 0 || milliseconds <= 0 || audioMissing_) return;
  if (audioDevice_ == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec wanted{};
      wanted.freq = audioRate;
      wanted.format = AUDIO_S16SYS;
      wanted.channels = 1;
      wanted.samples = 1024;
      SDL_AudioSpec obtained{};
      audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
      if (audioDevice_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioRate_ = obtained.freq > 0 ? obtained.freq : audioRate;
    }
    if (audioDevice_ == 0) {
      audioMissing_ = true;  // no device: silence
      return;
    }
  }
  // Tones pile up behind one another; beyond a second of them, more are dropped.
  if (SDL_GetQueuedAudioSize(audioDevice_) > static_cast<Uint32>(audioRate_) * sizeof(std::int16_t)) return;
  const auto samples = static_cast<std::size_t>(std::int64_t{audioRate_} * milliseconds / 1000);
  std::vector<std::int16_t> wave(samples);
  for (std::int16_t& sample : wave) {
    sample = audioPhase_ * 2 < audioRate_ ? toneAmplitude : static_cast<std::int16_t>(-toneAmplitude);
    audioPhase_ += hertz;
    while (audioPhase_ >= audioRate_) audioPhase_ -= audioRate_;
  }
  SDL_QueueAudio(audioDevice_, wave.data(), static_cast<Uint32>(wave.size() * sizeof(std::int16_t)));
  SDL_PauseAudioDevice(audioDevice_, 0);
  const std::uint64_t queuedMs = std::uint64_t{SDL_GetQueuedAudioSize(audioDevice_)} * 1000 /
                                 (static_cast<std::uint64_t>(audioRate_) * sizeof(std::int16_t));
  audioEnds_ = now() + queuedMs;
}

void SdlHost::closeAudioWhenDone(std::uint64_t time) {
  if (audioDevice_ == 0 || time < audioEnds_ + audioTailMs || SDL_GetQueuedAudioSize(audioDevice_) != 0) return;
  SDL_CloseAudioDevice(audioDevice_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioDevice_ = 0;
}

// ---- the end ----

void SdlHost::runEnded(const RunResult& result, const ScreenState& screen) {
  if (result.kind == RunEndKind::closed) {
    if (!result.rescue.empty()) {
      std::fprintf(stderr, "%s\n", result.rescue.c_str());
      std::fflush(stderr);
    }
    return;
  }
  if (result.kind != RunEndKind::error && result.kind != RunEndKind::breakStop) return;
  std::string message = result.message;
  if (message.empty())
    message = result.kind == RunEndKind::breakStop ? std::string("*Break*")
                                                   : std::string(errorMessage(result.errorCode.value_or(0)));
  std::fprintf(stderr, "%s\n", message.c_str());
  if (!result.rescue.empty()) std::fprintf(stderr, "%s\n", result.rescue.c_str());
  std::fflush(stderr);

  // The final screen stays, message included, until a key or the close button.
  drainEvents();
  pending_.clear();
  anyKeyPressed_ = false;
  redrawNeeded_ = true;
  for (;;) {
    drainEvents();
    if (endRequested() || anyKeyPressed_) return;
    const std::uint64_t time = now();
    if (frameDue(time)) showFrame(screen, screen.mode() == ScreenMode::textMode && blinkOn(time), time);
    waitForEventUntil(nextWake(time, textCursorBlinks(screen)));
    closeAudioWhenDone(now());
  }
}

}  // namespace zorv::sdl
