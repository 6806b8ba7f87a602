// Turns a key script of zorv-replay into the key bytes of the fuzz targets (key_bytes.h), so that
// the end-to-end cases seed the runs: key_seed FIRST-BYTE < script.keys > seed. The first byte is
// the whole run's set-up, or line input's starting place.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "host/script/key_script.h"

namespace {

void putKey(std::string& out, const zorv::KeyPress& key) {
  using Kind = zorv::KeyPress::Kind;
  if (key.kind == Kind::breakRequest) {
    out += '\xFD';
  } else if (key.kind == Kind::scanCode) {
    out += '\0';
    out += static_cast<char>(key.code);
  } else {
    if (key.code >= 0xFB) out += '\xFB';
    out += static_cast<char>(key.code);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: key_seed FIRST-BYTE < script.keys > seed\n");
    return 2;
  }
  const int setup = std::atoi(argv[1]);
  const std::string text(std::istreambuf_iterator<char>(std::cin), {});
  zorv::script::KeyScript script;
  try {
    script = zorv::script::parseKeyScript(text);
  } catch (const zorv::script::KeyScriptError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::string out;
  out += static_cast<char>(setup);
  for (const auto& item : script.items) {
    if (item.keys.empty()) {
      // The targets wait at most 16 polls an item; a long wait shows nothing more.
      for (int left = std::min(item.idlePolls, 64); left > 0; left -= 16) {
        out += '\xFE';
        out += static_cast<char>(std::min(left, 16) - 1);
      }
    } else if (item.keys.size() == 1) {
      putKey(out, item.keys[0]);
    } else {
      for (std::size_t first = 0; first < item.keys.size(); first += 256) {
        const std::size_t n = std::min<std::size_t>(256, item.keys.size() - first);
        out += '\xFC';
        out += static_cast<char>(n - 1);
        for (std::size_t k = first; k < first + n; ++k) putKey(out, item.keys[k]);
      }
    }
  }
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
  return 0;
}
