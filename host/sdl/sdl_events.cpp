// Keys and window events, and the waits for them.

#include "host/sdl/sdl_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/sdl/key_map.h"
#include "host/sdl/quit_signals.h"

namespace zorv::sdl {
namespace {

// The scancodes from left Ctrl to right GUI are consecutive and hold both sides' Ctrl, Shift, Alt
// and GUI keys.
bool isModifierKey(int scancode) {
  return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) || scancode == SDL_SCANCODE_CAPSLOCK ||
         scancode == SDL_SCANCODE_NUMLOCKCLEAR || scancode == SDL_SCANCODE_MODE;
}

}  // namespace

void SdlHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: requestEnd(); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: requestEnd(); break;
        // Text still expected from the last press may not come now; a flag left set would swallow
        // the first text typed later.
        case SDL_WINDOWEVENT_FOCUS_LOST: dropNextText_ = false; break;
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_TAKE_FOCUS: break;  // the picture is as it was
        default:
          // Shown, exposed, resized, restored: the picture has to be drawn again.
          requestRedraw();
          break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const KeyPress down = mapKeyDown(key.scancode, key.sym, modifiersFromSdl(key.mod));
      dropNextText_ = down.kind != KeyPress::Kind::fromText;
      // A text event carries no modifier state, so Caps Lock is remembered from the press before
      // it.
      capsLockAtKey_ = (key.mod & KMOD_CAPS) != 0;
      // A held key's repeats and a lone modifier do not end the final screen, nor do the full
      // screen and screenshot keys, which act on the window.
      if (event.key.repeat == 0 && !isModifierKey(key.scancode) && down.kind != KeyPress::Kind::toggleFullScreen &&
          down.kind != KeyPress::Kind::screenshot)
        endFinalScreen();
      pendingKeys().push(down);
      if (down.kind == KeyPress::Kind::toggleFullScreen && event.key.repeat == 0) setFullScreen(!fullScreen());
      if (down.kind == KeyPress::Kind::screenshot && event.key.repeat == 0) takeScreenshot();
      break;
    }
    case SDL_TEXTINPUT: {
      if (dropNextText_) {
        // One press drops one text event at most.
        dropNextText_ = false;
        break;
      }
      std::vector<std::uint8_t> codes = mapTextInput(event.text.text);
      if (options_.capsLock == CapsLockMode::on) codes = asWithCapsLockOn(std::move(codes), capsLockAtKey_);
      for (std::uint8_t code : codes) pendingKeys().push(KeyPress::character(code));
      break;
    }
    default: break;
  }
}

// Empties the queue first, then looks at what arrives by other ways: a caught signal and finished
// screenshots.
void SdlHost::takeEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  if (quitSignalReceived() != 0) requestEnd();
  collectScreenshots();
  refreshTitle();
}

// A tone that ends wakes the host too, to close the sound device.
void SdlHost::waitUntil(Millis deadline) {
  if (const auto closing = sound_.closesAt()) deadline = std::min(deadline, *closing);
  const Millis start = now();
  if (deadline > start) {
    // The wait is capped at restingWakeMs even for a far deadline, so that a signal, which may
    // queue no event, is still noticed by takeEvents.
    const auto timeout = static_cast<int>(std::min(deadline - start, PacedHost::restingWakeMs));
    SDL_Event event;
    // The wait takes the event off the queue, so it must be handled here; takeEvents sees only
    // those after it.
    if (SDL_WaitEventTimeout(&event, timeout)) handle(event);
  }
  takeEvents();
  sound_.closeWhenDone(now());
}

Millis SdlHost::now() { return static_cast<Millis>(SDL_GetTicks64()); }

}  // namespace zorv::sdl
