#include "host/shape/obj_writer.h"

#include <cstdio>
#include <set>
#include <vector>

#include "console/errors.h"
#include "console/rounding.h"
#include "console/screen.h"
#include "host/common/screen_picture.h"
#include "host/shape/from_obj.h"
#include "host/shape/number_texts.h"

namespace zorv::shape {

namespace {

std::string vertexLine(Single x, Single y, Single z) {
  // Into the usual axes of modelling programs: y up, z toward the viewer.
  return "v " + shortestText(x) + " " + shortestText(-y) + " " + shortestText(-z) + "\n";
}

// A file name in a comment: a line end in it would end the comment and start a statement.
std::string commentText(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return text;
}

std::string materialEntry(const std::string& name, std::uint32_t rgb) {
  char kd[96];
  std::snprintf(kd, sizeof kd, "Kd %.6g %.6g %.6g\n", ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                (rgb & 0xFF) / 255.0);
  // illum 1: the diffuse colour, no highlight; no ambient colour of its own.
  return "newmtl " + name + "\n" + kd + "Ka 0 0 0\nillum 1\n";
}

}  // namespace

bool isLonePoint(const std::vector<PointSlot>& entries, std::size_t i) {
  return entries[i].code.isZero() && (i + 1 == entries.size() || entries[i + 1].code.isZero());
}

std::uint32_t strokeShade(Single code, const ObjLook& look) {
  int colour = 1;
  if (look.profile->redrawInStrokeColour) {
    try {
      colour = roundToInt(code);
    } catch (const FatalError&) {
      colour = 1;  // the redraw would stop on such a code; any colour will do here
    }
  }
  return image::monitorShade(look.monitor, graphicsShade(look.profile->graphicsMode, look.colourSet,
                                                         storedColourValue(look.profile->graphicsMode, colour)));
}

std::string objectName(const std::string& sourceName) {
  std::string name = sourceName.substr(0, sourceName.rfind('.'));
  if (name.empty()) name = sourceName;
  for (char& c : name)
    if (static_cast<unsigned char>(c) <= 32 || c == 127) c = '_';
  return name.empty() ? "figure" : name;
}

ObjFiles figureToObj(const Figure& figure, const std::string& sourceName, const std::string& mtlName,
                     const ObjLook& look) {
  const std::vector<PointSlot>& e = figure.entries;
  const std::size_t n = e.size();
  std::size_t lines = 0;
  for (const PointSlot& s : e) lines += s.code.isZero() ? 0 : 1;
  const bool fromCentre = n > 0 && !e[0].code.isZero();
  const std::string build(look.profile->buildName);
  const std::string source = commentText(sourceName);
  const std::string object = objectName(sourceName);
  // A point that a line continues from is that line's first vertex; the others stand alone.
  std::vector<std::size_t> lonePoints;
  for (std::size_t i = 0; i < n; ++i)
    if (isLonePoint(e, i)) lonePoints.push_back(i + 1);

  std::string obj;
  obj += "# " + source + ", a figure of " + build + ", as a wireframe: " + std::to_string(n) + " entries, " +
         std::to_string(lines) + " lines, " + std::to_string(lonePoints.size()) + " points that start no line\n";
  obj += "# Units: those of the shape file, the colour build's (ZORVH shows every coordinate doubled)\n";
  obj += "# Axes: x to the right, y up, z toward the viewer (the shape file's y and z negated)\n";
  obj += "# Materials: stroke1 to stroke3 are the stroke codes, in the line colours of " + build +
         "; point the lone points\n";
  obj += "# Every entry is a vertex in slot order; each line its own l element, from the entry before\n";
  obj += "#zorv entries " + std::to_string(n) + "\n";
  obj += "mtllib " + mtlName + "\n";
  obj += "o " + object + "\n";
  for (const PointSlot& s : e) obj += vertexLine(s.x, s.y, s.z);
  if (fromCentre) {
    obj += "# The first line starts at the screen centre, where the axis x = y = 0 is shown\n";
    obj += vertexLine(Single(), Single(), Single());
    obj += "#zorv centre " + std::to_string(n + 1) + "\n";
  }
  const PointSlot& spare = figure.spare;
  if (!spare.code.isZero() || !spare.x.isZero() || !spare.y.isZero() || !spare.z.isZero()) {
    obj += "# The spare slot after the figure, as the shape file holds it\n";
    obj += "#zorv spare " + shortestText(spare.code) + " " + shortestText(spare.x) + " " + shortestText(spare.y) + " " +
           shortestText(spare.z) + "\n";
  }

  // The lines of each stroke code together, under its material, each in slot order.
  std::set<Single> codes = {Single(1), Single(2), Single(3)};
  std::set<Single> used;
  for (const PointSlot& s : e)
    if (!s.code.isZero()) used.insert(s.code);
  for (const Single code : used) {
    codes.insert(code);
    obj += "usemtl " + strokeMaterial(code) + "\n";
    for (std::size_t i = 0; i < n; ++i)
      if (e[i].code == code) obj += "l " + std::to_string(i == 0 ? n + 1 : i) + " " + std::to_string(i + 1) + "\n";
  }
  // Points in an object of their own: a reader that makes one kind of thing of an object keeps
  // the lines as lines.
  if (!lonePoints.empty()) {
    obj += "o " + object + "_points\nusemtl point\n";
    for (std::size_t v : lonePoints) obj += "p " + std::to_string(v) + "\n";
  }

  std::string mtl = "# The stroke codes of " + source + " in the line colours of " + build;
  mtl += look.profile->helpExitColourSet ? ", colour set " + std::to_string(look.colourSet) + "\n" : "\n";
  for (const Single code : codes) mtl += materialEntry(strokeMaterial(code), strokeShade(code, look));
  // The redraw sets a point in colour 1.
  if (!lonePoints.empty()) mtl += materialEntry("point", strokeShade(Single(1), look));
  return {obj, mtl};
}

}  // namespace zorv::shape
