#include "host/web/page_names.h"

#include <array>

#include "console/errors.h"
#include "console/file_name.h"
#include "console/letter_case.h"
#include "host/files/posix_file_system.h"

namespace zorv::web {
namespace {

// The DOS device names: a file of such a name is the device, whatever its extension.
constexpr std::array<std::string_view, 23> deviceNames{
    "CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3",   "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

bool isDevice(std::string_view name) {
  const std::string_view base = name.substr(0, name.find('.'));
  for (std::string_view device : deviceNames)
    if (sameIgnoringCase(base, device)) return true;
  return false;
}

// What the file name rule makes of the name; empty where it stops the run.
std::string ruleName(std::string_view name) {
  try {
    return hostFileName(name);
  } catch (const FatalError&) { return {}; }
}

}  // namespace

std::string folderNameProblem(std::string_view name) {
  if (name.empty()) return "it has no name";
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) return "its name holds a control character";
    if (c == '/' || c == '\\') return "its name holds a path separator";
    if (c == ':') return "its name names a drive";
    if (byte >= 128) return "its name holds a character the program cannot type (plain ASCII only)";
  }
  if (isDevice(name)) return "its name is a device's";
  const std::string whole(name);
  if (!fitsShortName(whole) || ruleName(name) != whole) return "the program reads 8.3 names only (such as CUBE.SHP)";
  return {};
}

std::string freeFolderName(std::string_view name, const std::vector<std::string>& taken) {
  auto isTaken = [&](std::string_view candidate) {
    for (const std::string& other : taken)
      if (sameIgnoringCase(candidate, other)) return true;
    return false;
  };
  if (!isTaken(name)) return std::string(name);
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  for (int n = 1; n < 10000000; ++n) {
    const std::string number = std::to_string(n);
    std::string candidate(base.substr(0, 8 - number.size()));
    candidate += number;
    candidate += extension;
    if (!isTaken(candidate) && folderNameProblem(candidate).empty()) return candidate;
  }
  return {};
}

}  // namespace zorv::web
