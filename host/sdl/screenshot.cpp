#include "host/sdl/screenshot.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <utility>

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

// F12: the picture as the window shows it. Encoding it takes longer than a frame, so it is
// written beside the frame loop, from a copy; its end wakes the loop to say so in the title.
// Shots taken close together cannot meet: each takes a name no file holds.
void SdlHost::takeScreenshot() {
  if (picture().rgb.empty()) return;  // nothing shown yet
  ScreenImage shown = options_.monitor == image::MonitorLook::colour ? picture() : looked_;
  screenshots_.push_back(std::async(std::launch::async, [shown = std::move(shown), directory = options_.directory,
                                                         name = buildName_, when = std::time(nullptr)] {
    ScreenshotResult shot = saveScreenshot(shown, directory, name, when);
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
    return shot;
  }));
}

void SdlHost::collectScreenshots() {
  for (auto pending = screenshots_.begin(); pending != screenshots_.end();) {
    if (pending->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++pending;
      continue;
    }
    const ScreenshotResult shot = pending->get();
    pending = screenshots_.erase(pending);
    title_.showNotice(shot.saved ? "saved " + shot.name : "screenshot not saved: " + shot.problem, now());
    if (!shot.saved) std::fprintf(stderr, "%s: screenshot not saved: %s\n", buildName_.c_str(), shot.problem.c_str());
  }
}

}  // namespace zorv::sdl
