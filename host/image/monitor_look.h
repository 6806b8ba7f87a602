#pragma once
// Monochrome monitor looks: each shade of the rendered screen becomes the same phosphor at the
// shade's brightness. The brightness weights keep all sixteen adapter shades apart (at least 8
// levels of 255 between any two), so nothing drawn in different colours looks alike.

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

// The shade 0xRRGGBB shows as on this monitor; unchanged in colour.
std::uint32_t monitorShade(MonitorLook look, std::uint32_t rgb);

// Every pixel of the image as monitorShade shows it.
void applyMonitorLook(MonitorLook look, ScreenImage& image);

}  // namespace zorv::image
