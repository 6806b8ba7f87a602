#include "host/sdl/scaling.h"

#include <cstdint>

namespace zorv::sdl {

PixelAspect pixelAspectFor(int screenWidth) { return screenWidth > 320 ? PixelAspect{5, 12} : PixelAspect{5, 6}; }

OutputRect presentationRect(int screenWidth, int screenHeight, int outputWidth, int outputHeight) {
  if (screenWidth <= 0 || screenHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return {};
  PixelAspect pixel = pixelAspectFor(screenWidth);
  // The picture's shape as a fraction wide / tall.
  std::int64_t wide = std::int64_t{screenWidth} * pixel.wide;
  std::int64_t tall = std::int64_t{screenHeight} * pixel.tall;
  OutputRect rect;
  if (std::int64_t{outputWidth} * tall >= std::int64_t{outputHeight} * wide) {
    // Wider than the picture: bars left and right.
    rect.height = outputHeight;
    rect.width = static_cast<int>((std::int64_t{outputHeight} * wide * 2 + tall) / (tall * 2));
  } else {
    rect.width = outputWidth;
    rect.height = static_cast<int>((std::int64_t{outputWidth} * tall * 2 + wide) / (wide * 2));
  }
  if (rect.width < 1) rect.width = 1;
  if (rect.height < 1) rect.height = 1;
  rect.x = (outputWidth - rect.width) / 2;
  rect.y = (outputHeight - rect.height) / 2;
  return rect;
}

int outputPixelCentre(int index, int count, int origin, int extent) {
  if (count <= 0) return origin;
  // Nearest-neighbour sampling takes the output pixel whose centre falls in the virtual pixel;
  // the centre of the virtual pixel lies at (index + 1/2) * extent / count.
  std::int64_t twice = (2 * std::int64_t{index} + 1) * extent;
  return origin + static_cast<int>(twice / (2 * std::int64_t{count}));
}

}  // namespace zorv::sdl
