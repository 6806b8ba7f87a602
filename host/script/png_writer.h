#pragma once
// The final screen as a PNG file: one image pixel per screen pixel, times a whole scale in both
// directions, nearest neighbour, no aspect correction.

#include <string>

#include "console/screen.h"
#include "console/screen_image.h"

namespace zorv::script {

// Empty on success, otherwise what went wrong.
std::string writePng(const ScreenImage& image, int scale, const std::string& path);
std::string writeScreenPng(const ScreenState& screen, int scale, const std::string& path);

}  // namespace zorv::script
