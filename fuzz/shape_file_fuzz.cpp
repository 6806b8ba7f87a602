// readShapeFile over arbitrary bytes in both builds: the point list is never left, nextSlot stays a
// whole number from 1 to 500, and what is read can be written and read back to the same count.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/errors.h"
#include "fuzz_check.h"
#include "host/files/memory_file_system.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"
#include "shapefile/shape_file.h"

namespace {

bool wholeSlotCount(zorv::Single nextSlot) {
  const double v = nextSlot.value();
  return v >= 1.0f && v <= static_cast<float>(zorv::highestSlot) && std::trunc(v) == v;
}

// Reads the file; false when the reader stopped the run (with one of its two messages).
bool readInto(const std::vector<std::uint8_t>& bytes, zorv::DrawingState& state, const zorv::VariantProfile& profile) {
  zorv::MemoryInputFile input(bytes);
  zorv::ShapeFileSource source(input);
  try {
    zorv::readShapeFile(source, state, profile);
    return true;
  } catch (const zorv::FatalError& e) {
    ZORV_FUZZ_CHECK(e.code == zorv::ErrorCode::inputPastEnd || e.code == zorv::ErrorCode::overflow);
    return false;
  }
}

void readWriteReadBack(const std::vector<std::uint8_t>& bytes, const zorv::VariantProfile& profile) {
  auto state = std::make_unique<zorv::DrawingState>();
  zorv::initDrawingState(*state);
  const bool complete = readInto(bytes, *state, profile);
  ZORV_FUZZ_CHECK(wholeSlotCount(state->nextSlot));
  if (!complete) return;

  zorv::MemoryOutputFile output;
  zorv::ShapeFileWriter writer(output);
  zorv::writeShapeFile(writer, *state, profile);
  writer.complete();
  ZORV_FUZZ_CHECK(!output.bytes.empty() && output.bytes.size() % zorv::fileBlockSize == 0);

  auto again = std::make_unique<zorv::DrawingState>();
  zorv::initDrawingState(*again);
  // The high-resolution build halves and doubles: a value at the very top of the range may
  // come back as "Overflow". A file it wrote never ends early.
  zorv::MemoryInputFile input(output.bytes);
  zorv::ShapeFileSource source(input);
  try {
    zorv::readShapeFile(source, *again, profile);
  } catch (const zorv::FatalError& e) {
    ZORV_FUZZ_CHECK(e.code == zorv::ErrorCode::overflow);
    return;
  }
  ZORV_FUZZ_CHECK(again->nextSlot == state->nextSlot);
  const auto count = static_cast<std::size_t>(state->nextSlot.value());
  for (std::size_t s = 1; s <= count; ++s) {
    // Stroke codes are written unscaled: 7 significant digits keep their sign and zero-ness.
    ZORV_FUZZ_CHECK(again->points[s].code.isZero() == state->points[s].code.isZero());
    ZORV_FUZZ_CHECK(again->points[s].code.isNegative() == state->points[s].code.isNegative());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  readWriteReadBack(bytes, zorv::colourProfile);
  readWriteReadBack(bytes, zorv::highResolutionProfile);
  return 0;
}
