#pragma once
// The shape-file format: a count line, one record line per slot 1 to nextSlot, byte 26, and
// filler up to a whole number of 128-byte blocks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/file_system.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"
#include "shapefile/number_field.h"

namespace zorv {

inline constexpr std::size_t fileBlockSize = 128;
inline constexpr std::uint8_t endOfFileByte = 26;

// Hands text to an output file in whole 128-byte blocks. The block buffer is cleared only here,
// at the start: a later block that is not filled keeps the bytes of the one before it.
class ShapeFileWriter {
public:
  explicit ShapeFileWriter(OutputFile& file) : file_(file) {}
  void write(std::string_view text);
  // The end-of-file byte, then the last block, filled or not.
  void complete();

private:
  void put(std::uint8_t byte);

  OutputFile& file_;
  std::array<std::uint8_t, fileBlockSize> block_{};
  std::size_t used_ = 0;
  bool completed_ = false;
};

// The bytes of an input file up to its physical end or its first byte 26.
class ShapeFileSource : public CharacterSource {
public:
  explicit ShapeFileSource(InputFile& file) : file_(file) {}
  int next() override;
  void giveBack() override;

private:
  InputFile& file_;
  int last_ = end;
  bool ended_ = false;
  bool givenBack_ = false;
};

// The count line and the record lines; changes nothing in the state.
void writeShapeFile(ShapeFileWriter& writer, const DrawingState& state, const VariantProfile& profile);

// The figure as a shape file under name, complete or not at all: the old file of that name stays
// until the new one is committed, and a failure on the way removes only the new one.
void saveFigure(FileSystem& files, const std::string& name, ExistingFile existing, const DrawingState& state,
                const VariantProfile& profile);

// The count and that many records into nextSlot and the point list. The count becomes its
// integer part held to 1..500 (below 1: no record, nextSlot 1). The high-resolution build reads
// a record's coordinates through the cursor fields.
void readShapeFile(CharacterSource& source, DrawingState& state, const VariantProfile& profile);

}  // namespace zorv
