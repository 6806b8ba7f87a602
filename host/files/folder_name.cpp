/*
 * Tests a name from the broadest refusal to the narrowest and reports the first that applies, so
 * "a/b:c" gives separator, not drive.
 */
#include "host/files/folder_name.h"

#include <string>

#include "console/letter_case.h"
#include "host/files/posix_file_system.h"

namespace zorv {
namespace {

bool isDeviceName(std::string_view base) {
  std::string upper;
  for (const char c : base) upper.push_back(upperCase(c));
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$"})
    if (upper == device) return true;
  // COM0 and COM10 are not device names here.
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

}  // namespace

NameRefusal folderNameRefusal(std::string_view name) {
  for (const char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) return NameRefusal::control;
  }
  if (name.find_first_of("/\\") != std::string_view::npos) return NameRefusal::separator;
  if (name.find(':') != std::string_view::npos) return NameRefusal::drive;
  // The base ends at the first point, so "con.tar.gz" is tested as "con"; without a point the
  // whole name is.
  if (isDeviceName(name.substr(0, name.find('.')))) return NameRefusal::device;
  if (!fitsShortName(std::string(name))) return NameRefusal::notShort;
  return NameRefusal::none;
}

}  // namespace zorv
