#include "editor/rescue.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "console/errors.h"
#include "console/letter_case.h"
#include "shapefile/shape_file.h"

namespace zorv {

namespace {

std::string rescueName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "RESCUE%02d.SHP", number);
  return name;
}

}  // namespace

std::string rescueFigure(Console& console, const VariantProfile& profile, const DrawingState& state) {
  if (!(state.nextSlot > Single(1))) return {};
  // A name in use in any way, or taken by another run a moment before, sends the figure on to
  // the next one; any other failure ends the attempt, and the line reports it, never a second
  // stop.
  try {
    const std::vector<std::string> existing = console.files.listFiles();
    for (int number = 0; number <= 99; ++number) {
      const std::string name = rescueName(number);
      const bool listed = std::any_of(existing.begin(), existing.end(),
                                      [&](const std::string& e) { return sameIgnoringCase(e, name); });
      if (listed) continue;
      try {
        saveFigure(console.files, name, ExistingFile::keep, state, profile);
      } catch (const NameTaken&) { continue; }
      return "Figure saved in " + name;
    }
  } catch (const FatalError&) {}
  return "Figure not saved";
}

}  // namespace zorv
