#pragma once
// A shape file shown as ZORV or ZORVH shows it after the keys that read it and set the view.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "model/drawing_state.h"
#include "model/rotation_plane.h"
#include "model/variant_profile.h"

namespace zorv::shape {

struct ViewOptions {
  const VariantProfile* profile = &colourProfile;
  std::string turnKeys;  // "XXYZ": the rotation keys in order
  int distance = 5000;   // 1000 to 10000 in steps of 1000
  int colourSet = 1;     // colour build only
};

struct ShownFigure {
  std::unique_ptr<DrawingState> state;
  // As the program shows it when it next polls for a key: the cursor pixel and the status row on.
  std::unique_ptr<ScreenState> screen;
  // As the last redraw leaves it, before the edit loop shows the cursor and the status row.
  std::unique_ptr<ScreenState> drawing;
};

// The program's own steps for the keys " " (leave the help screen), Enter or Backspace until
// the distance is reached, "C" for colour set 0, "R" "Y" and the file's name with Enter, then the
// turn keys; one edit-loop pass between keys, as at the keyboard. A stop of the program on the
// way (an "Overflow" or "Division by zero" in the reader, a turn or a redraw) is a ToolError
// with exit code 1 that says where.
ShownFigure showFigure(const std::vector<std::uint8_t>& shapeFile, const std::string& name, const ViewOptions& view);

// The rotation plane of a turn key "X", "Y" or "Z" (either case), as the key table has it.
std::optional<RotationPlane> turnPlane(char key);

}  // namespace zorv::shape
