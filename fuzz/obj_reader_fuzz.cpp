// The OBJ reader of zorv-shape over arbitrary text: one error with its line, or a model whose
// figure fits the point list, writes as a shape file that reads back, and comes back unchanged
// through OBJ.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "host/shape/from_obj.h"
#include "host/shape/obj_reader.h"
#include "host/shape/obj_writer.h"
#include "host/shape/shape_bytes.h"
#include "host/shape/tool_error.h"

namespace {

using namespace zorv::shape;

bool inRange(zorv::Single v) { return std::isfinite(v.value()) && std::fabs(v.value()) <= zorv::Single::largest; }

void check(const ObjModel& model, std::optional<double> fit, int lines) {
  Figure figure;
  try {
    figure = figureFromObj(model, fit);
  } catch (const ObjError& e) {
    ZORV_FUZZ_CHECK(e.line() >= 1 && e.line() <= lines);
    return;
  }
  ZORV_FUZZ_CHECK(figure.entries.size() <= maxEntries);
  for (const zorv::PointSlot& s : figure.entries)
    ZORV_FUZZ_CHECK(inRange(s.code) && inRange(s.x) && inRange(s.y) && inRange(s.z));

  const std::vector<std::uint8_t> file = shapeFileBytes(figure);
  ZORV_FUZZ_CHECK(!file.empty() && file.size() % 128 == 0);
  Figure read;
  try {
    read = readFigure(file, "FIG.SHP");
  } catch (const ToolError&) { ZORV_FUZZ_BROKEN("a file from-obj writes must read"); }
  ZORV_FUZZ_CHECK(read.entries.size() == figure.entries.size());

  // The way there and back again gives the same bytes.
  const ObjFiles obj = figureToObj(withFileDigits(read, file), "FIG.SHP", "FIG.mtl", ObjLook{});
  ObjModel again;
  try {
    again = parseObj(obj.obj);
  } catch (const ObjError&) { ZORV_FUZZ_BROKEN("an OBJ zorv-shape writes must read"); }
  ZORV_FUZZ_CHECK(shapeFileBytes(figureFromObj(again, std::nullopt)) == file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  ObjModel model;
  try {
    model = parseObj(text);
  } catch (const ObjError& e) {
    ZORV_FUZZ_CHECK(e.line() >= 1 && e.line() <= lines);
    ZORV_FUZZ_CHECK(*e.what() != '\0');
    return 0;
  }
  for (const zorv::shape::ObjElement& e : model.elements)
    for (std::size_t v : e.vertices) ZORV_FUZZ_CHECK(v < model.vertices.size());
  check(model, std::nullopt, lines);
  check(model, 100.0, lines);
  return 0;
}
