/*
 * Synthesises the warning tones and hands them to SDL's audio queue. tone opens the device when it
 * is closed, appends a square wave and reckons when the queue will run out; closeWhenDone shuts
 * the device after that moment and a tail. A device_ of 0 means closed throughout, so a tone after
 * the closing opens it afresh.
 */
#include "host/sdl/sound.h"

#include <SDL2/SDL.h>

#include <cstddef>
#include <vector>

namespace zorv::sdl {
namespace {

constexpr int audioRate = 44100;
constexpr std::int16_t toneAmplitude = 4000;
// The device plays its last buffer after the queue runs dry; it is closed only after that.
constexpr Millis tailMs = 150;

}  // namespace

Sound::~Sound() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void Sound::tone(int hertz, int milliseconds) {
  if (mute_ || hertz <= 0 || milliseconds <= 0 || missing_) return;
  if (device_ == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec wanted{};
      wanted.freq = audioRate;
      wanted.format = AUDIO_S16SYS;
      wanted.channels = 1;
      wanted.samples = 1024;
      SDL_AudioSpec obtained{};
      device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
      if (device_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      rate_ = obtained.freq > 0 ? obtained.freq : audioRate;
    }
    if (device_ == 0) {
      missing_ = true;  // no device: silence
      return;
    }
  }
  // Tones pile up behind one another; beyond a second of them, more are dropped.
  if (SDL_GetQueuedAudioSize(device_) > static_cast<Uint32>(rate_) * sizeof(std::int16_t)) return;
  const auto samples = static_cast<std::size_t>(std::int64_t{rate_} * milliseconds / 1000);
  std::vector<std::int16_t> wave(samples);
  for (std::int16_t& sample : wave) {
    // High for the first half of the period, low for the second: 441 Hz at a rate of 44100 gives
    // 50 samples of each. phase_ outlives the call, so the next tone carries on where this wave
    // stopped.
    sample = phase_ * 2 < rate_ ? toneAmplitude : static_cast<std::int16_t>(-toneAmplitude);
    phase_ += hertz;
    while (phase_ >= rate_) phase_ -= rate_;
  }
  SDL_QueueAudio(device_, wave.data(), static_cast<Uint32>(wave.size() * sizeof(std::int16_t)));
  SDL_PauseAudioDevice(device_, 0);
  // The whole queue counts, earlier tones included: 17640 bytes at 44100 two-byte samples a second
  // are 200 ms.
  const auto queuedMs = static_cast<Millis>(std::uint64_t{SDL_GetQueuedAudioSize(device_)} * 1000 /
                                            (static_cast<std::uint64_t>(rate_) * sizeof(std::int16_t)));
  ends_ = static_cast<Millis>(SDL_GetTicks64()) + queuedMs;
}

std::optional<Millis> Sound::closesAt() const {
  if (device_ == 0) return std::nullopt;
  return ends_ + tailMs;
}

void Sound::closeWhenDone(Millis now) {
  // The queue must be empty as well as the time past, since closing the device drops what is still
  // queued.
  if (device_ == 0 || now < ends_ + tailMs || SDL_GetQueuedAudioSize(device_) != 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

}  // namespace zorv::sdl
