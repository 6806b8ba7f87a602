/*
 * Builds a plain text report on a shape file, one labelled row per fact. The bytes are first
 * decoded into a figure, from which the counts, strokes and extent are taken; if that read throws,
 * there is no report, so the row saying it reads cleanly needs no test of its own. The same bytes
 * are then read a second time under the high resolution profile into a scratch drawing state, and
 * a fatal error there becomes part of the text.
 */
#include "host/shape/info.h"

#include <cmath>
#include <memory>

#include "console/errors.h"
#include "console/number_text.h"
#include "host/shape/shape_bytes.h"

namespace zorv::shape {

namespace {

// The shape file's own number text, without its sign position for positive values.
std::string text(Single v) {
  std::string t = plainNumberText(v);
  if (!t.empty() && t.front() == ' ') t.erase(0, 1);
  return t;
}

std::string row(const std::string& name, const std::string& value) {
  std::string line = name;
  // Pads the label to 8 columns, and would cut a longer one. "strokes", the longest in use, leaves
  // one blank.
  line.resize(8, ' ');
  return line + value + "\n";
}

std::string highResolutionVerdict(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                  const Figure& figure) {
  auto state = std::make_unique<DrawingState>();
  initDrawingState(*state);
  try {
    readShapeBytes(bytes, name, highResolutionProfile, *state);
  } catch (const FatalError& error) {
    std::string verdict = "stops with \"" + std::string(errorMessage(error.code)) + "\" while reading";
    // The one stop the colour build does not share: a value that cannot be doubled.
    std::vector<PointSlot> slots = figure.entries;
    // The spare goes last, so with 5 entries it is reported as slot 6. The search names the first
    // coordinate too large, and doubles it as a double so that the test itself cannot overflow.
    slots.push_back(figure.spare);
    for (std::size_t i = 0; i < slots.size(); ++i)
      for (Single v : {slots[i].x, slots[i].y, slots[i].z})
        if (std::fabs(v.value()) * 2.0 > static_cast<double>(Single::largest))
          return verdict + ": slot " + std::to_string(i + 1) + " holds " + text(v) + ", which cannot be doubled";
    // No coordinate explains the stop, so the message stands alone.
    return verdict;
  }
  return "reads cleanly (every coordinate doubled)";
}

}  // namespace

std::string shapeFileInfo(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  const Figure figure = readFigure(bytes, name);
  const std::size_t entries = figure.entries.size();
  std::string out = row("file", name + ", " + std::to_string(bytes.size()) + " bytes");

  const Single stated = statedCount(bytes);
  const std::string spareAndEntries =
      std::to_string(entries) + (entries == 1 ? " entry" : " entries") + " and the spare slot";
  // The count in the file includes the spare slot: 5 entries match a stated 6. Any other value is
  // shown as written beside the count actually read.
  if (stated.value() == static_cast<double>(entries + 1))
    out += row("count", std::to_string(entries + 1) + ": " + spareAndEntries);
  else
    out += row("count", text(stated) + " as written, read as " + std::to_string(entries + 1) + ": " + spareAndEntries);

  // A stroke: a run of lines, from a point set before it or (the first) from the screen centre.
  // A point that starts none stands alone.
  std::size_t strokes = 0, lonePoints = 0, setPoints = 0, other = 0, byCode[4] = {0, 0, 0, 0};
  const std::vector<PointSlot>& e = figure.entries;
  // Codes 0, 1, 1, 0, 0, 2 give 2 strokes, 3 lines and 3 set points, of which the fourth entry
  // stands alone. A change of code within a run starts no new stroke.
  for (std::size_t i = 0; i < entries; ++i) {
    const double c = e[i].code.value();
    const bool nextIsLine = i + 1 < entries && !e[i + 1].code.isZero();
    if (c == 0.0) {
      ++setPoints;
      if (!nextIsLine) ++lonePoints;
      continue;
    }
    if (i == 0 || e[i - 1].code.isZero()) ++strokes;
    // The exact comparison comes before the cast, so the index stays within 1 to 3, and
    // fractional, negative or larger codes count as other.
    if (c == 1.0 || c == 2.0 || c == 3.0)
      ++byCode[static_cast<int>(c)];
    else
      ++other;
  }
  const bool fromCentre = entries > 0 && !e[0].code.isZero();
  out += row("strokes", std::to_string(strokes) + (fromCentre ? " (the first from the screen centre)" : ""));
  std::string lines = std::to_string(entries - setPoints) + " (stroke code 1: " + std::to_string(byCode[1]) +
                      ", 2: " + std::to_string(byCode[2]) + ", 3: " + std::to_string(byCode[3]);
  if (other) lines += ", other codes: " + std::to_string(other);
  out += row("lines", lines + ")");
  out += row("points",
             std::to_string(lonePoints) + " alone (" + std::to_string(setPoints - lonePoints) + " more start strokes)");

  if (entries == 0) {
    out += row("extent", "none, the figure is empty");
  } else {
    std::string extent;
    for (int axis = 0; axis < 3; ++axis) {
      // Only a starting value, replaced by the first entry's coordinate on each axis. The extent
      // is in the figure's own axes and covers lone points, but neither the spare slot nor a
      // screen centre the first stroke starts from.
      Single low = figure.entries[0].x, high = low;
      bool first = true;
      for (const PointSlot& s : figure.entries) {
        const Single v = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
        if (first || v < low) low = v;
        if (first || v > high) high = v;
        first = false;
      }
      if (axis) extent += ", ";
      extent += std::string(1, static_cast<char>('x' + axis)) + " " + text(low) + " to " + text(high);
    }
    out += row("extent", extent);
  }
  out += row("ZORV", "reads cleanly");
  out += row("ZORVH", highResolutionVerdict(bytes, name, figure));
  return out;
}

}  // namespace zorv::shape
