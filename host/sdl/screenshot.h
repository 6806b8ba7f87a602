#pragma once
// F12: the picture the window shows, as a PNG in the run's directory with the monitor's shape.

#include <ctime>
#include <string>
#include <string_view>

#include "host/common/screen_picture.h"

namespace zorv::sdl {

// "ZORV-20261222-143005.png" for that local time; with "-2", "-3", ... before ".png" for the
// later shots of the same second. Far too long for a shape file's 8.3 name, so a screenshot
// can neither show in the file listing nor meet a shape file.
std::string screenshotName(std::string_view buildName, const std::tm& localTime, int sameSecond);

struct ScreenshotResult {
  bool saved = false;
  std::string name;     // the file's name in the directory
  std::string problem;  // what went wrong, when not saved
};

// Writes the image under the first free screenshot name for now, whole or not at all. A name
// that anything holds is never opened: the next one is taken.
ScreenshotResult saveScreenshot(const ScreenImage& image, const std::string& directory, std::string_view buildName,
                                std::time_t now);

}  // namespace zorv::sdl
