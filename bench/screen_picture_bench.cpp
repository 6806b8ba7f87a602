// Converting the screen for a frame: only the row that changed against the whole screen, on the
// drawing screen of both builds and on the text screen.

#include <benchmark/benchmark.h>

#include <memory>

#include "host/common/screen_picture.h"

namespace zorv {
namespace {

std::unique_ptr<ScreenState> busyScreen(int which) {
  auto screen =
      std::make_unique<ScreenState>(which == 1 ? ScreenMode::highResolutionGraphics : ScreenMode::colourGraphics);
  if (which == 2) {
    for (int row = 0; row < 24; ++row) screen->writeLine("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789");
    return screen;
  }
  screen->enterGraphicsScreen(1);
  for (int i = 0; i < 499; ++i) screen->drawLine(i % 320, 0, 319 - i % 320, 199, 1 + i % 3);
  return screen;
}

const char* labelOf(int which) { return which == 0 ? "ZORV drawing" : which == 1 ? "ZORVH drawing" : "text"; }

// A blinking cursor: one pixel (or the text cursor mark) changes between frames.
void oneChangedRow(benchmark::State& s) {
  const int which = static_cast<int>(s.range(0));
  auto screen = busyScreen(which);
  ScreenPicture picture;
  picture.update(*screen, true);
  bool on = false;
  for (auto _ : s) {
    on = !on;
    if (which != 2) screen->setPixel(100, 100, on ? 3 : 0);
    benchmark::DoNotOptimize(picture.update(*screen, on));
  }
  s.SetLabel(labelOf(which));
}
BENCHMARK(oneChangedRow)->Arg(0)->Arg(1)->Arg(2);

void wholeScreen(benchmark::State& s) {
  const int which = static_cast<int>(s.range(0));
  auto screen = busyScreen(which);
  ScreenImage image;
  bool on = false;
  for (auto _ : s) {
    on = !on;
    if (which != 2) screen->setPixel(100, 100, on ? 3 : 0);
    renderScreen(*screen, on, image);
    benchmark::DoNotOptimize(image.rgb.data());
  }
  s.SetLabel(labelOf(which));
}
BENCHMARK(wholeScreen)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
}  // namespace zorv
