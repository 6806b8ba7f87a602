/*
 * Writes a figure as DXF text, which is a run of pairs: a group code, then its value. figureToDxf
 * first collects the stroke codes in use and finds each a colour, then appends the header, the
 * tables and the entities to one string in that order. The tables must define each layer that an
 * entity names, so both take their layer names from layerOf. Entries form a chain: one with a
 * nonzero code is a line from the entry before it, one with code zero is a point.
 */
#include "host/shape/dxf_writer.h"

#include <array>
#include <cctype>
#include <map>

#include "host/shape/from_obj.h"
#include "host/shape/number_texts.h"

namespace zorv::shape {

namespace {

// The colours of the drawing colour indices 0 to 255, as CAD programs show them.
constexpr std::array<std::uint32_t, 256> colourIndices = {
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0, 0xFF0000,
    0xFF7F7F, 0xA50000, 0xA55252, 0x7F0000, 0x7F3F3F, 0x4C0000, 0x4C2626, 0x260000, 0x261313, 0xFF3F00, 0xFF9F7F,
    0xA52900, 0xA56752, 0x7F1F00, 0x7F4F3F, 0x4C1300, 0x4C2F26, 0x260900, 0x261713, 0xFF7F00, 0xFFBF7F, 0xA55200,
    0xA57C52, 0x7F3F00, 0x7F5F3F, 0x4C2600, 0x4C3926, 0x261300, 0x261C13, 0xFFBF00, 0xFFDF7F, 0xA57C00, 0xA59152,
    0x7F5F00, 0x7F6F3F, 0x4C3900, 0x4C4226, 0x261C00, 0x262113, 0xFFFF00, 0xFFFF7F, 0xA5A500, 0xA5A552, 0x7F7F00,
    0x7F7F3F, 0x4C4C00, 0x4C4C26, 0x262600, 0x262613, 0xBFFF00, 0xDFFF7F, 0x7CA500, 0x91A552, 0x5F7F00, 0x6F7F3F,
    0x394C00, 0x424C26, 0x1C2600, 0x212613, 0x7FFF00, 0xBFFF7F, 0x52A500, 0x7CA552, 0x3F7F00, 0x5F7F3F, 0x264C00,
    0x394C26, 0x132600, 0x1C2613, 0x3FFF00, 0x9FFF7F, 0x29A500, 0x67A552, 0x1F7F00, 0x4F7F3F, 0x134C00, 0x2F4C26,
    0x092600, 0x172613, 0x00FF00, 0x7FFF7F, 0x00A500, 0x52A552, 0x007F00, 0x3F7F3F, 0x004C00, 0x264C26, 0x002600,
    0x132613, 0x00FF3F, 0x7FFF9F, 0x00A529, 0x52A567, 0x007F1F, 0x3F7F4F, 0x004C13, 0x264C2F, 0x002609, 0x135817,
    0x00FF7F, 0x7FFFBF, 0x00A552, 0x52A57C, 0x007F3F, 0x3F7F5F, 0x004C26, 0x264C39, 0x002613, 0x13581C, 0x00FFBF,
    0x7FFFDF, 0x00A57C, 0x52A591, 0x007F5F, 0x3F7F6F, 0x004C39, 0x264C42, 0x00261C, 0x135858, 0x00FFFF, 0x7FFFFF,
    0x00A5A5, 0x52A5A5, 0x007F7F, 0x3F7F7F, 0x004C4C, 0x264C4C, 0x002626, 0x135858, 0x00BFFF, 0x7FDFFF, 0x007CA5,
    0x5291A5, 0x005F7F, 0x3F6F7F, 0x00394C, 0x26427E, 0x001C26, 0x135858, 0x007FFF, 0x7FBFFF, 0x0052A5, 0x527CA5,
    0x003F7F, 0x3F5F7F, 0x00264C, 0x26397E, 0x001326, 0x131C58, 0x003FFF, 0x7F9FFF, 0x0029A5, 0x5267A5, 0x001F7F,
    0x3F4F7F, 0x00134C, 0x262F7E, 0x000926, 0x131758, 0x0000FF, 0x7F7FFF, 0x0000A5, 0x5252A5, 0x00007F, 0x3F3F7F,
    0x00004C, 0x26267E, 0x000026, 0x131358, 0x3F00FF, 0x9F7FFF, 0x2900A5, 0x6752A5, 0x1F007F, 0x4F3F7F, 0x13004C,
    0x2F267E, 0x090026, 0x171358, 0x7F00FF, 0xBF7FFF, 0x5200A5, 0x7C52A5, 0x3F007F, 0x5F3F7F, 0x26004C, 0x39267E,
    0x130026, 0x1C1358, 0xBF00FF, 0xDF7FFF, 0x7C00A5, 0x9152A5, 0x5F007F, 0x6F3F7F, 0x39004C, 0x42264C, 0x1C0026,
    0x581358, 0xFF00FF, 0xFF7FFF, 0xA500A5, 0xA552A5, 0x7F007F, 0x7F3F7F, 0x4C004C, 0x4C264C, 0x260026, 0x581358,
    0xFF00BF, 0xFF7FDF, 0xA5007C, 0xA55291, 0x7F005F, 0x7F3F6F, 0x4C0039, 0x4C2642, 0x26001C, 0x581358, 0xFF007F,
    0xFF7FBF, 0xA50052, 0xA5527C, 0x7F003F, 0x7F3F5F, 0x4C0026, 0x4C2639, 0x260013, 0x58131C, 0xFF003F, 0xFF7F9F,
    0xA50029, 0xA55267, 0x7F001F, 0x7F3F4F, 0x4C0013, 0x4C262F, 0x260009, 0x581317, 0x000000, 0x656565, 0x666666,
    0x999999, 0xCCCCCC, 0xFFFFFF,
};

// A layer's name holds letters, digits, "-" and "_" only.
std::string layerOf(Single code) {
  // The number's text is fitted to the permitted characters: 2 gives STROKE2, 1.5 gives STROKE1_5,
  // and 1e+10 gives STROKE1E10, with its plus sign dropped.
  std::string name = "STROKE";
  for (char c : shortestText(code)) {
    if (c == '.')
      name += '_';
    else if (c != '+')
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

// One group: its code, then its value, each on a line of its own.
void group(std::string& out, int code, const std::string& value) { out += std::to_string(code) + "\n" + value + "\n"; }

// The x, y and z of a point have group codes 10 apart: 10, 20, 30 for a point or a line's start,
// 11, 21, 31 for a line's end. The signs of y and z are turned, so a slot at 3, 4, 5 is written as
// 3, -4, -5.
void point(std::string& out, int firstCode, const PointSlot& s) {
  group(out, firstCode, shortestText(s.x));
  group(out, firstCode + 10, shortestText(-s.y));
  group(out, firstCode + 20, shortestText(-s.z));
}

}  // namespace

// Tries each index from 1 up and keeps the smallest sum of squared differences in red, green and
// blue. The comparison is strict, so among equal colours the lowest index wins: 0xFF0000 gives 1,
// though 10 holds the same red. Index 0 is left out, so black gives 250.
int nearestColourIndex(std::uint32_t rgb) {
  int best = 1;
  long bestDistance = -1;
  for (int i = 1; i < 256; ++i) {
    long distance = 0;
    for (int shift : {16, 8, 0}) {
      const long d = static_cast<long>((rgb >> shift) & 0xFF) -
                     static_cast<long>((colourIndices[static_cast<std::size_t>(i)] >> shift) & 0xFF);
      distance += d * d;
    }
    // A negative bestDistance means nothing has been compared yet, so the first index is taken
    // whatever its distance.
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

std::string figureToDxf(const Figure& figure, const std::string& sourceName, const ObjLook& look) {
  const std::vector<PointSlot>& e = figure.entries;
  const std::size_t n = e.size();
  // Codes 1 to 3 are entered whether or not the figure uses them. Their layers therefore exist in
  // each drawing, and the lookup of code 1 for the POINT layer cannot fail.
  std::map<Single, int> layers = {{Single(1), 0}, {Single(2), 0}, {Single(3), 0}};
  for (const PointSlot& s : e)
    if (!s.code.isZero()) layers[s.code] = 0;
  // The keys are complete by now, so the colour search runs once for each distinct code and not
  // once for each line.
  for (auto& [code, colour] : layers) colour = nearestColourIndex(strokeShade(code, look));

  std::string out;
  group(out, 999,
        objectName(sourceName) + ", a figure of " + std::string(look.profile->buildName) + " from zorv-shape");
  group(out, 0, "SECTION");
  group(out, 2, "HEADER");
  group(out, 9, "$ACADVER");
  group(out, 1, "AC1009");
  // Unitless: the shape file's units are the screen's.
  group(out, 9, "$INSUNITS");
  group(out, 70, "0");
  group(out, 0, "ENDSEC");

  group(out, 0, "SECTION");
  group(out, 2, "TABLES");
  group(out, 0, "TABLE");
  // The layers below name CONTINUOUS as their line type, so it is defined in a table ahead of
  // theirs.
  group(out, 2, "LTYPE");
  group(out, 70, "1");
  group(out, 0, "LTYPE");
  group(out, 2, "CONTINUOUS");
  group(out, 70, "0");
  group(out, 3, "Solid line");
  group(out, 72, "65");
  group(out, 73, "0");
  group(out, 40, "0.0");
  group(out, 0, "ENDTAB");
  group(out, 0, "TABLE");
  group(out, 2, "LAYER");
  // Two more than the stroke codes, for the layers "0" and POINT: a figure with no codes beyond 1,
  // 2 and 3 announces 5. Adding a fixed layer below means raising this number.
  group(out, 70, std::to_string(layers.size() + 2));
  auto layer = [&](const std::string& name, int colour) {
    group(out, 0, "LAYER");
    group(out, 2, name);
    group(out, 70, "0");
    group(out, 62, std::to_string(colour));
    group(out, 6, "CONTINUOUS");
  };
  layer("0", 7);
  for (const auto& [code, colour] : layers) layer(layerOf(code), colour);
  // The redraw sets a point in colour 1.
  layer("POINT", layers.at(Single(1)));
  group(out, 0, "ENDTAB");
  group(out, 0, "ENDSEC");

  group(out, 0, "SECTION");
  group(out, 2, "ENTITIES");
  // All zeros: the start of the first line when the figure opens with a line and has no entry
  // before it.
  const PointSlot centre{};
  for (std::size_t i = 0; i < n; ++i) {
    const PointSlot& s = e[i];
    if (s.code.isZero()) {
      // A point that a line continues from is that line's start.
      if (!isLonePoint(e, i)) continue;
      group(out, 0, "POINT");
      group(out, 8, "POINT");
      point(out, 10, s);
      continue;
    }
    group(out, 0, "LINE");
    group(out, 8, layerOf(s.code));
    // A point A, then B with code 1 and C with code 2, give a line from A to B on STROKE1 and one
    // from B to C on STROKE2. A gets no POINT of its own, because B continues from it.
    point(out, 10, i == 0 ? centre : e[i - 1]);
    point(out, 11, s);
  }
  group(out, 0, "ENDSEC");
  group(out, 0, "EOF");
  return out;
}

}  // namespace zorv::shape
