// A full redraw and one idle edit-loop pass over a full figure of long lines, in both builds.

#include <benchmark/benchmark.h>

#include <memory>

#include "console/console.h"
#include "editor/edit_loop.h"
#include "geometry/redraw.h"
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

void fullRedraw(benchmark::State& s) {
  auto bench = std::make_unique<Bench>(profileOf(s));
  for (auto _ : s) {
    redrawScene(bench->state, bench->profile, bench->console.screen);
    benchmark::DoNotOptimize(bench->console.screen.pixelAt(0, 0));
  }
  s.SetLabel(std::string(bench->profile.buildName));
}
BENCHMARK(fullRedraw)->Arg(0)->Arg(1);

void idleEditLoopPass(benchmark::State& s) {
  auto bench = std::make_unique<Bench>(profileOf(s));
  for (auto _ : s) {
    const ProgramStep next = editLoopPass(bench->console, bench->profile, bench->state);
    benchmark::DoNotOptimize(next);
  }
  s.SetLabel(std::string(bench->profile.buildName));
}
BENCHMARK(idleEditLoopPass)->Arg(0)->Arg(1);

}  // namespace
}  // namespace zorv
