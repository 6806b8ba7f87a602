#include "host/web/web_main.h"

#include <emscripten.h>

#include <cstddef>
#include <string>

#include "console/console.h"
#include "editor/program.h"
#include "host/files/folder_name.h"
#include "host/web/web_file_system.h"
#include "host/web/web_host.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv::web {
namespace {

WebHost& host() {
  static WebHost theHost;
  return theHost;
}

}  // namespace

void runInPage(std::string_view buildName) {
  // The page names one of the two builds; anything else is the colour one.
  const VariantProfile* named = profileNamed(buildName);
  const VariantProfile& profile = named ? *named : colourProfile;
  WebFileSystem files{browserFolder()};
  for (;;) {
    host().startRun();
    Console console(profile.graphicsMode, host(), files);
    DrawingState state;
    runProgram(console, profile, state);
  }
}

}  // namespace zorv::web

// Called by the page's script, also while the run waits.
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
}
