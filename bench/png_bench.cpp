// Writing a screen as a PNG at the monitor's shape (1600x1200 or 3200x2400): the palette PNG of
// the fewest bits, as every program writes it, beside the same picture as 24-bit RGB the way it
// was written before (libpng, default compression and filters, each row widened), both into a
// file on the memory file system where there is one. A busy screen: 499 long lines, as a full
// figure; and the text screen.

#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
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
  return base / ("zorv-png-bench-" + std::to_string(::getpid()) + ".png");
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

// The baseline: the writer as it was.
void rgbPngAsBefore(benchmark::State& s) {
  const ScreenImage image = pictureOf(static_cast<int>(s.range(0)));
  const image::PixelBlock block = image::monitorBlock(image.width);
  const std::string path = scratch().string();
  std::vector<png_byte> row(static_cast<std::size_t>(image.width * block.wide) * 3);
  for (auto _ : s) {
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width * block.wide),
                 static_cast<png_uint_32>(image.height * block.tall), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
      png_byte* out = row.data();
      for (int x = 0; x < image.width; ++x)
        for (int k = 0; k < block.wide; ++k) {
          const std::uint32_t rgb = image.rgb[static_cast<std::size_t>(y * image.width + x)];
          *out++ = static_cast<png_byte>(rgb >> 16);
          *out++ = static_cast<png_byte>(rgb >> 8);
          *out++ = static_cast<png_byte>(rgb);
        }
      for (int k = 0; k < block.tall; ++k) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
  }
  s.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
  s.SetLabel(labelOf(static_cast<int>(s.range(0))));
}
BENCHMARK(rgbPngAsBefore)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorv
