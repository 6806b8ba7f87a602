#pragma once
// The window's sleep after a poll that found nothing.

#include <cstdint>

namespace zorv::sdl {

// Sleeps in waitForEvent(wake), which handles whatever the window system brings, until the
// wake-up time or until needed(): a key for the program, the end of the run, a frame to show.
// An event that needs none of these (a modifier key going down, a key coming up) does not end
// the sleep: the poll would return and its pass reach the flush just as the key behind it (the
// letter after its Shift) comes, and that key would be lost.
template <class Now, class WaitForEvent, class Needed>
void sleepUntilNeeded(std::uint64_t wake, Now now, WaitForEvent waitForEvent, Needed needed) {
  do {
    waitForEvent(wake);
  } while (!needed() && now() < wake);
}

}  // namespace zorv::sdl
