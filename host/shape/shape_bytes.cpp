#include "host/shape/shape_bytes.h"

#include <cmath>
#include <memory>
#include <string_view>

#include "console/errors.h"
#include "console/number_text.h"
#include "host/files/memory_file_system.h"
#include "host/shape/number_texts.h"
#include "host/shape/tool_error.h"
#include "shapefile/shape_file.h"

namespace zorv::shape {

namespace {

// Keeps the bytes the reader takes, one number field at a time.
class RecordingSource : public CharacterSource {
public:
  explicit RecordingSource(CharacterSource& inner) : inner_(inner) {}
  int next() override {
    const int c = inner_.next();
    if (c != end) taken_.push_back(static_cast<char>(c));
    last_ = c;
    return c;
  }
  void giveBack() override {
    inner_.giveBack();
    if (last_ != end && !taken_.empty()) taken_.pop_back();
  }
  // The field's own characters, without the blanks and separators around it.
  std::string takeField() {
    std::string field;
    for (char c : taken_)
      if (c != ' ' && c != '\r' && c != '\n' && c != ',' && c != '\t' && c != '\0') field.push_back(c);
    taken_.clear();
    return field;
  }

private:
  CharacterSource& inner_;
  std::string taken_;
  int last_ = end;
};

std::string writtenText(Single v) {
  std::string t = plainNumberText(v);
  if (!t.empty() && t.front() == ' ') t.erase(0, 1);
  return t;
}

Single withDigits(Single read, const std::string& text) {
  if (writtenText(read) == text) return read;
  // A text of the writer lies within half a unit of its seventh digit of the value it was
  // written from: a few units in the last place of a single.
  double up = read.value(), down = read.value();
  for (int step = 0; step < 32; ++step) {
    up = nextSingle(up, true);
    down = nextSingle(down, false);
    for (double candidate : {up, down}) {
      if (std::fabs(candidate) > Single::largest || (candidate != 0 && std::fabs(candidate) < Single::smallest))
        continue;
      const Single exact = Single::fromDouble(candidate);  // on the grid already: no rounding
      if (writtenText(exact) == text) return exact;
    }
  }
  return read;
}

}  // namespace

Figure withFileDigits(const Figure& figure, const std::vector<std::uint8_t>& bytes) {
  MemoryInputFile file(bytes);
  ShapeFileSource source(file);
  RecordingSource recording(source);
  // The fields in the reader's order: the count, then code, x, y and z of each slot.
  auto next = [&](Single read) {
    try {
      parseNumberField(recording);
    } catch (const FatalError&) { return read; }
    return withDigits(read, recording.takeField());
  };
  Figure out;
  next(Single());
  auto slot = [&](const PointSlot& s) {
    const Single code = next(s.code), x = next(s.x), y = next(s.y), z = next(s.z);
    return PointSlot{code, x, y, z};
  };
  for (const PointSlot& s : figure.entries) out.entries.push_back(slot(s));
  out.spare = slot(figure.spare);
  return out;
}

Figure figureOf(const DrawingState& state) {
  Figure figure;
  const double next = state.nextSlot.value();
  int last = 1;
  while (last < highestSlot && static_cast<double>(last + 1) <= next) ++last;
  for (int s = 1; s < last; ++s) figure.entries.push_back(state.points[static_cast<std::size_t>(s)]);
  figure.spare = state.points[static_cast<std::size_t>(last)];
  return figure;
}

Figure readFigure(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  auto state = std::make_unique<DrawingState>();
  initDrawingState(*state);
  try {
    readShapeBytes(bytes, name, colourProfile, *state);
  } catch (const FatalError& error) {
    badInput(name + ": not a shape file that reads: the reader stops with \"" + std::string(errorMessage(error.code)) +
             "\"");
  }
  return figureOf(*state);
}

Single statedCount(const std::vector<std::uint8_t>& bytes) {
  MemoryInputFile file(bytes);
  ShapeFileSource source(file);
  try {
    return parseNumberField(source);
  } catch (const FatalError&) { return Single(); }
}

std::vector<std::uint8_t> shapeFileBytes(const Figure& figure) {
  auto state = std::make_unique<DrawingState>();
  initDrawingState(*state);
  const std::size_t n = figure.entries.size() < maxEntries ? figure.entries.size() : maxEntries;
  for (std::size_t i = 0; i < n; ++i) state->points[i + 1] = figure.entries[i];
  state->points[n + 1] = figure.spare;
  state->nextSlot = Single(static_cast<int>(n) + 1);
  MemoryOutputFile output;
  ShapeFileWriter writer(output);
  writeShapeFile(writer, *state, colourProfile);
  writer.complete();
  return std::move(output.bytes);
}

}  // namespace zorv::shape
