#pragma once
// Shape files held in memory: read as the program's reader reads them, written byte for byte as
// the W command writes them.

#include <cstdint>
#include <string>
#include <vector>

#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv::shape {

// A figure apart from the drawing state: slots 1 to nextSlot - 1, then the spare slot nextSlot.
struct Figure {
  std::vector<PointSlot> entries;
  PointSlot spare{};
};

// The slots the reader fills: at most 499 entries and the spare slot.
inline constexpr std::size_t maxEntries = highestSlot - 1;

// Reads the bytes into the state as the build's reader does. Bytes that no number text holds
// (anything but digits, blanks, tabs, line ends, NUL, ",", ".", "+", "-", "E" and "D"), where
// the reader takes them, mean the file is not a shape file: a ToolError naming the offset.
// A stop of the reader itself ("Input past end", "Overflow") is left to the caller: FatalError.
void readShapeBytes(const std::vector<std::uint8_t>& bytes, const std::string& name, const VariantProfile& profile,
                    DrawingState& state);

// Reads the file in the units it is written in (the colour build's), turning a stop of the
// reader into a ToolError: a file that does not read is not a usable shape file.
Figure readFigure(const std::vector<std::uint8_t>& bytes, const std::string& name);

Figure figureOf(const DrawingState& state);

// Seven digits do not always survive a read and a write: the reader may take a file's text as a
// value that the writer writes with other digits. This gives, for each value of the figure read
// from the file, the nearest single that the writer writes with the file's own digits (where the
// value itself is, or none is near, the value), so that writing the figure gives back the file.
Figure withFileDigits(const Figure& figure, const std::vector<std::uint8_t>& bytes);

// The count the file states, before the reader holds it to the point list.
Single statedCount(const std::vector<std::uint8_t>& bytes);

// The file the W command of the colour build writes for this figure.
std::vector<std::uint8_t> shapeFileBytes(const Figure& figure);

}  // namespace zorv::shape
