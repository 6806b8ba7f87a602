#pragma once
// A wireframe model as a figure.
//
// A file that figureToObj wrote, unchanged (its "#zorv entries" comment and the elements just as
// written), comes back entry for entry. Any other model is taken without waste:
// - vertices at the same position are one (exactly equal coordinates, or with a tolerance
//   within that distance of the first one met);
// - each distinct edge, whatever its direction and whether an l element or a face gave it, is
//   one line; an edge whose ends are one vertex is a point;
// - the edges are chained into strokes, each a point and then its lines: a chain grows from its
//   first edge (in the file's order) at its end, then at its start, each time by the first edge
//   left at that vertex in either direction, so that a closed loop of n edges takes n + 1
//   entries;
// - a p element's vertex is a point of its own after the strokes, unless a line ends there;
// - a line's stroke code is that of the material, else of the group, else of the object in
//   force: a name stroke1, stroke2 or stroke3, in any case, with or without a suffix after a
//   dot ("stroke2.001" is 2); with none of them 1.
// The model's y and z are negated into the figure's axes (y down, z away from the viewer).

#include <optional>
#include <string>

#include "host/shape/obj_reader.h"
#include "host/shape/shape_bytes.h"

namespace zorv::shape {

struct FromObjOptions {
  // Scale the model to a cube of that many units about the origin.
  std::optional<double> fit;
  // Vertices within this distance of one another are one; also on a file figureToObj wrote,
  // which is then taken as any other model.
  std::optional<double> weld;
};

// A model that reads but makes no figure: nothing to draw in it, or more entries than the point
// list holds. One line, without the file's name.
struct ModelRefused {
  std::string message;
};

// Throws ObjError for a malformed line, ModelRefused for a model that makes no figure. Memory
// stays bounded whatever the model: past the point where the figure cannot fit, the entries are
// only counted, and the count stops (and says "at least") at 262,144 positions or edges.
Figure figureFromObj(ObjSource& source, const FromObjOptions& options);
Figure figureFromObjText(std::string_view text, const FromObjOptions& options = {});

// The material of a stroke code, and the code of a material figureToObj named (none: not one of
// its names).
std::string strokeMaterial(Single code);
std::optional<Single> materialStroke(std::string_view material);
// The stroke code a model's name gives: "stroke1" to "stroke3" in any case, with any suffix
// after a dot; none for any other name.
std::optional<int> namedStroke(std::string_view name);

}  // namespace zorv::shape
