/*
 * Finds a name that no file in a given list has, by putting a rising number at the end of the part
 * before the first dot.
 */
#include "host/web/page_names.h"

#include <string>

#include "console/letter_case.h"
#include "host/files/folder_name.h"

namespace zorv::web {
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
    // The number takes its room from the base: 12 leaves 6 characters, so DRAWINGS.EXT gives
    // DRAWIN12.EXT. The loop's bound of 7 digits keeps this subtraction above zero.
    std::string candidate(base.substr(0, 8 - number.size()));
    candidate += number;
    candidate += extension;
    if (!isTaken(candidate) && folderNameRefusal(candidate) == NameRefusal::none) return candidate;
  }
  return {};
}

}  // namespace zorv::web
