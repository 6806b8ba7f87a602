#include "host/web/page_picture.h"

#include <cstddef>

namespace zorv::web {
namespace {

void putRgba(std::uint32_t pixel, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(pixel >> 16);
  out[1] = static_cast<std::uint8_t>(pixel >> 8);
  out[2] = static_cast<std::uint8_t>(pixel);
  out[3] = 255;
}

}  // namespace

void PagePicture::setView(image::MonitorLook look, image::ScalingMode mode, int outputWidth, int outputHeight) {
  if (look == look_ && mode == mode_ && outputWidth == outputWidth_ && outputHeight == outputHeight_) return;
  look_ = look;
  mode_ = mode;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  stale_ = true;
}

void PagePicture::lookAt(const ScreenImage& image, ImageRect changed) {
  if (looked_.width != image.width || looked_.height != image.height) {
    looked_ = image;
    image::applyMonitorLook(look_, looked_);
    return;
  }
  // Screens hold a handful of shades: the last one is kept rather than looked at again.
  std::uint32_t lastIn = image.rgb.empty() ? 0 : ~image.rgb[0], lastOut = 0;
  for (int y = changed.y; y < changed.y + changed.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    for (int x = changed.x; x < changed.x + changed.width; ++x) {
      const std::uint32_t pixel = image.rgb[row + static_cast<std::size_t>(x)];
      if (pixel != lastIn) {
        lastIn = pixel;
        lastOut = image::monitorShade(look_, pixel);
      }
      looked_.rgb[row + static_cast<std::size_t>(x)] = lastOut;
    }
  }
}

PagePicture::Frame PagePicture::update(const ScreenImage& image, ImageRect changed, bool whole) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return {};
  const bool ownSize = mode_ == image::ScalingMode::nearest || outputWidth_ <= 0 || outputHeight_ <= 0;
  if (stale_ || whole || looked_.width != image.width || looked_.height != image.height) {
    looked_ = {};
    changed = ImageRect{0, 0, image.width, image.height};
    if (!ownSize) layout_ = image::layoutFor(mode_, image.width, image.height, outputWidth_, outputHeight_);
    width_ = ownSize ? image.width : layout_.area.width;
    height_ = ownSize ? image.height : layout_.area.height;
    rgba_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255);
    stale_ = false;
  }
  if (changed.empty()) return {width_, height_, {}};
  lookAt(image, changed);

  if (ownSize) {
    for (int y = changed.y; y < changed.y + changed.height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
      for (int x = changed.x; x < changed.x + changed.width; ++x) {
        const std::size_t i = row + static_cast<std::size_t>(x);
        putRgba(looked_.rgb[i], &rgba_[i * 4]);
      }
    }
    return {width_, height_, changed};
  }

  // Whole output rows: a changed pixel shows in every column its rows' neighbours blend into.
  const image::RowSpan rows = image::outputRowsShowing(layout_, changed.y, changed.y + changed.height);
  if (rows.end <= rows.first) return {width_, height_, {}};
  const std::size_t width = static_cast<std::size_t>(width_);
  scaled_.resize(width * static_cast<std::size_t>(rows.end - rows.first));
  image::scaleRows(looked_, layout_, rows.first, rows.end, scaled_.data(), width_);
  std::uint8_t* out = &rgba_[static_cast<std::size_t>(rows.first) * width * 4];
  for (std::uint32_t pixel : scaled_) {
    putRgba(pixel, out);
    out += 4;
  }
  return {width_, height_, ImageRect{0, rows.first, width_, rows.end - rows.first}};
}

image::PngRows PagePicture::screenshot(const ScreenImage& image) const {
  ScreenImage shown = image;
  image::applyMonitorLook(look_, shown);
  return image::pngRows(shown, image::monitorBlock(image.width));
}

}  // namespace zorv::web
