#pragma once
// A figure as a Wavefront OBJ wireframe with its material library.

#include <string>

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

// One vertex per entry, in slot order; each run of lines one l element under the material of
// its stroke code; a point that starts no line a p element. What OBJ cannot say (the spare
// slot, a first line that starts at the screen centre) goes into "#zorv" comments, so that
// figureFromObj gives back the same entries. mtlName is the name the obj refers to, which OBJ
// has no way to quote: it must hold no control character. sourceName goes into comments, with
// any control character shown as "?".
ObjFiles figureToObj(const Figure& figure, const std::string& sourceName, const std::string& mtlName,
                     const ObjLook& look);

}  // namespace zorv::shape
