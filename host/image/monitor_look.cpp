#include "host/image/monitor_look.h"

#include <array>

namespace zorv::image {

namespace {

struct Look {
  MonitorLook look;
  std::string_view name;
  std::uint32_t phosphor;  // the shade of full brightness
};

constexpr std::array<Look, 4> looks{{
    {MonitorLook::colour, "colour", 0xFFFFFF},
    {MonitorLook::green, "green", 0x33FF33},
    {MonitorLook::amber, "amber", 0xFFB000},
    {MonitorLook::white, "white", 0xFFFFFF},
}};

std::uint32_t scaled(std::uint32_t channel, int level) {
  return (channel * static_cast<std::uint32_t>(level) + 127) / 255;
}

}  // namespace

std::optional<MonitorLook> monitorLookNamed(std::string_view name) {
  for (const Look& look : looks)
    if (look.name == name) return look.look;
  return std::nullopt;
}

std::string_view monitorLookName(MonitorLook look) {
  for (const Look& entry : looks)
    if (entry.look == look) return entry.name;
  return "colour";
}

int brightness(std::uint32_t rgb) {
  const std::uint32_t r = (rgb >> 16) & 0xFFu, g = (rgb >> 8) & 0xFFu, b = rgb & 0xFFu;
  return static_cast<int>((22 * r + 67 * g + 11 * b + 50) / 100);
}

std::uint32_t monitorShade(MonitorLook look, std::uint32_t rgb) {
  if (look == MonitorLook::colour) return rgb & 0xFFFFFFu;
  std::uint32_t phosphor = 0xFFFFFF;
  for (const Look& entry : looks)
    if (entry.look == look) phosphor = entry.phosphor;
  const int level = brightness(rgb);
  return scaled((phosphor >> 16) & 0xFFu, level) << 16 | scaled((phosphor >> 8) & 0xFFu, level) << 8 |
         scaled(phosphor & 0xFFu, level);
}

void applyMonitorLook(MonitorLook look, ScreenImage& image) {
  if (look == MonitorLook::colour) return;
  // Screens hold a handful of shades: remember the last one rather than recompute each pixel.
  std::uint32_t lastIn = 0, lastOut = monitorShade(look, 0);
  for (std::uint32_t& pixel : image.rgb) {
    if (pixel != lastIn) {
      lastIn = pixel;
      lastOut = monitorShade(look, pixel);
    }
    pixel = lastOut;
  }
}

}  // namespace zorv::image
