#pragma once
// A wireframe model as a figure: the lines of l elements and the edges of faces become entries
// in the order the editor records them.

#include <optional>

#include "host/shape/obj_reader.h"
#include "host/shape/shape_bytes.h"

namespace zorv::shape {

// Each edge in turn: a point (code 0) at its start where it does not continue from the end of
// the entry before, then a line to its end, its stroke code from the material ("stroke2" gives
// 2; any other material, or none, 1). Face edges are taken once each, the first time they
// appear. fit scales the model to a cube of that many units about the origin. The model's y and
// z are negated into the figure's axes (y down, z away from the viewer).
// Throws ObjError naming the line: more than 499 entries, a value outside the single range.
Figure figureFromObj(const ObjModel& model, std::optional<double> fit);

// The material of a stroke code, and the code of a material (none: not one of ours).
std::string strokeMaterial(Single code);
std::optional<Single> materialStroke(std::string_view material);

}  // namespace zorv::shape
