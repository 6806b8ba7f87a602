// A frame into the window, in the monitor's look.

#include "host/sdl/sdl_host.h"

#include <chrono>
#include <cstddef>
#include <cstdio>

#include "host/image/monitor_look.h"

namespace zorv::sdl {
namespace {

// As early as this program can take the time; the start-up report counts from here.
const auto programStart = std::chrono::steady_clock::now();

}  // namespace

void SdlHost::present(const ScreenImage& image, ImageRect changed, bool whole) {
  output_->show(shownImage(image, changed), changed, whole);
  if (reportStartup_) {
    reportStartup_ = false;
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - programStart;
    std::fprintf(stderr, "%s: first frame %.1f ms after start (%s)\n", buildName_.c_str(), elapsed.count(),
                 output_->name());
    std::fflush(stderr);
  }
}

// The picture in the monitor's look; only the part that changed is recoloured.
const ScreenImage& SdlHost::shownImage(const ScreenImage& picture, ImageRect changed) {
  if (options_.monitor == image::MonitorLook::colour) return picture;
  if (looked_.width != picture.width || looked_.height != picture.height) {
    looked_ = picture;
    image::applyMonitorLook(options_.monitor, looked_);
    return looked_;
  }
  for (int y = changed.y; y < changed.y + changed.height; ++y)
    for (int x = changed.x; x < changed.x + changed.width; ++x) {
      const std::size_t i =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x);
      looked_.rgb[i] = image::monitorShade(options_.monitor, picture.rgb[i]);
    }
  return looked_;
}

}  // namespace zorv::sdl
