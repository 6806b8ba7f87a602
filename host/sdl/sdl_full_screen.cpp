// Full screen, with a window manager or without one.
//
// SDL's full screen on X asks the window manager to make the window as large as the screen. A
// plain X session or a kiosk may have none; SDL then draws for the screen's size into a window
// that keeps its own. There the window covers the screen by itself, and is given back its place
// and size when it leaves.

#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <vector>

// Xlib's names are macros (KeyPress, None, ...): after everything else.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zorv::sdl {
namespace {

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The values of a 32-bit property, none when the window or the property is not there.
std::vector<unsigned long> propertyValues(Display* display, Window window, Atom property, Atom type) {
  std::vector<unsigned long> values;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      data && actualType == type && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

// True when a window manager that knows full screen runs on the window's X display (the check
// that window managers agree on: the root names a window that names itself, and the root's list
// of what is supported has full screen); and wherever the window is not on X at all.
bool windowManagerMakesFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Window root = DefaultRootWindow(display);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  // A window manager that ended may have left the root naming a window that is gone.
  XSync(display, False);
  XErrorHandler previous = XSetErrorHandler(ignoreXError);
  bool found = false;
  const std::vector<unsigned long> named = propertyValues(display, root, check, XA_WINDOW);
  if (named.size() == 1) {
    const std::vector<unsigned long> self = propertyValues(display, named[0], check, XA_WINDOW);
    if (self.size() == 1 && self[0] == named[0]) {
      const Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
      for (unsigned long atom : propertyValues(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM))
        found = found || atom == full;
    }
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  return found;
}

}  // namespace

bool SdlHost::fullScreen() const {
  return coveringScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlHost::setFullScreen(bool full) {
  if (full == fullScreen()) return;
  if (!full) {
    if (coveringScreen_) {
      coveringScreen_ = false;
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    } else {
      SDL_SetWindowFullscreen(window_, 0);
    }
  } else if (windowManagerMakesFullScreen(window_)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    coveringScreen_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    SDL_RaiseWindow(window_);
  }
  requestRedraw();
}

}  // namespace zorv::sdl
