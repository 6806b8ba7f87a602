/*
 * Converts the program's screen into canvas pixels and redoes only the part that changed. setView
 * records the look and scaling and marks the picture stale; the next update then rebuilds the
 * whole output. update has lookAt recolour the changed pixels into looked_, then copies or scales
 * them into rgba_, and returns the output size with the rectangle it rewrote. screenshot starts
 * from the raw image and shares only the look.
 */
#include "host/web/page_picture.h"

#include <cstddef>
#include <cstring>

namespace zorv::web {
namespace {

// 0xRRGGBB as the canvas's four bytes R, G, B, 255.
std::uint32_t canvasPixel(std::uint32_t rgb) {
  // Going through bytes in memory order makes the result independent of the machine's byte order:
  // 0x112233 is stored as 11 22 33 FF.
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                 static_cast<std::uint8_t>(rgb), 255};
  std::uint32_t pixel;
  std::memcpy(&pixel, bytes, sizeof pixel);
  return pixel;
}

}  // namespace

void PagePicture::setView(image::MonitorLook look, image::ScalingMode mode, int outputWidth, int outputHeight) {
  // Without this return, setting the same view again would force a full rebuild.
  if (look == look_ && mode == mode_ && outputWidth == outputWidth_ && outputHeight == outputHeight_) return;
  look_ = look;
  mode_ = mode;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  stale_ = true;
}

// The changed rectangle is not clipped, so it must lie inside the image. On a new size the copy
// only sets the dimensions; the loop then replaces every pixel.
void PagePicture::lookAt(const ScreenImage& image, ImageRect changed) {
  if (looked_.width != image.width || looked_.height != image.height) {
    looked_ = image;  // a copy of the memory as it is, rather than a loop that clears it first
    changed = ImageRect{0, 0, image.width, image.height};
  }
  // Screens hold a handful of shades: the last one is kept rather than looked at again.
  std::uint32_t lastIn = image.rgb.empty() ? 0 : ~image.rgb[0], lastOut = 0;
  for (int y = changed.y; y < changed.y + changed.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    for (int x = changed.x; x < changed.x + changed.width; ++x) {
      const std::uint32_t pixel = image.rgb[row + static_cast<std::size_t>(x)];
      // lastIn starts as the complement of a 0xRRGGBB value, so its top byte is 255 and no such
      // pixel equals it: the first one is sure to be converted.
      if (pixel != lastIn) {
        lastIn = pixel;
        lastOut = canvasPixel(image::monitorShade(look_, pixel));
      }
      looked_.rgb[row + static_cast<std::size_t>(x)] = lastOut;
    }
  }
}

PagePicture::Frame PagePicture::update(const ScreenImage& image, ImageRect changed, bool whole) {
  // An image whose pixel count does not fit its size is refused before any state changes, so a
  // stale mark stays for the next call.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return {};
  // At own size the output has the image's dimensions and layout_ is not used.
  const bool ownSize = mode_ == image::ScalingMode::nearest || outputWidth_ <= 0 || outputHeight_ <= 0;
  // This has to come before lookAt, which brings looked_ to the new size and would hide the
  // difference.
  if (stale_ || whole || looked_.width != image.width || looked_.height != image.height) {
    changed = ImageRect{0, 0, image.width, image.height};
    if (!ownSize) layout_ = image::layoutFor(mode_, image.width, image.height, outputWidth_, outputHeight_);
    width_ = ownSize ? image.width : layout_.area.width;
    height_ = ownSize ? image.height : layout_.area.height;
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // The buffer is replaced only when the pixel count differs; a new shape with the same count
    // reuses it.
    if (pixels != pixels_) {
      rgba_.reset(new std::uint32_t[pixels]);
      pixels_ = pixels;
    }
    std::memset(rgba_.get(), 255, pixels * sizeof rgba_[0]);  // white shows any pixel missed
    stale_ = false;
  }
  if (changed.empty()) return {width_, height_, {}};
  lookAt(image, changed);

  if (ownSize) {
    // Both buffers have the image's width here, so one offset serves source and target.
    for (int y = changed.y; y < changed.y + changed.height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
      std::memcpy(&rgba_[row + static_cast<std::size_t>(changed.x)],
                  &looked_.rgb[row + static_cast<std::size_t>(changed.x)],
                  static_cast<std::size_t>(changed.width) * sizeof rgba_[0]);
    }
    return {width_, height_, changed};
  }

  // Whole output rows: a changed pixel shows in every column its rows' neighbours blend into.
  const image::RowSpan rows = image::outputRowsShowing(layout_, changed.y, changed.y + changed.height);
  // The changed rows may show in no output row; looked_ has them by now, ready for a later
  // scaling.
  if (rows.end <= rows.first) return {width_, height_, {}};
  const std::size_t width = static_cast<std::size_t>(width_);
  image::scaleRows(looked_, layout_, rows.first, rows.end, &rgba_[static_cast<std::size_t>(rows.first) * width],
                   width_);
  return {width_, height_, ImageRect{0, rows.first, width_, rows.end - rows.first}};
}

// Works on a copy, since the look is applied in place, and ignores the scaling mode and output
// size.
image::PngRows PagePicture::screenshot(const ScreenImage& image) const {
  ScreenImage shown = image;
  image::applyMonitorLook(look_, shown);
  return image::pngRows(shown, image::monitorBlock(image.width));
}

}  // namespace zorv::web
