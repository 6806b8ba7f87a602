#include "host/web/first_screens.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "editor/program.h"
#include "host/common/paced_host.h"
#include "host/files/memory_file_system.h"
#include "host/image/monitor_look.h"
#include "host/image/png_layout.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

// clang-format off
// The rows' zlib stream, as the page's CompressionStream('deflate') makes it; malloc'd, the
// caller frees it.
EM_JS(std::uint8_t*, zorvDeflate, (const std::uint8_t* bytes, std::size_t size, std::size_t* compressedSize), {
  const compressed = require('zlib').deflateSync(HEAPU8.subarray(bytes, bytes + size), { level: 9 });
  const pointer = _malloc(Math.max(1, compressed.length));
  HEAPU8.set(compressed, pointer);
  HEAPU32[compressedSize >> 2] = compressed.length;
  return pointer;
});

// One screen of the script, kept until it is written.
EM_JS(void, zorvKeepFirstScreen, (const char* build, const char* look, const std::uint8_t* png, std::size_t size), {
  const screens = Module.firstScreens = Module.firstScreens || {};
  const looks = screens[UTF8ToString(build)] = screens[UTF8ToString(build)] || {};
  looks[UTF8ToString(look)] = 'data:image/png;base64,' + Buffer.from(HEAPU8.subarray(png, png + size)).toString('base64');
});

EM_JS(int, zorvWriteFirstScreens, (const char* path), {
  const fs = require('fs');
  const target = UTF8ToString(path);
  const text = "// The program's first screen in each build and monitor look, made by the page's build.\n" +
               "window.zorvFirstScreens = " + JSON.stringify(Module.firstScreens || {}) + ";\n";
  try {
    fs.writeFileSync(target + '.new', text);
    fs.renameSync(target + '.new', target);
    return 1;
  } catch (error) {
    console.error('zorv_first_screens: ' + target + ': ' + error.message);
    try { fs.unlinkSync(target + '.new'); } catch (e) {}
    return 0;
  }
});
// clang-format on

namespace zorv::web {
namespace {

// Runs the program as the page does until its first frame, on a clock that stands at the start
// of a blink's on phase, and keeps that frame.
class FirstFrameHost final : public PacedHost {
public:
  const ScreenImage& shown() const { return shown_; }
  void tone(int, int) override {}
  void runEnded(const RunResult&, const ScreenState&) override {}

private:
  Millis now() override { return 0; }
  // The run first sleeps once its first frame is shown: it ends there, as a closed window ends it.
  void waitUntil(Millis) override { requestEnd(); }
  void present(const ScreenImage& image, ImageRect, bool) override {
    if (shown_.rgb.empty()) shown_ = image;
  }

  ScreenImage shown_;
};

// The picture of the first frame the page's host shows of a run of this build: the help screen,
// its text cursor in the blink's on phase.
ScreenImage firstScreen(const VariantProfile& profile) {
  FirstFrameHost host;
  MemoryFileSystem files;
  Console console(profile.graphicsMode, host, files);
  DrawingState state;
  runProgram(console, profile, state);
  return host.shown();
}

}  // namespace

bool writeFirstScreens(const std::string& path) {
  for (const VariantProfile* profile : {&colourProfile, &highResolutionProfile}) {
    const ScreenImage screen = firstScreen(*profile);
    if (screen.rgb.empty()) return false;
    for (const image::MonitorLook look : {image::MonitorLook::colour, image::MonitorLook::green,
                                          image::MonitorLook::amber, image::MonitorLook::white}) {
      ScreenImage shown = screen;
      image::applyMonitorLook(look, shown);
      const image::PngRows rows = image::pngRows(shown, image::PixelBlock{});
      std::size_t compressedSize = 0;
      std::uint8_t* compressed = zorvDeflate(rows.rows.data(), rows.rows.size(), &compressedSize);
      const std::vector<std::uint8_t> file = image::pngFile(rows, std::span(compressed, compressedSize));
      std::free(compressed);
      zorvKeepFirstScreen(std::string(profile->buildName).c_str(), std::string(image::monitorLookName(look)).c_str(),
                          file.data(), file.size());
    }
  }
  return zorvWriteFirstScreens(path.c_str()) != 0;
}

}  // namespace zorv::web
