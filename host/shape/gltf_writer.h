#pragma once
// A figure as a glTF 2.0 model: the lines as LINES primitives, one per stroke code with an unlit
// material in the build's line colour (KHR_materials_unlit), the points that start no line as one
// POINTS primitive, in the axes of the OBJ (y up, z toward the viewer).

#include <cstdint>
#include <string>
#include <vector>

#include "host/shape/obj_writer.h"
#include "host/shape/shape_bytes.h"

namespace zorv::shape {

// The .gltf text with its buffer inside as a data URI, or with binary the .glb file. name: the
// figure's, for the node and the mesh.
std::vector<std::uint8_t> figureToGltf(const Figure& figure, const std::string& name, const ObjLook& look, bool binary);

}  // namespace zorv::shape
