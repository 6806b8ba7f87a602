#pragma once
// Wavefront OBJ text as far as a wireframe needs it: vertices, and the line, face and point
// elements with the material in force. Everything else a modelling program writes (texture
// coordinates, normals, groups, smoothing) is passed over.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::shape {

struct ObjVertex {
  double x = 0, y = 0, z = 0;
  int line = 0;  // where it was defined, 1-based
};

struct ObjElement {
  enum class Kind { line, face, point };
  Kind kind = Kind::line;
  std::vector<std::size_t> vertices;  // 0-based indices into ObjModel::vertices
  std::string material;               // the usemtl in force; empty before the first one
  int line = 0;
};

// What a file written by zorv-shape adds in comments, so that the way back is exact.
struct ObjSpareSlot {
  double code = 0, x = 0, y = 0, z = 0;  // in the shape file's own axes
  int line = 0;
};

struct ObjModel {
  std::vector<ObjVertex> vertices;
  std::vector<ObjElement> elements;
  std::optional<ObjSpareSlot> spare;
  // A vertex that stands for the screen centre, where a first line without a point begins.
  std::optional<std::size_t> centreVertex;
};

class ObjError : public std::runtime_error {
public:
  ObjError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

private:
  int line_;
};

// Throws ObjError for the first malformed line: a statement with missing or unreadable numbers,
// a reference to a vertex not defined before it, an unknown statement, a number beyond the
// range of a double. Lines ending in a backslash continue on the next one.
ObjModel parseObj(std::string_view text);

}  // namespace zorv::shape
