// Writing a screen as a PNG at the monitor's shape (1600x1200 or 3200x2400): the palette PNG of
// the fewest bits, as every program writes it, beside the same picture as 24-bit RGB the way it
// was written before, both into a file on the memory file system where there is one. A busy screen: 499 long lines, as
// a full figure; and the text screen.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/common/screen_picture.h"
#include "host/image/png_writer.h"

namespace zorv {
namespace {

ScreenImage pictureOf(int which) {
  auto screen =
      std::make_unique<ScreenState>(which == 1 ? ScreenMode::highResolutionGraphics : ScreenMode::colourGraphics);
  if (which == 2) {
    for (int row = 0; row < 24; ++row) screen->writeLine("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789");
  } else {
    screen->enterGraphicsScreen(1);
    const int w = screen->width();
    // A spiral of 499 lines across the screen.
    for (int i = 0; i < 499; ++i) {
      const double a = i * 0.31, r = 20 + i / 4.0;
      screen->drawLineFromLast(w / 2 + static_cast<int>(std::cos(a) * r * w / 320),
                               100 + static_cast<int>(std::sin(a) * r * 0.8), 1 + i % 3);
    }
  }
  ScreenImage image;
  renderScreen(*screen, false, image);
  return image;
}

const char* labelOf(int which) { return which == 0 ? "ZORV drawing" : which == 1 ? "ZORVH drawing" : "text"; }

std::filesystem::path scratch() {
  const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
  return base / ("zorv-png-bench-" + std::to_string(std::random_device{}()) + ".png");
}

void palettePng(benchmark::State& s) {
  const ScreenImage image = pictureOf(static_cast<int>(s.range(0)));
  const image::PixelBlock block = image::monitorBlock(image.width);
  const std::string path = scratch().string();
  for (auto _ : s)
    if (!image::writePng(image, block, path).empty()) s.SkipWithError("cannot write");
  s.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
  s.SetLabel(labelOf(static_cast<int>(s.range(0))));
}
BENCHMARK(palettePng)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The baseline: every picture as 24-bit RGB, as it was written before.
void rgbPngAsBefore(benchmark::State& s) {
  const ScreenImage image = pictureOf(static_cast<int>(s.range(0)));
  const image::PixelBlock block = image::monitorBlock(image.width);
  const std::string path = scratch().string();
  for (auto _ : s)
    if (!image::writePng(image, block, path, image::PngColours::rgb).empty()) s.SkipWithError("cannot write");
  s.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
  s.SetLabel(labelOf(static_cast<int>(s.range(0))));
}
BENCHMARK(rgbPngAsBefore)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorv
