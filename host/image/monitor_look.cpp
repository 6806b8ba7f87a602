#include "host/image/monitor_look.h"

#include <array>
#include <cstddef>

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

// The phosphor's level for each of the adapter's shades, by the shade's brightness. On a plain
// brightness scale dark red and magenta, line colours of the two colour sets, would glow at 15
// and 22%; here every line colour is at least 40% and the three of each set at least 12% apart,
// and the sixteen stay in their order. Other shades fall between, on the lines joining these.
struct Knot {
  int brightness;
  int level;
};
constexpr std::array<Knot, 16> knots{{
    {0, 0},      // black
    {19, 72},    // blue
    {37, 102},   // red: colour set 0
    {56, 112},   // magenta: colour set 1
    {85, 124},   // dark grey
    {94, 148},   // brown: colour set 0
    {104, 158},  // light blue
    {114, 180},  // green: colour set 0, the text
    {122, 188},  // light red
    {133, 196},  // cyan: colour set 1
    {141, 204},  // light magenta
    {170, 232},  // light grey: colour set 1
    {199, 238},  // light green
    {218, 244},  // light cyan
    {236, 250},  // yellow
    {255, 255},  // white
}};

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

int phosphorLevel(int shadeBrightness) {
  if (shadeBrightness <= 0) return 0;
  for (std::size_t i = 1; i < knots.size(); ++i) {
    const Knot& low = knots[i - 1];
    const Knot& high = knots[i];
    if (shadeBrightness > high.brightness) continue;
    const int span = high.brightness - low.brightness;
    return low.level + ((shadeBrightness - low.brightness) * (high.level - low.level) + span / 2) / span;
  }
  return 255;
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
  const int level = phosphorLevel(brightness(rgb));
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
