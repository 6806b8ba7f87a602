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

std::string materialEntry(Single code, const ObjLook& look) {
  const std::uint32_t rgb = strokeShade(code, look);
  char kd[96];
  std::snprintf(kd, sizeof kd, "Kd %.6g %.6g %.6g\n", ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                (rgb & 0xFF) / 255.0);
  return "newmtl " + strokeMaterial(code) + "\n" + kd + "Ka 0 0 0\nillum 0\n";
}

}  // namespace

ObjFiles figureToObj(const Figure& figure, const std::string& sourceName, const std::string& mtlName,
                     const ObjLook& look) {
  const std::vector<PointSlot>& e = figure.entries;
  const std::size_t n = e.size();
  std::size_t lines = 0;
  for (const PointSlot& s : e) lines += s.code.isZero() ? 0 : 1;
  const bool fromCentre = n > 0 && !e[0].code.isZero();
  const std::string build(look.profile->buildName);
  const std::string source = commentText(sourceName);

  std::string obj;
  obj += "# " + source + ", a figure of " + build + ", as a wireframe: " + std::to_string(n) + " entries, " +
         std::to_string(lines) + " lines\n";
  obj += "# Units: those of the shape file, the colour build's (ZORVH shows every coordinate doubled)\n";
  obj += "# Axes: x to the right, y up, z toward the viewer (the shape file's y and z negated)\n";
  obj += "# Materials: stroke1 to stroke3 are the stroke codes, in the line colours of " + build + "\n";
  obj += "mtllib " + mtlName + "\n";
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

  std::set<Single> codes = {Single(1), Single(2), Single(3)};
  std::string material;
  std::vector<std::size_t> run;  // 1-based vertex numbers of the open polyline
  auto closeRun = [&] {
    if (run.empty()) return;
    obj += "l";
    for (std::size_t v : run) obj += " " + std::to_string(v);
    obj += "\n";
    run.clear();
  };
  for (std::size_t i = 0; i < n; ++i) {
    const PointSlot& s = e[i];
    if (s.code.isZero()) {
      closeRun();
      // A point that a line continues from is that line's first vertex.
      if (i + 1 == n || e[i + 1].code.isZero()) obj += "p " + std::to_string(i + 1) + "\n";
      continue;
    }
    const std::string name = strokeMaterial(s.code);
    codes.insert(s.code);
    if (name != material || run.empty()) {
      closeRun();
      if (name != material) obj += "usemtl " + name + "\n";
      material = name;
      run.push_back(i == 0 ? n + 1 : i);
    }
    run.push_back(i + 1);
  }
  closeRun();

  std::string mtl = "# The stroke codes of " + source + " in the line colours of " + build;
  mtl += look.profile->helpExitColourSet ? ", colour set " + std::to_string(look.colourSet) + "\n" : "\n";
  for (const Single code : codes) mtl += materialEntry(code, look);
  return {obj, mtl};
}

}  // namespace zorv::shape
