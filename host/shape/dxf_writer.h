#pragma once
// A figure as an ASCII DXF drawing (AutoCAD R12): a 3-D LINE per line and a POINT per point that
// starts no line, in the axes of the OBJ (y up, z toward the viewer), a layer per stroke code
// (STROKE1 to STROKE3) in the colour index nearest the build's line colour and POINT for the
// points, without units (the shape file's are none of the world's).

#include <cstdint>
#include <string>

#include "host/shape/obj_writer.h"
#include "host/shape/shape_bytes.h"

namespace zorv::shape {

std::string figureToDxf(const Figure& figure, const std::string& sourceName, const ObjLook& look);

// The drawing colour index (1 to 255) whose colour lies nearest the shade.
int nearestColourIndex(std::uint32_t rgb);

}  // namespace zorv::shape
