#pragma once
// The warning tones: square waves queued one after the other on the sound device. The device
// opens at the first tone and closes once the tones have played, so that a silent program runs
// no sound thread.

#include <cstdint>
#include <optional>

#include "host/common/millis.h"

namespace zorv::sdl {

class Sound {
public:
  explicit Sound(bool mute) : mute_(mute) {}
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Queues a tone behind those still playing; nothing when muted or without a device.
  void tone(int hertz, int milliseconds);
  // When the open device has played its tones and may close, on the window's clock (SDL's
  // ticks); none while it is closed.
  std::optional<Millis> closesAt() const;
  // Closes the device once its tones have played.
  void closeWhenDone(Millis now);

private:
  bool mute_;
  std::uint32_t device_ = 0;
  bool missing_ = false;  // opening failed once: the run is silent
  Millis ends_ = 0;       // when the queued tones have played
  int rate_ = 0;
  int phase_ = 0;  // of the square wave, in 1/rate_ of a period
};

}  // namespace zorv::sdl
