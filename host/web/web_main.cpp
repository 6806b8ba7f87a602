#include "host/web/web_main.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/errors.h"
#include "editor/program.h"
#include "host/files/folder_name.h"
#include "host/files/memory_file_system.h"
#include "host/shape/shape_bytes.h"
#include "host/shape/tool_error.h"
#include "host/web/key_reference.h"
#include "host/web/page_names.h"
#include "host/web/web_file_system.h"
#include "host/web/web_host.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"
#include "shapefile/shape_file.h"

namespace zorv::web {
namespace {

WebHost& host() {
  static WebHost theHost;
  return theHost;
}

// What the page asks of the run that goes on.
struct Run {
  const VariantProfile* profile = &colourProfile;
  const DrawingState* state = nullptr;
  std::string lastName;  // the file the run last read or wrote
};

Run& run() {
  static Run theRun;
  return theRun;
}

// The folder as the run sees it, noting the name of each file the run opens.
class NamedFiles : public FileSystem {
public:
  explicit NamedFiles(FileSystem& files) : files_(files) {}
  std::vector<std::string> listFiles() override { return files_.listFiles(); }
  std::unique_ptr<InputFile> openInput(const std::string& name) override {
    auto file = files_.openInput(name);
    run().lastName = name;
    return file;
  }
  std::unique_ptr<OutputFile> createOutput(const std::string& name, ExistingFile existing) override {
    auto file = files_.createOutput(name, existing);
    if (existing == ExistingFile::replace) run().lastName = name;  // not a rescue
    return file;
  }

private:
  FileSystem& files_;
};

}  // namespace

void runInPage(std::string_view buildName) {
  // The page names one of the two builds; anything else is the colour one.
  const VariantProfile* named = profileNamed(buildName);
  const VariantProfile& profile = named ? *named : colourProfile;
  run().profile = &profile;
  WebFileSystem stored{browserFolder()};
  NamedFiles files{stored};
  for (;;) {
    host().startRun();
    Console console(profile.graphicsMode, host(), files);
    DrawingState state;
    run().state = &state;
    runProgram(console, profile, state);
    run().state = nullptr;
  }
}

}  // namespace zorv::web

// Called by the page's script, also while the run waits. A text given back stays valid until the
// next call of the same function.
extern "C" {

// modifiers: bit 0 Shift, 1 Ctrl, 2 Alt, 3 AltGraph. Returns what the key became, as the page's
// script reads it: 0 a character, 1 a scan code, 2 a break request (the program's), 3 full screen
// (the page's), 4 nothing, which the page lets the browser act on.
EMSCRIPTEN_KEEPALIVE int zorv_key_down(const char* physical, const char* typed, int modifiers, int repeat) {
  const zorv::KeyModifiers keys{(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0, (modifiers & 8) != 0};
  using Kind = zorv::KeyPress::Kind;
  switch (zorv::web::host().keyDown(physical, typed, keys, repeat != 0)) {
    case Kind::character: return 0;
    case Kind::scanCode: return 1;
    case Kind::breakRequest: return 2;
    case Kind::toggleFullScreen: return 3;
    default: return 4;
  }
}

EMSCRIPTEN_KEEPALIVE void zorv_new_run() { zorv::web::host().requestNewRun(); }

EMSCRIPTEN_KEEPALIVE int zorv_keys_waiting() { return static_cast<int>(zorv::web::host().keysWaiting()); }

// Whether a file may come into the folder under a name from outside (an import, a drop, a link):
// the name's UTF-8, all size bytes of it, NULs included. 0 it may; else why not: 1 a control
// character, 2 a path separator, 3 a drive, 4 a device name, 5 not an 8.3 name, 6 a character the
// program's code page lacks.
EMSCRIPTEN_KEEPALIVE int zorv_name_refusal(const char* bytes, int size) {
  std::string name;
  if (size < 0 || !zorv::web::programNameOf(std::string(bytes, static_cast<std::size_t>(size)), name)) return 6;
  return static_cast<int>(zorv::folderNameRefusal(name));
}

// The name itself, or a free one for it when one of the folder's names (taken: the stored names,
// one a line) is the same in any case; empty for none. Names are the stored ones (UTF-8).
EMSCRIPTEN_KEEPALIVE const char* zorv_free_name(const char* name, const char* taken) {
  static std::string free;
  free.clear();
  std::string programName;
  if (!zorv::web::programNameOf(name, programName)) return free.c_str();
  std::vector<std::string> names;
  std::string_view rest(taken);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string other;
    if (zorv::web::programNameOf(std::string(rest.substr(0, end)), other)) names.push_back(other);
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  const std::string found = zorv::web::freeFolderName(programName, names);
  if (!found.empty()) free = zorv::web::storedName(found);
  return free.c_str();
}

// Why the program would not read these bytes as a shape file, as zorv-shape says it; empty when
// it reads them.
EMSCRIPTEN_KEEPALIVE const char* zorv_shape_problem(const std::uint8_t* bytes, int size, const char* name) {
  static std::string problem;
  problem.clear();
  const std::vector<std::uint8_t> file(bytes, bytes + size);
  auto state = std::make_unique<zorv::DrawingState>();
  zorv::initDrawingState(*state);
  try {
    zorv::shape::readShapeBytes(file, name, *zorv::web::run().profile, *state);
  } catch (const zorv::shape::ToolError& error) { problem = error.message; } catch (const zorv::FatalError& error) {
    problem = std::string(name) + ": not a shape file that reads: the reader stops with \"" +
              std::string(zorv::errorMessage(error.code)) + "\"";
  }
  return problem.c_str();
}

// The build's keys as a JSON array, from the program's key tables.
// Asked for before the run starts, so the build is named (the colour one for a name not known).
EMSCRIPTEN_KEEPALIVE const char* zorv_key_reference(const char* buildName) {
  static std::string json;
  const zorv::VariantProfile* named = zorv::profileNamed(buildName);
  json = zorv::web::keyReferenceJson(named ? *named : zorv::colourProfile);
  return json.c_str();
}

// 0 when both names are known (colour, green, amber, white; sharp, nearest, integer).
EMSCRIPTEN_KEEPALIVE int zorv_set_view(const char* monitor, const char* scaling, int outputWidth, int outputHeight) {
  const auto look = zorv::image::monitorLookNamed(monitor);
  const auto mode = zorv::image::scalingModeNamed(scaling);
  if (!look || !mode) return 1;
  zorv::web::host().setView(*look, *mode, outputWidth, outputHeight);
  return 0;
}

namespace {
std::vector<std::uint8_t> handedOut;  // what the last of the calls below gave
zorv::image::PngRows shot;
}  // namespace

// The screen shown now as F12 saves it, as the PNG file's rows before their compression,
// zorv_screenshot_size() bytes; null before the first frame. The page deflates them and hands
// them to zorv_screenshot_png.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zorv_screenshot() {
  shot = zorv::web::host().screenshot();
  return shot.rows.empty() ? nullptr : shot.rows.data();
}
EMSCRIPTEN_KEEPALIVE int zorv_screenshot_size() { return static_cast<int>(shot.rows.size()); }
// The PNG file of the last screenshot around its rows' zlib stream, zorv_screenshot_png_size() bytes.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zorv_screenshot_png(const std::uint8_t* compressed, int size) {
  handedOut = zorv::image::pngFile(shot, std::span(compressed, static_cast<std::size_t>(size)));
  return handedOut.data();
}
EMSCRIPTEN_KEEPALIVE int zorv_screenshot_png_size() { return static_cast<int>(handedOut.size()); }

// The figure of the run as W writes it, zorv_figure_size() bytes; null while the figure is empty.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zorv_figure() {
  handedOut.clear();
  const zorv::DrawingState* state = zorv::web::run().state;
  if (!state || state->nextSlot.value() <= 1.0) return nullptr;
  zorv::MemoryOutputFile file;
  try {
    zorv::ShapeFileWriter writer(file);
    zorv::writeShapeFile(writer, *state, *zorv::web::run().profile);
    writer.complete();
  } catch (const zorv::FatalError&) { return nullptr; }
  handedOut = std::move(file.bytes);
  return handedOut.data();
}
EMSCRIPTEN_KEEPALIVE int zorv_figure_size() { return static_cast<int>(handedOut.size()); }

// The name the run last read or wrote a figure under; empty for none.
// (As it is stored: UTF-8.)
EMSCRIPTEN_KEEPALIVE const char* zorv_figure_name() {
  static std::string name;
  name = zorv::web::storedName(zorv::web::run().lastName);
  return name.c_str();
}
}
