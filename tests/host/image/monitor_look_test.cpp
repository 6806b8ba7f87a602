#include "host/image/monitor_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "host/common/screen_picture.h"

namespace zorv::image {
namespace {

// The adapter's sixteen shades: every colour any screen can show.
constexpr std::array<std::uint32_t, 16> adapterShades = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

constexpr std::array<MonitorLook, 3> monochrome = {MonitorLook::green, MonitorLook::amber, MonitorLook::white};

// The phosphor's strongest channel carries the level.
int levelOf(std::uint32_t shade) {
  return static_cast<int>(std::max({shade >> 16, (shade >> 8) & 0xFFu, shade & 0xFFu}));
}

TEST(MonitorLook, NamesRoundTripAndOthersAreRefused) {
  for (MonitorLook look : {MonitorLook::colour, MonitorLook::green, MonitorLook::amber, MonitorLook::white})
    EXPECT_EQ(monitorLookNamed(monitorLookName(look)), look);
  for (const char* name : {"", "Green", "color", "mono", "green "}) EXPECT_FALSE(monitorLookNamed(name)) << name;
}

TEST(MonitorLook, ColourLeavesEveryShade) {
  for (std::uint32_t rgb : adapterShades) EXPECT_EQ(monitorShade(MonitorLook::colour, rgb), rgb);
}

TEST(MonitorLook, MonochromeKeepsEveryAdapterShadeApartInBrightnessOrder) {
  std::vector<std::uint32_t> byBrightness(adapterShades.begin(), adapterShades.end());
  std::sort(byBrightness.begin(), byBrightness.end(),
            [](std::uint32_t a, std::uint32_t b) { return brightness(a) < brightness(b); });
  for (std::size_t i = 1; i < byBrightness.size(); ++i)
    EXPECT_GE(brightness(byBrightness[i]) - brightness(byBrightness[i - 1]), 8) << std::hex << byBrightness[i];
  for (MonitorLook look : monochrome) {
    std::set<std::uint32_t> seen;
    int lastLevel = -1;
    for (std::uint32_t rgb : byBrightness) {
      const std::uint32_t shade = monitorShade(look, rgb);
      EXPECT_TRUE(seen.insert(shade).second) << monitorLookName(look) << " " << std::hex << rgb;
      const int level = levelOf(shade);
      EXPECT_GT(level, lastLevel);
      lastLevel = level;
    }
    EXPECT_EQ(monitorShade(look, 0x000000), 0x000000u);
  }
}

// The three line colours of each colour set, darkest first, and the levels they glow at: every
// one at least 40% of full brightness, the three of a set well apart, in the colours' order.
TEST(MonitorLook, EveryLineColourOfAColourSetShowsClearly) {
  struct SetLevels {
    int colourSet;
    std::array<std::uint8_t, 3> darkestFirst;  // colour numbers
    std::array<int, 3> levels;
  };
  const SetLevels table[] = {
      {0, {2, 3, 1}, {102, 148, 180}},  // red, brown, green
      {1, {2, 1, 3}, {112, 196, 232}},  // magenta, cyan, light grey
  };
  for (const SetLevels& set : table) {
    int lastBrightness = -1, lastLevel = -1;
    for (std::size_t i = 0; i < 3; ++i) {
      const std::uint32_t rgb = graphicsShade(ScreenMode::colourGraphics, set.colourSet, set.darkestFirst[i]);
      EXPECT_GT(brightness(rgb), lastBrightness) << "set " << set.colourSet << " colour " << int{set.darkestFirst[i]};
      lastBrightness = brightness(rgb);
      const int level = phosphorLevel(brightness(rgb));
      EXPECT_EQ(level, set.levels[i]) << "set " << set.colourSet << " colour " << i;
      EXPECT_GE(level - lastLevel, 30) << "set " << set.colourSet << " colour " << i;
      lastLevel = level;
      // Each phosphor at that level: 40% of its full brightness or more.
      for (MonitorLook look : monochrome)
        EXPECT_GE(levelOf(monitorShade(look, rgb)) * 100, 40 * levelOf(monitorShade(look, 0xFFFFFF)))
            << monitorLookName(look);
    }
  }
}

TEST(MonitorLook, LevelsRiseWithBrightnessFromBlackToFull) {
  EXPECT_EQ(phosphorLevel(0), 0);
  EXPECT_EQ(phosphorLevel(255), 255);
  for (int b = 1; b <= 255; ++b) EXPECT_GE(phosphorLevel(b), phosphorLevel(b - 1)) << b;
  for (int b : {-5, 300}) EXPECT_EQ(phosphorLevel(b), b < 0 ? 0 : 255);
}

TEST(MonitorLook, EachPhosphorHasItsHue) {
  const std::uint32_t green = monitorShade(MonitorLook::green, 0xAAAAAA);
  EXPECT_GT((green >> 8) & 0xFF, 2 * (green >> 16));
  EXPECT_GT((green >> 8) & 0xFF, 2 * (green & 0xFF));
  const std::uint32_t amber = monitorShade(MonitorLook::amber, 0xAAAAAA);
  EXPECT_GT(amber >> 16, (amber >> 8) & 0xFF);
  EXPECT_GT((amber >> 8) & 0xFF, amber & 0xFF);
  const std::uint32_t white = monitorShade(MonitorLook::white, 0x00AA00);
  EXPECT_EQ(white >> 16, white & 0xFF);
  EXPECT_EQ(white >> 16, (white >> 8) & 0xFF);
  EXPECT_EQ(monitorShade(MonitorLook::white, 0xFFFFFF), 0xFFFFFFu);
}

TEST(MonitorLook, ApplyingChangesEveryPixelAsOneShadeWould) {
  ScreenImage image{4, 2, {0x000000, 0x00AAAA, 0x00AAAA, 0xAA00AA, 0xAAAAAA, 0x000000, 0xAA00AA, 0x00AAAA}};
  const ScreenImage before = image;
  applyMonitorLook(MonitorLook::amber, image);
  for (std::size_t i = 0; i < image.rgb.size(); ++i)
    EXPECT_EQ(image.rgb[i], monitorShade(MonitorLook::amber, before.rgb[i])) << i;
  ScreenImage colour = before;
  applyMonitorLook(MonitorLook::colour, colour);
  EXPECT_EQ(colour.rgb, before.rgb);
}

}  // namespace
}  // namespace zorv::image
