// Opening the window system and the window, and leaving them.

#include "host/sdl/sdl_host.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "host/image/icon.h"
#include "host/sdl/quit_signals.h"

namespace zorv::sdl {
namespace {

constexpr int defaultWidth = 960;  // logical pixels; a 4:3 window
constexpr int defaultHeight = 720;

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

// The icon of the desktop's menu, for taskbars and window lists too.
void setWindowIcon(SDL_Window* window) {
  constexpr int size = 64;
  const std::optional<image::IconDrawing> drawing = image::readIconDrawing(image::iconSvg);
  if (!drawing) return;
  std::vector<std::uint32_t> pixels = image::iconPixels(*drawing, size);
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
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

std::unique_ptr<SdlHost> SdlHost::open(std::string_view buildName, const WindowOptions& options, std::string& failure) {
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
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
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
  setWindowIcon(window);
  auto host = std::unique_ptr<SdlHost>(new SdlHost(window, std::move(output), buildName, options));
  if (options.fullScreen) host->setFullScreen(true);
  SDL_ShowWindow(window);
  // Nothing but keys and the window's own events should wake an idle program.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERMOTION,
                      SDL_FINGERDOWN, SDL_FINGERUP, SDL_KEYMAPCHANGED, SDL_TEXTEDITING}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  SDL_StartTextInput();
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
      shownTitle_(buildName),
      sound_(options.mute) {
  const char* report = std::getenv("ZORV_REPORT_STARTUP");
  reportStartup_ = report && *report && std::string_view(report) != "0";
}

SdlHost::~SdlHost() {
  output_.reset();
  // The window and the window system are left to the end of the process. On X11, SDL wakes its
  // own waits by sending an event to the window over a second connection; destroying the window
  // can overtake the last of those, and closing that connection then reports the stale window
  // as a fatal X error, exit code 1. The process ends right after this anyway.
  SDL_HideWindow(window_);
}

}  // namespace zorv::sdl
