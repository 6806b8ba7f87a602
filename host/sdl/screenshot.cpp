#include "host/sdl/screenshot.h"

#include <cstdio>
#include <filesystem>

#include "host/image/png_writer.h"
#include "host/sdl/sdl_host.h"

namespace zorv::sdl {

std::string screenshotName(std::string_view buildName, const std::tm& t, int sameSecond) {
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  std::string name(buildName);
  name += stamp;
  if (sameSecond > 1) name += "-" + std::to_string(sameSecond);
  return name + ".png";
}

ScreenshotResult saveScreenshot(const ScreenImage& image, const std::string& directory, std::string_view buildName,
                                std::time_t now) {
  ScreenshotResult result;
  std::tm local{};
  localtime_r(&now, &local);
  const std::filesystem::path dir(directory);
  for (int n = 1; n <= 1000; ++n) {
    result.name = screenshotName(buildName, local, n);
    try {
      result.problem = image::writeNewPng(image, image::monitorBlock(image.width), (dir / result.name).string());
    } catch (const NameTaken&) { continue; }
    result.saved = result.problem.empty();
    return result;
  }
  result.problem = "too many screenshots this second";
  return result;
}

// F12: the picture as the window shows it.
void SdlHost::takeScreenshot() {
  if (picture().rgb.empty()) return;  // nothing shown yet
  const ScreenImage& shown = options_.monitor == image::MonitorLook::colour ? picture() : looked_;
  const ScreenshotResult shot = saveScreenshot(shown, options_.directory, buildName_, std::time(nullptr));
  title_.showNotice(shot.saved ? "saved " + shot.name : "screenshot not saved: " + shot.problem, now());
  if (!shot.saved) std::fprintf(stderr, "%s: screenshot not saved: %s\n", buildName_.c_str(), shot.problem.c_str());
  refreshTitle();
}

}  // namespace zorv::sdl
