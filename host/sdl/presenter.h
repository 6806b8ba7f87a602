#pragma once
// Puts the virtual screen's picture into the window in the chosen scaling mode. Nearest lets
// the renderer scale a texture of the screen; sharp and integer compute the picture at the
// output's own size (see scaling.h) and copy it one to one, redoing only the rows a change
// touches, so that an idle blinking cursor costs a few rows, not the whole picture.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/common/screen_picture.h"
#include "host/image/scaling.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace zorv::sdl {

class Presenter {
public:
  // None, with the reason, when the renderer cannot make the screen's texture.
  static std::unique_ptr<Presenter> create(SDL_Renderer* renderer, image::ScalingMode mode, std::string& failure);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Draws the whole output: the picture in its area, black around it.
  void present(const ScreenImage& image);

private:
  Presenter(SDL_Renderer* renderer, SDL_Texture* screen, image::ScalingMode mode);

  void presentNearest(const ScreenImage& image, int outputWidth, int outputHeight);
  // False when the output-sized texture cannot be had; the caller then shows it as nearest.
  bool presentScaled(const ScreenImage& image, int outputWidth, int outputHeight);

  SDL_Renderer* renderer_;
  SDL_Texture* screen_;
  image::ScalingMode mode_;

  // The sharp and integer picture and what it was made for.
  SDL_Texture* picture_ = nullptr;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  image::Layout layout_;
  int layoutKey_[4] = {0, 0, 0, 0};  // screen width and height, output width and height
  ScreenImage made_;                 // the screen the picture shows
  std::vector<std::uint32_t> rows_;
};

}  // namespace zorv::sdl
