// The OBJ reader of zorv-shape over arbitrary text: one error with its line, a refusal of a model
// that makes no figure, or a figure that fits the point list, writes as a shape file that reads
// back, and comes back unchanged through OBJ. Inputs may be large (scripts/fuzz.sh lets them
// grow to 1 MiB), so that the point list's limit and the reader's buffer are both passed.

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

void check(std::string_view text, const FromObjOptions& options, int lines) {
  Figure figure;
  try {
    figure = figureFromObjText(text, options);
  } catch (const ObjError& e) {
    ZORV_FUZZ_CHECK(e.line() >= 1 && e.line() <= lines);
    ZORV_FUZZ_CHECK(*e.what() != '\0');
    return;
  } catch (const ModelRefused& refused) {
    ZORV_FUZZ_CHECK(!refused.message.empty());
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
  Figure again;
  try {
    again = figureFromObjText(obj.obj);
  } catch (const ObjError&) { ZORV_FUZZ_BROKEN("an OBJ zorv-shape writes must read"); } catch (const ModelRefused&) {
    ZORV_FUZZ_BROKEN("an OBJ zorv-shape writes must make its figure");
  }
  ZORV_FUZZ_CHECK(shapeFileBytes(again) == file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  check(text, {}, lines);
  check(text, {100.0, std::nullopt}, lines);
  check(text, {std::nullopt, 0.5}, lines);
  return 0;
}
