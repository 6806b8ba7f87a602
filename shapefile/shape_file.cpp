/*
 * Turns the point list into shape-file text and back. Going out, writeShapeFile formats each
 * number through write and put into the block buffer, and saveFigure adds the steps around it:
 * create, complete, commit. Coming in, readShapeFile takes its fields from a CharacterSource, for
 * which ShapeFileSource supplies the bytes. The profile's factors scale coordinates in either
 * direction, while codes pass unscaled.
 */
#include "shapefile/shape_file.h"

#include <cmath>
#include <string>

#include "console/number_text.h"
#include "model/point_list.h"

namespace zorv {

void ShapeFileWriter::put(std::uint8_t byte) {
  block_[used_++] = byte;
  // Flushing as soon as the block is full keeps used_ below 128 between calls, so the next store,
  // here or in complete, stays in range.
  if (used_ == block_.size()) {
    file_.write(block_);
    used_ = 0;
  }
}

void ShapeFileWriter::write(std::string_view text) {
  for (char c : text) put(static_cast<std::uint8_t>(c));
}

void ShapeFileWriter::complete() {
  if (completed_) return;
  completed_ = true;
  // After exactly 128 bytes of text this byte opens a second block at index 0, and the 127 bytes
  // behind it repeat the first block's.
  block_[used_++] = endOfFileByte;
  // The rest of the block still holds the previous block's bytes (zeros in the first block).
  file_.write(block_);
  used_ = 0;
}

int ShapeFileSource::next() {
  if (givenBack_) {
    givenBack_ = false;
    return last_;
  }
  if (ended_) return last_ = end;
  int byte = file_.readByte();
  if (byte < 0 || byte == endOfFileByte) {
    // Kept for good: bytes behind a byte 26 are not read.
    ended_ = true;
    byte = end;
  }
  return last_ = byte;
}

void ShapeFileSource::giveBack() { givenBack_ = true; }

namespace {

// The blank ends the field for the reader, which also takes a CR LF that follows it.
void writeNumber(ShapeFileWriter& writer, Single v) {
  writer.write(plainNumberText(v));
  writer.write(" ");
}

// The slots a count stands for: its integer part, held to the point list.
int recordCount(Single count) {
  // Compared as a double before the cast, so a count such as 1e30 cannot overflow int; 3.9 gives
  // 3.
  const double whole = std::trunc(count.value());
  if (whole < 1.0) return 0;
  if (whole > highestSlot) return highestSlot;
  return static_cast<int>(whole);
}

}  // namespace

void writeShapeFile(ShapeFileWriter& writer, const DrawingState& state, const VariantProfile& profile) {
  const Single count = state.nextSlot;
  writeNumber(writer, count);
  writer.write("\r\n");
  const int slots = slotsUpTo(count);
  for (int s = 1; s <= slots; ++s) {
    const PointSlot& slot = state.points[static_cast<std::size_t>(s)];
    writeNumber(writer, slot.code);
    writeNumber(writer, slot.x * profile.fileWriteFactor);
    writeNumber(writer, slot.y * profile.fileWriteFactor);
    writeNumber(writer, slot.z * profile.fileWriteFactor);
    writer.write("\r\n");
  }
}

void saveFigure(FileSystem& files, const std::string& name, ExistingFile existing, const DrawingState& state,
                const VariantProfile& profile) {
  const std::unique_ptr<OutputFile> file = files.createOutput(name, existing);
  ShapeFileWriter writer(*file);
  writeShapeFile(writer, state, profile);
  // Must come before commit: the last bytes are still in the writer's block until then.
  writer.complete();
  file->commit();
}

void readShapeFile(CharacterSource& source, DrawingState& state, const VariantProfile& profile) {
  const int count = recordCount(parseNumberField(source));
  state.nextSlot = Single(count < 1 ? 1 : count);
  const bool throughCursor = profile.readsRecordsThroughCursor;
  for (int s = 1; s <= count; ++s) {
    PointSlot& slot = state.points[static_cast<std::size_t>(s)];
    if (throughCursor) {
      // The slot changes only after all four fields are read, and the cursor keeps the last
      // record's unscaled coordinates.
      const Single code = parseNumberField(source);
      state.cursorX = parseNumberField(source);
      state.cursorY = parseNumberField(source);
      state.cursorZ = parseNumberField(source);
      slot.code = code;
      slot.x = state.cursorX * profile.fileReadFactor;
      slot.y = state.cursorY * profile.fileReadFactor;
      slot.z = state.cursorZ * profile.fileReadFactor;
    } else {
      slot.code = parseNumberField(source);
      slot.x = parseNumberField(source) * profile.fileReadFactor;
      slot.y = parseNumberField(source) * profile.fileReadFactor;
      slot.z = parseNumberField(source) * profile.fileReadFactor;
    }
  }
}

}  // namespace zorv
