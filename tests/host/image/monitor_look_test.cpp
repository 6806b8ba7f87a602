/*
 * Checks how a screen's colours turn into those of a one-colour monitor. The tests go from the
 * names of the looks, through the mapping of single shades, to a whole image changed in place. The
 * sixteen adapter shades are the common input: the colour look must return them as they are, and
 * the other looks must keep them distinct and in order of brightness. The image test then leans on
 * the single-shade function as its reference.
 */
#include "host/image/monitor_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

namespace zorv::image {
namespace {

// The adapter's sixteen shades: every colour any screen can show.
constexpr std::array<std::uint32_t, 16> adapterShades = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The colour look is left out because it returns its input, so the ordering by strongest channel
// does not apply to it.
constexpr std::array<MonitorLook, 3> monochrome = {MonitorLook::green, MonitorLook::amber, MonitorLook::white};

TEST(MonitorLook, NamesRoundTripAndOthersAreRefused) {
  for (MonitorLook look : {MonitorLook::colour, MonitorLook::green, MonitorLook::amber, MonitorLook::white})
    EXPECT_EQ(monitorLookNamed(monitorLookName(look)), look);
  // The lookup is exact: a capital letter, another spelling or a trailing space is enough to miss.
  for (const char* name : {"", "Green", "color", "mono", "green "}) EXPECT_FALSE(monitorLookNamed(name)) << name;
}

TEST(MonitorLook, ColourLeavesEveryShade) {
  for (std::uint32_t rgb : adapterShades) EXPECT_EQ(monitorShade(MonitorLook::colour, rgb), rgb);
}

TEST(MonitorLook, MonochromeKeepsEveryAdapterShadeApartInBrightnessOrder) {
  std::vector<std::uint32_t> byBrightness(adapterShades.begin(), adapterShades.end());
  std::sort(byBrightness.begin(), byBrightness.end(),
            [](std::uint32_t a, std::uint32_t b) { return brightness(a) < brightness(b); });
  // In sorted order, a gap of 8 between neighbours means that any two shades are at least 8 apart.
  for (std::size_t i = 1; i < byBrightness.size(); ++i)
    EXPECT_GE(brightness(byBrightness[i]) - brightness(byBrightness[i - 1]), 8) << std::hex << byBrightness[i];
  for (MonitorLook look : monochrome) {
    std::set<std::uint32_t> seen;
    // Starting below zero lets black pass the strict comparison at level 0.
    int lastLevel = -1;
    for (std::uint32_t rgb : byBrightness) {
      const std::uint32_t shade = monitorShade(look, rgb);
      // The insertion reports false when an earlier shade already gave this result, that is, when
      // two colours would look alike.
      EXPECT_TRUE(seen.insert(shade).second) << monitorLookName(look) << " " << std::hex << rgb;
      // The phosphor's strongest channel carries the brightness.
      const int level = static_cast<int>(std::max({shade >> 16, (shade >> 8) & 0xFFu, shade & 0xFFu}));
      EXPECT_GT(level, lastLevel);
      lastLevel = level;
    }
    EXPECT_EQ(monitorShade(look, 0x000000), 0x000000u);
  }
}

TEST(MonitorLook, EachPhosphorHasItsHue) {
  const std::uint32_t green = monitorShade(MonitorLook::green, 0xAAAAAA);
  // The green channel must be more than double the red and, below, more than double the blue.
  EXPECT_GT((green >> 8) & 0xFF, 2 * (green >> 16));
  EXPECT_GT((green >> 8) & 0xFF, 2 * (green & 0xFF));
  const std::uint32_t amber = monitorShade(MonitorLook::amber, 0xAAAAAA);
  EXPECT_GT(amber >> 16, (amber >> 8) & 0xFF);
  EXPECT_GT((amber >> 8) & 0xFF, amber & 0xFF);
  // The input is a pure green, so equal channels in the result show that its hue is dropped and
  // just a grey remains.
  const std::uint32_t white = monitorShade(MonitorLook::white, 0x00AA00);
  EXPECT_EQ(white >> 16, white & 0xFF);
  EXPECT_EQ(white >> 16, (white >> 8) & 0xFF);
  EXPECT_EQ(monitorShade(MonitorLook::white, 0xFFFFFF), 0xFFFFFFu);
}

TEST(MonitorLook, ApplyingChangesEveryPixelAsOneShadeWould) {
  // Shades repeat both side by side and apart, such as 0x00AAAA at 1, 2 and 7, and each place must
  // get the same result.
  ScreenImage image{4, 2, {0x000000, 0x00AAAA, 0x00AAAA, 0xAA00AA, 0xAAAAAA, 0x000000, 0xAA00AA, 0x00AAAA}};
  // The look is applied in place, so the copy keeps the shades to compare with.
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
