#pragma once
// The screen as the page's canvas shows it, made by the window's picture code: the monitor look,
// then the scaling into the canvas's area in device pixels. In the nearest mode the canvas keeps
// the screen's own size and the browser scales it, pixel for pixel sharp.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "host/common/screen_picture.h"
#include "host/image/monitor_look.h"
#include "host/image/png_layout.h"
#include "host/image/scaling.h"

namespace zorv::web {

class PagePicture {
public:
  // The output is the area the screen may fill, in device pixels.
  void setView(image::MonitorLook look, image::ScalingMode mode, int outputWidth, int outputHeight);

  struct Frame {
    int width = 0;  // of the whole canvas, which rgba() holds row by row
    int height = 0;
    ImageRect changed;  // what differs from the last frame; empty when nothing does
  };
  // Brings rgba() to the image; changed is the part of the image that changed, whole when the
  // canvas lost its picture.
  Frame update(const ScreenImage& image, ImageRect changed, bool whole);
  std::span<const std::uint8_t> rgba() const {
    return {reinterpret_cast<const std::uint8_t*>(rgba_.get()), pixels_ * 4};
  }

  // The picture as the window's F12 saves it: in the monitor look, each screen pixel a block of
  // the old monitor's pixel shape; the PNG file's rows, which the page compresses.
  image::PngRows screenshot(const ScreenImage& image) const;

private:
  void lookAt(const ScreenImage& image, ImageRect changed);

  image::MonitorLook look_ = image::MonitorLook::colour;
  image::ScalingMode mode_ = image::ScalingMode::nearest;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  bool stale_ = true;
  // The screen in the monitor look, and the canvas: a pixel's four bytes are R, G, B, 255 in
  // both, as the canvas takes them, so that the scaling writes the canvas's pixels in place.
  ScreenImage looked_;
  image::Layout layout_;
  std::unique_ptr<std::uint32_t[]> rgba_;
  std::size_t pixels_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace zorv::web
