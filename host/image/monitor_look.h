#pragma once
// Monochrome monitor looks: each shade of the rendered screen becomes the same phosphor at a
// level that rises with the shade's brightness. All sixteen adapter shades stay apart and in
// their order, and every line colour of a colour set glows at 40% or more, so nothing drawn in
// different colours looks alike and no line fades into the black.

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/common/screen_picture.h"

namespace zorv::image {

enum class MonitorLook { colour, green, amber, white };

// "colour", "green", "amber", "white"; none for any other name.
std::optional<MonitorLook> monitorLookNamed(std::string_view name);
std::string_view monitorLookName(MonitorLook look);

// 0 (black) to 255 (white).
int brightness(std::uint32_t rgb);

// The phosphor's level, 0 to 255, for a shade of this brightness.
int phosphorLevel(int shadeBrightness);

// The shade 0xRRGGBB shows as on this monitor; unchanged in colour.
std::uint32_t monitorShade(MonitorLook look, std::uint32_t rgb);

// Every pixel of the image as monitorShade shows it.
void applyMonitorLook(MonitorLook look, ScreenImage& image);

}  // namespace zorv::image
