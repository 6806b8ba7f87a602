// The title bar: the build's name, the Caps Lock hint, what F12 did (window_title.h).

#include "host/sdl/sdl_host.h"

#include <SDL2/SDL.h>

#include <utility>

namespace zorv::sdl {

void SdlHost::refreshTitle() {
  // With --caps-lock on the keyboard's state makes no difference: no hint.
  title_.setCapsLock(options_.capsLock == CapsLockMode::on || (SDL_GetModState() & KMOD_CAPS) != 0);
  std::string text = title_.text(now());
  if (text == shownTitle_) return;
  shownTitle_ = std::move(text);
  SDL_SetWindowTitle(window_, shownTitle_.c_str());
}

}  // namespace zorv::sdl
