/*
 * Shows a frame by one of two paths, which present chooses once the sizes have passed its checks.
 * The nearest path uploads the frame and leaves the scaling to the renderer. The other keeps a
 * scaled texture, the layout it was built from and a copy of the last frame, and compares each new
 * frame with that copy to find the rows to redo. These three must stay in step, so a change of
 * size or a new texture forces a full redo. Where this path fails, the nearest one shows the
 * frame.
 */
#include "host/sdl/presenter.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace zorv::sdl {

namespace {

constexpr int screenTextureWidth = 640;
constexpr int screenTextureHeight = 200;

// Reads the same range of pixels from both images, so they must be of one size. presentScaled sees
// to that: it compares rows only while whole is false.
bool rowEqual(const ScreenImage& a, const ScreenImage& b, int row) {
  const auto begin = static_cast<std::ptrdiff_t>(row) * a.width;
  return std::equal(a.rgb.begin() + begin, a.rgb.begin() + begin + a.width, b.rgb.begin() + begin);
}

}  // namespace

std::unique_ptr<Presenter> Presenter::create(SDL_Renderer* renderer, image::ScalingMode mode, std::string& failure) {
  SDL_Texture* screen = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                          screenTextureWidth, screenTextureHeight);
  if (!screen) {
    failure = SDL_GetError();
    return nullptr;
  }
  SDL_SetTextureScaleMode(screen, SDL_ScaleModeNearest);
  return std::unique_ptr<Presenter>(new Presenter(renderer, screen, mode));
}

Presenter::Presenter(SDL_Renderer* renderer, SDL_Texture* screen, image::ScalingMode mode)
    : renderer_(renderer), screen_(screen), mode_(mode) {}

Presenter::~Presenter() {
  if (picture_) SDL_DestroyTexture(picture_);
  SDL_DestroyTexture(screen_);
}

void Presenter::present(const ScreenImage& image) {
  const int width = image.width, height = image.height;
  if (width < 1 || width > screenTextureWidth || height < 1 || height > screenTextureHeight) return;
  // Both paths read width * height pixels from rgb, so a shorter buffer is refused before its rows
  // are compared or uploaded.
  if (image.rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return;
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  if (outputWidth <= 0 || outputHeight <= 0) return;
  if (mode_ == image::ScalingMode::nearest || !presentScaled(image, outputWidth, outputHeight))
    presentNearest(image, outputWidth, outputHeight);
}

void Presenter::presentNearest(const ScreenImage& image, int outputWidth, int outputHeight) {
  const image::OutputRect area = image::presentationRect(image.width, image.height, outputWidth, outputHeight);
  const SDL_Rect source{0, 0, image.width, image.height};
  const SDL_Rect destination{area.x, area.y, area.width, area.height};
  // A smaller screen fills the top left corner of the texture, and only that corner is copied out.
  // The pitch is in bytes, four to a pixel: 1280 for a row of 320.
  SDL_UpdateTexture(screen_, &source, image.rgb.data(), image.width * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);  // the bars, every frame
  SDL_RenderCopy(renderer_, screen_, &source, &destination);
  SDL_RenderPresent(renderer_);
}

bool Presenter::presentScaled(const ScreenImage& image, int outputWidth, int outputHeight) {
  bool whole = false;
  const int key[4] = {image.width, image.height, outputWidth, outputHeight};
  if (!std::equal(std::begin(key), std::end(key), std::begin(layoutKey_))) {
    layout_ = image::layoutFor(mode_, image.width, image.height, outputWidth, outputHeight);
    std::copy(std::begin(key), std::end(key), std::begin(layoutKey_));
    whole = true;
  }
  const int width = layout_.area.width, height = layout_.area.height;
  if (width <= 0 || height <= 0 || layout_.columns.size() != static_cast<std::size_t>(width) ||
      layout_.rows.size() != static_cast<std::size_t>(height))
    return false;
  if (!picture_ || pictureWidth_ != width || pictureHeight_ != height) {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    pictureWidth_ = picture_ ? width : 0;
    pictureHeight_ = picture_ ? height : 0;
    if (!picture_) return false;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    whole = true;
  }
  if (made_.width != image.width || made_.height != image.height) whole = true;

  // The virtual rows that differ from those the picture shows.
  int first = 0, end = image.height;
  // Trims equal rows from the top and the bottom, which leaves one run: changes in rows 8 and 190
  // alone give first 8 and end 191, and the rows between are redone too. Equal frames end with
  // first == end and upload nothing.
  if (!whole) {
    while (first < end && rowEqual(image, made_, first)) ++first;
    while (end > first && rowEqual(image, made_, end - 1)) --end;
  }
  if (first < end) {
    const image::RowSpan span = whole ? image::RowSpan{0, height} : image::outputRowsShowing(layout_, first, end);
    if (span.end > span.first) {
      rows_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(span.end - span.first));
      image::scaleRows(image, layout_, span.first, span.end, rows_.data(), width);
      const SDL_Rect rect{0, span.first, width, span.end - span.first};
      SDL_UpdateTexture(picture_, &rect, rows_.data(), width * 4);
    }
    made_ = image;
  }

  const SDL_Rect destination{layout_.area.x, layout_.area.y, width, height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // The back buffer's contents cannot be relied on after a present, so an unchanged picture is
  // cleared and copied again too.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, picture_, nullptr, &destination);
  SDL_RenderPresent(renderer_);
  return true;
}

}  // namespace zorv::sdl
