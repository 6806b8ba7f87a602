// A full redraw, a turn with its redraw and one idle edit-loop pass over a full figure of long
// lines, in both builds, each beside a plain loop doing the same visible work (plainLoop...):
// the ratio of the two is the figure, so both are measured in the same process.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "console/console.h"
#include "console/font.h"
#include "editor/edit_loop.h"
#include "geometry/redraw.h"
#include "geometry/rotation.h"
#include "host/files/memory_file_system.h"
#include "host/script/script_host.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv {
namespace {

struct Bench {
  explicit Bench(const VariantProfile& p) : profile(p), console(p.graphicsMode, host, files) {
    initDrawingState(state);
    console.screen.enterGraphicsScreen(1);
    // 499 entries, each a line from one corner of the band to the opposite one.
    const Single xs[2] = {p.wrapLowX + Single(5), p.wrapHighX - Single(5)};
    const Single ys[2] = {p.wrapLowY + Single(5), p.wrapHighY - Single(5)};
    for (int i = 1; i <= 499; ++i)
      state.points[static_cast<std::size_t>(i)] = {Single(i == 1 ? 0 : 1 + i % 3), xs[i % 2], ys[(i / 2) % 2],
                                                   Single(0)};
    state.nextSlot = Single(500);
    redrawScene(state, profile, console.screen);
  }
  const VariantProfile& profile;
  // A keyboard on which nothing is ever pressed.
  script::ScriptHost host{{}, script::ScriptEnd::idle};
  MemoryFileSystem files;
  Console console;
  DrawingState state;
};

const VariantProfile& profileOf(const benchmark::State& s) {
  return s.range(0) == 0 ? colourProfile : highResolutionProfile;
}

// ---- the plain loops ----

// A screen of one byte per pixel, rows side by side.
struct PlainScreen {
  explicit PlainScreen(int w) : width(w), pixels(static_cast<std::size_t>(w) * ScreenState::height) {}
  int width;
  std::vector<std::uint8_t> pixels;
};

// One line with both ends on the screen.
struct PlainLine {
  int x0, y0, x1, y1;
  std::uint8_t colour;
};

// The lines a redraw of the figure draws as it stands, with the ends clamped as the screen does.
std::vector<PlainLine> linesOf(Bench& bench) {
  const int lastX = bench.console.screen.width() - 1;
  const int lastY = ScreenState::height - 1;
  std::vector<PlainLine> lines;
  int fromX = bench.console.screen.width() / 2, fromY = ScreenState::height / 2;
  traceScene(bench.state, bench.profile, [&](const SceneStroke& s) {
    if (s.point) fromX = s.x, fromY = s.y;
    lines.push_back({std::clamp(fromX, 0, lastX), std::clamp(fromY, 0, lastY), std::clamp(s.x, 0, lastX),
                     std::clamp(s.y, 0, lastY), storedColourValue(bench.profile.graphicsMode, s.colour)});
    fromX = s.x, fromY = s.y;
  });
  return lines;
}

// The screen cleared and the lines drawn by the textbook stepping loop.
void plainDraw(PlainScreen& screen, const std::vector<PlainLine>& lines) {
  std::fill(screen.pixels.begin(), screen.pixels.end(), std::uint8_t{0});
  std::uint8_t* const pixels = screen.pixels.data();
  for (const PlainLine& l : lines) {
    const int dx = std::abs(l.x1 - l.x0), dy = std::abs(l.y1 - l.y0);
    const long stepX = l.x1 >= l.x0 ? 1 : -1;
    const long stepY = l.y1 >= l.y0 ? screen.width : -screen.width;
    const bool xMajor = dy < dx;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const long majorStep = xMajor ? stepX : stepY, minorStep = xMajor ? stepY : stepX;
    long at = static_cast<long>(l.y0) * screen.width + l.x0;
    int error = major / 2;
    for (int k = 0; k <= major; ++k) {
      pixels[at] = l.colour;
      at += majorStep;
      error += minor;
      if (error >= major) {
        error -= major;
        at += minorStep;
      }
    }
  }
}

// ---- the redraw ----

void fullRedraw(benchmark::State& s) {
  auto bench = std::make_unique<Bench>(profileOf(s));
  for (auto _ : s) {
    redrawScene(bench->state, bench->profile, bench->console.screen);
    benchmark::DoNotOptimize(bench->console.screen.pixelAt(0, 0));
  }
  s.SetLabel(std::string(bench->profile.buildName));
}
BENCHMARK(fullRedraw)->Arg(0)->Arg(1);

// The plain loop drawing the figure's lines, turned first when asked.
void plainLoopDrawing(benchmark::State& s, bool turned) {
  auto bench = std::make_unique<Bench>(profileOf(s));
  if (turned) turnPoints(bench->state, RotationPlane::planeXY);
  const std::vector<PlainLine> lines = linesOf(*bench);
  PlainScreen screen(bench->console.screen.width());
  for (auto _ : s) {
    plainDraw(screen, lines);
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  s.SetLabel(std::string(bench->profile.buildName));
}

void plainLoopRedraw(benchmark::State& s) { plainLoopDrawing(s, false); }
BENCHMARK(plainLoopRedraw)->Arg(0)->Arg(1);

// ---- a turn and its redraw ----

// Every pass turns the same figure: the points are put back first (a copy of 8 KB, counted).
void turnWithRedraw(benchmark::State& s) {
  auto bench = std::make_unique<Bench>(profileOf(s));
  const auto points = bench->state.points;
  for (auto _ : s) {
    bench->state.points = points;
    turnPoints(bench->state, RotationPlane::planeXY);
    redrawScene(bench->state, bench->profile, bench->console.screen);
    benchmark::DoNotOptimize(bench->console.screen.pixelAt(0, 0));
  }
  s.SetLabel(std::string(bench->profile.buildName));
}
BENCHMARK(turnWithRedraw)->Arg(0)->Arg(1);

void plainLoopTurn(benchmark::State& s) { plainLoopDrawing(s, true); }
BENCHMARK(plainLoopTurn)->Arg(0)->Arg(1);

// ---- the idle edit-loop pass ----

void idleEditLoopPass(benchmark::State& s) {
  auto bench = std::make_unique<Bench>(profileOf(s));
  for (auto _ : s) {
    const ProgramStep next = editLoopPass(bench->console, bench->profile, bench->state);
    benchmark::DoNotOptimize(next);
  }
  s.SetLabel(std::string(bench->profile.buildName));
}
BENCHMARK(idleEditLoopPass)->Arg(0)->Arg(1);

// The status row of the same state formatted by the C library and its glyphs placed row by row
// from a table of the eight pixel bytes of every glyph row value.
void plainLoopStatusRow(benchmark::State& s) {
  auto bench = std::make_unique<Bench>(profileOf(s));
  const DrawingState& state = bench->state;
  const std::uint8_t ink = bench->profile.graphicsMode == ScreenMode::colourGraphics ? 3 : 1;
  std::array<std::array<std::uint8_t, 8>, 256> expanded{};
  for (int bits = 0; bits < 256; ++bits)
    for (int bit = 0; bit < 8; ++bit) expanded[bits][bit] = (bits & (0x80 >> bit)) != 0 ? ink : 0;
  PlainScreen screen(bench->console.screen.width());
  for (auto _ : s) {
    char text[64];
    const int length =
        std::snprintf(text, sizeof text, "%+7.2f:%+7.2f:%+7.2f S=%2d D=%2d", state.cursorX.value(),
                      state.cursorY.value(), state.cursorZ.value(), static_cast<int>(state.moveRate.value()),
                      static_cast<int>(state.viewDistance.value() / 1000));
    std::uint8_t* row = screen.pixels.data() + 23 * 8 * screen.width;
    for (int i = 0; i < length; ++i) {
      const auto code = static_cast<std::uint8_t>(text[i]);
      for (int r = 0; r < 8; ++r) std::memcpy(row + r * screen.width + i * 8, expanded[glyphRow(code, r)].data(), 8);
    }
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  s.SetLabel(std::string(bench->profile.buildName));
}
BENCHMARK(plainLoopStatusRow)->Arg(0)->Arg(1);

}  // namespace
}  // namespace zorv
