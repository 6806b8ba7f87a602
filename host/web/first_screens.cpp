#include "host/web/first_screens.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "editor/program.h"
#include "host/common/paced_host.h"
#include "host/files/memory_file_system.h"
#include "host/image/monitor_look.h"
#include "host/image/png_layout.h"
#include "model/drawing_state.h"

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

// The script: entries is "build look" and the PNG file's bytes, one after the other.
EM_JS(int, zorvWriteFirstScreens, (const char* path, const std::uint8_t* entries, std::size_t size), {
  const fs = require('fs');
  const bytes = HEAPU8.subarray(entries, entries + size);
  const screens = {};
  for (let at = 0; at < bytes.length;) {
    const header = new DataView(bytes.buffer, bytes.byteOffset + at, 8);
    const nameSize = header.getUint32(0, true);
    const fileSize = header.getUint32(4, true);
    const [build, look] = new TextDecoder().decode(bytes.subarray(at + 8, at + 8 + nameSize)).split(' ');
    const file = Buffer.from(bytes.subarray(at + 8 + nameSize, at + 8 + nameSize + fileSize));
    (screens[build] = screens[build] || {})[look] = 'data:image/png;base64,' + file.toString('base64');
    at += 8 + nameSize + fileSize;
  }
  const target = UTF8ToString(path);
  const text = "// The program's first screen in each build and monitor look, made by the page's build.\n" +
               "window.zorvFirstScreens = " + JSON.stringify(screens) + ";\n";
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

void appendWord(std::vector<std::uint8_t>& bytes, std::size_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

ScreenImage firstScreen(const VariantProfile& profile) {
  FirstFrameHost host;
  MemoryFileSystem files;
  Console console(profile.graphicsMode, host, files);
  DrawingState state;
  runProgram(console, profile, state);
  return host.shown();
}

bool writeFirstScreens(const std::string& path) {
  std::vector<std::uint8_t> entries;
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
      const std::string name = std::string(profile->buildName) + " " + std::string(image::monitorLookName(look));
      appendWord(entries, name.size());
      appendWord(entries, file.size());
      entries.insert(entries.end(), name.begin(), name.end());
      entries.insert(entries.end(), file.begin(), file.end());
    }
  }
  return zorvWriteFirstScreens(path.c_str(), entries.data(), entries.size()) != 0;
}

}  // namespace zorv::web
