#pragma once
// A figure as a Wavefront OBJ wireframe with its material library.

#include <cstddef>
#include <string>
#include <vector>

#include "host/image/monitor_look.h"
#include "host/shape/shape_bytes.h"
#include "model/variant_profile.h"

namespace zorv::shape {

struct ObjFiles {
  std::string obj;
  std::string mtl;
};

struct ObjLook {
  const VariantProfile* profile = &colourProfile;  // whose line colours the materials get
  int colourSet = 1;
  image::MonitorLook monitor = image::MonitorLook::colour;
};

// The shade of a stroke code's lines in the look's build, colour set and monitor.
std::uint32_t strokeShade(Single code, const ObjLook& look);

// The object's name for a source file: its name without the extension, blanks and control
// characters as "_".
std::string objectName(const std::string& sourceName);

// Whether entry i is drawn as a point of its own: an entry without a stroke code that no line
// continues from (each entry with one is a line from the entry before, the first from the centre).
bool isLonePoint(const std::vector<PointSlot>& entries, std::size_t i);

// As every reader takes it: an object named after the figure; one vertex per entry, in slot
// order; each line its own two-vertex l element, the lines of each stroke code together under
// its material (stroke1 to stroke3, "illum 1"); the lone points p elements of an object of their
// own after the lines, so that no reader takes the lines for points. What OBJ cannot say (the
// number of entries, the spare slot, a first line that starts at the screen centre) goes into
// "#zorv" comments, so that figureFromObj gives back the same entries. mtlName is the name the
// obj refers to, which OBJ has no way to quote: it must hold no control character. sourceName
// goes into comments, with any control character shown as "?".
ObjFiles figureToObj(const Figure& figure, const std::string& sourceName, const std::string& mtlName,
                     const ObjLook& look);

}  // namespace zorv::shape
