// The title bar: the build's name, the Caps Lock hint, what F12 did (window_title.h).

#include "host/sdl/sdl_host.h"

#include <SDL2/SDL.h>

#include <utility>

namespace zorv::sdl {

void SdlHost::refreshTitle() {
  // With --caps-lock on the keyboard's state makes no difference: no hint.
  const bool capsLockOn = options_.capsLock == CapsLockMode::on || (SDL_GetModState() & KMOD_CAPS) != 0;
  title_.setCapsLock(capsLockOn);
  // In full screen no title bar shows: the hint goes into the black around the picture.
  std::string note = fullScreen() && !capsLockOn ? std::string(capsLockOffHint) : "";
  if (note != shownNote_) {
    shownNote_ = note;
    output_->setNote(std::move(note));
    requestRedraw();
  }
  std::string text = title_.text(now());
  if (text == shownTitle_) return;
  shownTitle_ = std::move(text);
  SDL_SetWindowTitle(window_, shownTitle_.c_str());
}

}  // namespace zorv::sdl
