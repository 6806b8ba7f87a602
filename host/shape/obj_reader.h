#pragma once
// Wavefront OBJ text as far as a wireframe needs it, read as a stream: vertices, the line, face
// and point elements with the material, group and object in force, and the comments zorv-shape
// writes. Everything else a modelling program writes (texture coordinates, normals, smoothing)
// is passed over. Memory stays bounded whatever the input: a statement is never held whole, and
// a vertex is kept as the place it stands in the source, read again when an element uses it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::shape {

// Where the text comes from: read at any offset, so that a vertex can be read again.
class ObjSource {
public:
  virtual ~ObjSource() = default;
  // Up to size bytes from offset into buffer; fewer only at the end. Throws to give up.
  virtual std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
};

class TextObjSource : public ObjSource {
public:
  explicit TextObjSource(std::string_view text) : text_(text) {}
  std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override;

private:
  std::string_view text_;
};

enum class ObjElementKind { line, face, point };

// The names in force for an element: usemtl, the first name of g, the name of o.
struct ObjNames {
  std::string material;
  std::string group;
  std::string object;
};

// What a file written by zorv-shape adds in comments, so that the way back is exact.
struct ObjSpareSlot {
  double code = 0, x = 0, y = 0, z = 0;  // in the shape file's own axes
};

// What the reader hands on, statement by statement, in the file's order.
class ObjStatements {
public:
  virtual ~ObjStatements() = default;
  // index: 0-based. Every coordinate lies within the single range.
  virtual void vertex(std::size_t /*index*/, const std::array<double, 3>& /*position*/, int /*line*/) {}
  // An element, then each of its vertex references (0-based, defined before it), then its end.
  virtual void beginElement(ObjElementKind /*kind*/, const ObjNames& /*names*/, int /*line*/) {}
  virtual void reference(std::size_t /*vertex*/) {}
  virtual void endElement() {}
  // A statement of free-form geometry (curv, curv2, surf), which a wireframe does not draw.
  virtual void freeForm(std::string_view /*keyword*/) {}
  // "#zorv entries N", "#zorv centre N" (N as written), "#zorv spare CODE X Y Z".
  virtual void entriesMarker(std::string_view /*count*/) {}
  virtual void centreMarker(std::size_t /*vertex*/) {}
  virtual void spareMarker(const ObjSpareSlot& /*spare*/) {}
};

class ObjError : public std::runtime_error {
public:
  ObjError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

private:
  int line_;
};

class ObjReader {
public:
  explicit ObjReader(ObjSource& source) : source_(source) {}

  // The whole text. Throws ObjError for the first malformed statement: one with missing or
  // unreadable numbers, a value outside the single range (named as written), a reference to a
  // vertex not defined before it, an unknown statement, a word of more than 4096 characters.
  // Lines ending in a backslash continue on the next one. stop, asked after each statement
  // (none: never), ends the reading early when it says so.
  void read(ObjStatements& to, const std::function<bool()>& stop = {});

  std::size_t vertexCount() const { return vertices_.size(); }
  // The vertex's id as intern gives it for the vertex's coordinates, asked for once per vertex:
  // the coordinates are read again from the source the first time. Ids must be below 2^31.
  std::uint32_t vertexId(std::size_t vertex, const std::function<std::uint32_t(const std::array<double, 3>&)>& intern);

private:
  ObjSource& source_;
  // Per vertex: the offset of its statement, or once asked for, its id with the top bit set.
  std::vector<std::uint32_t> vertices_;
};

// The statements of text handed on to to (ObjReader over a TextObjSource).
void readObjText(std::string_view text, ObjStatements& to);

}  // namespace zorv::shape
