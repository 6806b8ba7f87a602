// OBJ out and back: every figure the program writes must come back byte for byte, and a model
// from elsewhere must become the entries the editor would record for it.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "console/console.h"
#include "editor/program.h"
#include "host/shape/from_obj.h"
#include "host/shape/number_texts.h"
#include "host/shape/obj_reader.h"
#include "host/shape/obj_writer.h"
#include "host/shape/shape_tool.h"
#include "shape/shape_support.h"
#include "support/test_host.h"

namespace zorv::shape {
namespace {

using test::slot;

std::vector<std::uint8_t> throughObj(const std::vector<std::uint8_t>& shapeFile) {
  const Figure figure = withFileDigits(readFigure(shapeFile, "IN.SHP"), shapeFile);
  const ObjFiles files = figureToObj(figure, "IN.SHP", "IN.mtl", ObjLook{});
  return shapeFileBytes(figureFromObjText(files.obj));
}

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(ObjRoundTrip, SampleFigureThroughTheCommands) {
  test::ScratchDir dir;
  std::ostringstream out, err;
  const std::string obj = (dir / "cube.obj").string(), back = (dir / "CUBE.SHP").string();
  ASSERT_EQ(runShapeCommand(std::vector<std::string>{"obj", test::sampleFigure().string(), "--out", obj}, out, err), 0)
      << err.str();
  ASSERT_EQ(runShapeCommand(std::vector<std::string>{"from-obj", obj, "--out", back}, out, err), 0) << err.str();
  EXPECT_EQ(test::readBytes(back), test::readBytes(test::sampleFigure()));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"CUBE.SHP", "cube.mtl", "cube.obj"}));
  const std::string mtl = text(test::readBytes(dir / "cube.mtl"));
  for (const char* material : {"newmtl stroke1\nKd 0 0.666667 0.666667\nKa 0 0 0\nillum 1\n",
                               "newmtl stroke2\nKd 0.666667 0 0.666667\nKa 0 0 0\nillum 1\n",
                               "newmtl stroke3\nKd 0.666667 0.666667 0.666667\nKa 0 0 0\nillum 1\n"})
    EXPECT_NE(mtl.find(material), std::string::npos) << material;
}

// Every kind of entry the editor records, and what a file can bring besides.
TEST(ObjRoundTrip, StrokeCodesRepeatedPointsAndTheSpareSlot) {
  const std::vector<std::vector<PointSlot>> figures = {
      // a first line from the screen centre, then all three codes in one run
      {slot(1, 10, 20, 30), slot(2, 40, 20, 30), slot(3, 40, 50, 30), slot(1, 10, 20, 30)},
      // repeated points: a point twice at one place, a line ending where the next point is set,
      // a line of no length, a lone point at the end
      {slot(0, 0, 0, 0), slot(0, 0, 0, 0), slot(2, 5, 5, 5), slot(0, 5, 5, 5), slot(2, 5, 5, 5), slot(3, 5, 5, 5),
       slot(0, -7, 3.5f, 1.0f / 3)},
      // values a turn leaves, codes only a file holds
      {slot(0, 98.48078f, -17.364819f, 0), slot(0.3f, 173.77562f, 69.88591f, -1e-7f), slot(-1, 1e7f, -2.5e-7f, 3),
       slot(1e7f, 1, 2, 3)},
  };
  for (const auto& entries : figures) {
    for (const PointSlot spare : {slot(0, 0, 0, 0), slot(3, -160, 99, 12.5f)}) {
      const std::vector<std::uint8_t> file = shapeFileBytes(Figure{entries, spare});
      EXPECT_EQ(text(throughObj(file)), text(file));
    }
  }
  // The empty figure, with and without an old entry in its spare slot; digits that the reader
  // takes as a value the writer writes otherwise (8.142592 reads as a single written 8.142591;
  // up at 1E+24 a single is coarser than the seventh digit); values below a float's normal range.
  for (const char* file : {" 1 \r\n 0  0  0  0 \r\n\x1a", " 1 \r\n 2  10 -20  30 \r\n\x1a",
                           " 2 \r\n 1 -3.201671  8.142592  7.508023 \r\n 0  0  0  0 \r\n\x1a",
                           " 2 \r\n 1  3.201671 -8.142592 -7.508023 \r\n 0  0  0  0 \r\n\x1a",
                           " 2 \r\n 0  1.3 -2 -9.999003E+24 \r\n 0  0  0  0 \r\n\x1a",
                           // the smallest singles, whose 24 bits a float cannot hold
                           " 2 \r\n 0  2.938736E-39 -1E-38  5.877472E-39 \r\n 0  0  0  0 \r\n\x1a"}) {
    std::vector<std::uint8_t> bytes = test::bytesOf(file);
    bytes.resize(128, 0);
    EXPECT_EQ(text(throughObj(bytes)), text(bytes));
  }
}

// Each material a line uses is one the MTL file defines, by the same name: also for a code whose
// 24 bits lie below a float's normal range, where a float would round it to another name.
TEST(ObjWriter, EveryMaterialUsedIsDefined) {
  const auto namesAfter = [](const std::string& keyword, const std::string& text) {
    std::set<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with(keyword)) names.insert(line.substr(keyword.size()));
    }
    return names;
  };
  for (const char* code : {"1", ".3", "-1", "1E+07", "3.0000001E-39", "-5.877473E-39"}) {
    std::vector<std::uint8_t> bytes =
        test::bytesOf(std::string(" 3 \r\n 0  0  0  0 \r\n ") + code + "  10  10  10 \r\n 0  0  0  0 \r\n\x1a");
    bytes.resize(128, 0);
    const ObjFiles files = figureToObj(readFigure(bytes, "IN.SHP"), "IN.SHP", "IN.mtl", ObjLook{});
    const std::set<std::string> used = namesAfter("usemtl ", files.obj), defined = namesAfter("newmtl ", files.mtl);
    ASSERT_EQ(used.size(), 1u) << code;
    EXPECT_TRUE(defined.count(*used.begin())) << code << ": " << *used.begin() << " not in\n" << files.mtl;
  }
}

// Figures as the program makes and writes them: random keys in either build, then W.
TEST(ObjRoundTrip, FiguresTheProgramWrites) {
  std::mt19937 random(12);
  int written = 0;
  for (int run = 0; run < 60; ++run) {
    const VariantProfile& profile = run % 2 ? highResolutionProfile : colourProfile;
    zorv::test::TestConsole tc(profile.graphicsMode);
    tc.host.keys(" ");
    const std::vector<std::string> keys = {"S",
                                           "S",
                                           "V",
                                           "+",
                                           "-",
                                           "X",
                                           "Y",
                                           "Z",
                                           zorv::test::scan(72),
                                           zorv::test::scan(80),
                                           zorv::test::scan(75),
                                           zorv::test::scan(77),
                                           zorv::test::scan(71),
                                           zorv::test::scan(82),
                                           zorv::test::scan(83)};
    const std::vector<std::string> lines =
        run % 2 ? std::vector<std::string>{"L"} : std::vector<std::string>{"1", "2", "3"};
    const int count = 20 + static_cast<int>(random() % 80);
    for (int k = 0; k < count; ++k) {
      const auto pick = random() % 100;
      if (pick < 40)
        tc.host.key(lines[random() % lines.size()]);
      else if (pick == 99 && k > count / 2)
        tc.host.key("@");
      else
        tc.host.key(keys[random() % keys.size()]);
    }
    tc.host.keys("WY");
    tc.host.keys("OUT.SHP");
    tc.host.key("\r");
    auto state = std::make_unique<DrawingState>();
    runProgram(tc.console, profile, *state);
    const auto it = tc.files.files.find("OUT.SHP");
    if (it == tc.files.files.end()) continue;  // the run stopped on the way
    ++written;
    EXPECT_EQ(text(throughObj(it->second)), text(it->second)) << "run " << run;
  }
  EXPECT_GT(written, 50);
}

const std::string cubeWithFaces =
    "# a cube as a modelling program writes it\n"
    "mtllib cube.mtl\no Cube\n"
    "v 1 1 -1\nv 1 -1 -1\nv 1 1 1\nv 1 -1 1\nv -1 1 -1\nv -1 -1 -1\nv -1 1 1\nv -1 -1 1\n"
    "vn 0 1 0\nvt 0.5 0.5\ns off\nusemtl Material\n"
    "f 1/1/1 5/1/1 7/1/1 3/1/1\nf 4//1 3//1 7//1 8//1\nf 8 7 5 6\nf -3 -7 -8 -4\nf 2 1 3 4\nf 6 2 4 8\n";

using Corner = std::array<double, 3>;
using Segment = std::pair<Corner, Corner>;

// The figure's lines as segments between positions, each way round the same; the points that
// stand alone; and a check that every entry after the first point continues as the editor
// records it.
struct Drawn {
  std::multiset<Segment> lines;
  std::vector<Corner> points;
  std::size_t strokes = 0;
  std::map<double, std::size_t> codes;
};

Drawn drawn(const Figure& figure) {
  Drawn d;
  const std::vector<PointSlot>& e = figure.entries;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const Corner here = {e[i].x.value(), e[i].y.value(), e[i].z.value()};
    if (e[i].code.isZero()) {
      if (i + 1 == e.size() || e[i + 1].code.isZero()) d.points.push_back(here);
      continue;
    }
    EXPECT_GT(i, 0u) << "a model's first entry is a point";
    if (i == 0) continue;
    if (e[i - 1].code.isZero()) ++d.strokes;
    const Corner before = {e[i - 1].x.value(), e[i - 1].y.value(), e[i - 1].z.value()};
    d.lines.insert(std::minmax(before, here));
    ++d.codes[e[i].code.value()];
  }
  return d;
}

TEST(FromObj, CubeWithFacesGivesTwelveLinesInFewStrokes) {
  const Figure figure = figureFromObjText(cubeWithFaces);
  const Drawn d = drawn(figure);
  EXPECT_EQ(d.lines.size(), 12u);
  EXPECT_EQ(std::set<Segment>(d.lines.begin(), d.lines.end()).size(), 12u) << "each edge once";
  for (const Segment& line : d.lines) {
    // Each edge of a unit cube joins corners that differ in one coordinate, by 2.
    int differing = 0;
    for (std::size_t a = 0; a < 3; ++a) differing += line.first[a] != line.second[a];
    EXPECT_EQ(differing, 1);
  }
  // Eight corners of three edges each: four strokes at the least; the chains take five.
  EXPECT_EQ(figure.entries.size(), 12u + d.strokes);
  EXPECT_LE(d.strokes, 5u);
  EXPECT_EQ(d.codes, (std::map<double, std::size_t>{{1.0, 12}}));  // no stroke material: code 1
  // The written file is an ordinary shape file: it reads and writes back to the same bytes.
  const std::vector<std::uint8_t> file = shapeFileBytes(figure);
  EXPECT_EQ(file.size() % 128, 0u);
  EXPECT_EQ(text(shapeFileBytes(readFigure(file, "CUBE.SHP"))), text(file));
}

// A triangulated cube as some programs write it: each triangle with three vertices of its own.
std::string unweldedTriangleCube() {
  const int corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  const int quads[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 3, 7, 4}};
  std::string model;
  int vertex = 0;
  for (const auto& q : quads)
    for (const int t : {0, 1}) {
      const int triangle[3] = {q[0], q[1 + t], q[2 + t]};
      for (const int c : triangle)
        model += "v " + std::to_string(corners[c][0]) + " " + std::to_string(corners[c][1]) + " " +
                 std::to_string(corners[c][2]) + "\n";
      model += "f " + std::to_string(vertex + 1) + " " + std::to_string(vertex + 2) + " " + std::to_string(vertex + 3) +
               "\n";
      vertex += 3;
    }
  return model;
}

// A circle as Blender writes it: each edge from the later vertex back to the one before.
std::string reversedCircle(int edges) {
  std::string model;
  for (int i = 0; i < edges; ++i) {
    const double a = 2 * 3.141592653589793 * i / edges;
    model += "v " + shortestText(std::cos(a)) + " 0 " + shortestText(std::sin(a)) + "\n";
  }
  for (int i = 1; i < edges; ++i) model += "l " + std::to_string(i + 1) + " " + std::to_string(i) + "\n";
  return model + "l 1 " + std::to_string(edges) + "\n";
}

// Models from elsewhere come in without waste: one vertex per position, each edge once, edges
// chained into strokes whichever way they run.
TEST(FromObj, EachEdgeOnceChainedWhicheverWayItRuns) {
  const struct {
    const char* what;
    std::string model;
    FromObjOptions options;
    std::size_t lines;
    std::size_t entries;
    std::size_t points;
  } cases[] = {
      {"an unwelded triangulated cube: 12 edges and 6 diagonals", unweldedTriangleCube(), {}, 18, 18 + 2, 0},
      {"Blender's 24-edge circle, edges reversed", reversedCircle(24), {}, 24, 25, 0},
      {"a path written from its middle, each half reversed",
       "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 3 0 0\nl 3 2\nl 2 1\nl 3 4\n",
       {},
       3,
       4,
       0},
      {"an edge of an l element and of a face, and repeated",
       "v 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2\nl 2 1\nf 1 2 3\nl 1 2 1\n",
       {},
       3,
       4,
       0},
      {"vertices repeated at the same place, negative zero among them",
       "v 0 0 0\nv 1 0 0\nv -0 0 -0\nv 1 0 0\nl 1 2\nl 3 4\nl 4 3\n",
       {},
       1,
       2,
       0},
      {"lone points, a point where a line ends, points twice",
       "v 0 0 0\nv 1 0 0\nv 5 5 5\np 3 3\np 1\nl 1 2\n",
       {},
       1,
       3,
       1},
      {"an edge that ends where it starts is a point", "v 2 2 2\nv 2 2 2\nl 1 2\n", {}, 0, 1, 1},
      {"near vertices welded within a tolerance",
       "v 0 0 0\nv 1 0 0\nv 1.0004 0 0\nv 2 0 0\nl 1 2\nl 3 4\n",
       {std::nullopt, 0.001},
       2,
       3,
       0},
      {"and apart without it", "v 0 0 0\nv 1 0 0\nv 1.0004 0 0\nv 2 0 0\nl 1 2\nl 3 4\n", {}, 2, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Figure figure = figureFromObjText(c.model, c.options);
    const Drawn d = drawn(figure);
    EXPECT_EQ(d.lines.size(), c.lines);
    EXPECT_EQ(std::set<Segment>(d.lines.begin(), d.lines.end()).size(), c.lines) << "each edge once";
    EXPECT_EQ(d.points.size(), c.points);
    EXPECT_EQ(figure.entries.size(), c.entries);
  }
}

TEST(FromObj, StrokeCodesFromMaterialGroupOrObjectName) {
  const struct {
    const char* names;  // the statements before the one line
    float code;
  } cases[] = {
      {"usemtl stroke2", 2},
      {"usemtl stroke2.001", 2},
      {"usemtl STROKE3", 3},
      {"usemtl Stroke1.copy.2", 1},
      {"usemtl stroke3x", 1},
      {"usemtl stroke4", 1},
      {"usemtl stroke0.3", 1},
      {"usemtl Material.001", 1},
      {"g stroke3", 3},
      {"o stroke2.004", 2},
      {"o stroke2\ng stroke3", 3},
      {"o stroke2\ng wing", 2},
      {"o stroke3\ng stroke1\nusemtl stroke2", 2},
      {"usemtl Material\ng stroke3", 3},
      {"", 1},
  };
  for (const auto& c : cases) {
    const Figure figure = figureFromObjText(std::string("v 0 0 0\nv 1 0 0\n") + c.names + "\nl 1 2\n");
    ASSERT_EQ(figure.entries.size(), 2u) << c.names;
    EXPECT_EQ(figure.entries[1].code, Single(c.code)) << c.names;
  }
}

TEST(FromObj, AxesAndFit) {
  const std::string model = "v 10 10 10\nv 12 10 10\nv 12 14 10\nv 10 10 11\nl 1 2 3 4\np 3\n";
  const Figure plain = figureFromObjText(model);
  ASSERT_EQ(plain.entries.size(), 4u);
  // y and z negated into the figure's axes.
  EXPECT_EQ(plain.entries[0].x, Single(10));
  EXPECT_EQ(plain.entries[0].y, Single(-10));
  EXPECT_EQ(plain.entries[0].z, Single(-10));

  // Fit: the largest extent (4, in y) becomes 100, about the origin.
  const Figure fitted = figureFromObjText(model, {100.0, std::nullopt});
  double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
  for (const PointSlot& s : fitted.entries) {
    const double c[3] = {s.x.value(), s.y.value(), s.z.value()};
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], c[a]);
      high[a] = std::max(high[a], c[a]);
    }
  }
  EXPECT_DOUBLE_EQ(low[1], -50);
  EXPECT_DOUBLE_EQ(high[1], 50);
  EXPECT_DOUBLE_EQ(low[0], -25);
  EXPECT_DOUBLE_EQ(high[0], 25);
  EXPECT_DOUBLE_EQ(low[2], -12.5);
  EXPECT_DOUBLE_EQ(high[2], 12.5);
}

TEST(FromObj, WindowsLineEndsContinuationsAndAByteOrderMark) {
  const std::string model = "\xEF\xBB\xBFv 0 0 0\r\nv 1 2 3\r\nv 4 5 6\r\nl 1 \\\r\n 2 3\r\n";
  const Figure figure = figureFromObjText(model);
  ASSERT_EQ(figure.entries.size(), 3u);
  EXPECT_EQ(figure.entries[2].x, Single(4));
  EXPECT_EQ(figure.entries[2].z, Single(-6));
}

// The model as a line of text: vertices, then elements with 1-based vertices and the names in
// force, then the markers.
class Described : public ObjStatements {
public:
  void vertex(std::size_t, const std::array<double, 3>& p, int) override {
    item("v " + shortestText(p[0]) + " " + shortestText(p[1]) + " " + shortestText(p[2]));
  }
  void beginElement(ObjElementKind kind, const ObjNames& names, int) override {
    kind_ = kind;
    current_ = kind == ObjElementKind::line ? "l" : kind == ObjElementKind::face ? "f" : "p";
    names_ = (names.material.empty() ? "" : " @" + names.material) + (names.group.empty() ? "" : " g" + names.group) +
             (names.object.empty() ? "" : " o" + names.object);
  }
  void reference(std::size_t v) override {
    if (kind_ == ObjElementKind::point)
      item("p " + std::to_string(v + 1) + names_);
    else
      current_ += " " + std::to_string(v + 1);
  }
  void endElement() override {
    if (kind_ != ObjElementKind::point) item(current_ + names_);
  }
  void freeForm(std::string_view keyword) override { item(std::string(keyword)); }
  void entriesMarker(std::string_view count) override { item("entries " + std::string(count)); }
  void centreMarker(std::size_t v) override { item("centre " + std::to_string(v + 1)); }
  void spareMarker(const ObjSpareSlot& s) override {
    item("spare " + shortestText(s.code) + " " + shortestText(s.x) + " " + shortestText(s.y) + " " + shortestText(s.z));
  }
  std::string text;

private:
  void item(const std::string& t) { text += (text.empty() ? "" : "; ") + t; }
  ObjElementKind kind_ = ObjElementKind::line;
  std::string current_, names_;
};

std::string described(const std::string& model) {
  Described d;
  try {
    readObjText(model, d);
  } catch (const ObjError& e) { return "line " + std::to_string(e.line()) + ": " + e.what(); }
  return d.text;
}

// What the reader accepts besides the plain "v x y z" and "l a b" a line at a time.
TEST(ObjReader, LessCommonSyntax) {
  const std::string three = "v 0 0 0\nv 1 0 0\nv 2 0 0\n";
  const std::string threeVertices = "v 0 0 0; v 1 0 0; v 2 0 0";
  const struct {
    const char* what;
    std::string text;
    std::string model;
  } cases[] = {
      {"a continuation joins with a blank", "v 1\\\n2 3\n", "v 1 2 3"},
      {"over three lines, no blanks", three + "l 1\\\n2\\\n3\n", threeVertices + "; l 1 2 3"},
      {"with Windows line ends", "v 1\\\r\n2\\\r\n3\r\n", "v 1 2 3"},
      {"a line of a backslash alone", "v 1 \\\n\\\n2 3\n", "v 1 2 3"},
      {"a backslash inside a word is the word's", "usemtl a\\b\nv 0 0 0\np 1\n", "v 0 0 0; p 1 @a\\b"},
      {"comments, whole lines and after a statement", "# v 9 9 9\nv 1 2 3 # a corner\nv 4 5 6#close\n#\n",
       "v 1 2 3; v 4 5 6"},
      {"a comment continued on the next line", "# a comment \\\nv 9 9 9\nv 1 2 3\n", "v 1 2 3"},
      {"tabs, blanks, empty lines, no line end at the end", "\n\t v\t1  \t2 3 \t\n   \n\f\nv 4 5 6",
       "v 1 2 3; v 4 5 6"},
      {"a vertex with a weight or a colour", "v 1 2 3 0.5\nv 4 5 6 1 0 1e300\n", "v 1 2 3; v 4 5 6"},
      {"numbers with a sign, without digits before or after the point, with exponents",
       "v +1 -0.5 .5\nv 5. 1e2 -1E-2\nv -.25 +2.5e+1 -0\n", "v 1 -0.5 0.5; v 5 100 -0.01; v -0.25 25 0"},
      {"the largest single and values that round to zero", "v 1.7014117e38 -1e-300 0\n", "v 1.7014117e+38 -1e-300 0"},
      {"negative indices count back from the last vertex so far", "v 0 0 0\nv 1 0 0\nl -2 -1\nv 2 0 0\nl -1 -3\n",
       "v 0 0 0; v 1 0 0; l 1 2; v 2 0 0; l 3 1"},
      {"references with texture and normal indices", three + "f 1/1/1 2//2 3/3\nl 1/1 -1/2\n",
       threeVertices + "; f 1 2 3; l 1 3"},
      {"points, one each", three + "p 1 3\n", threeVertices + "; p 1; p 3"},
      {"materials, groups, objects; usemtl without a name",
       three + "o fig\nl 1 2\nusemtl stroke2\ng a b\nl 2 3\nusemtl\nl 3 1\n",
       threeVertices + "; l 1 2 ofig; l 2 3 @stroke2 ga ofig; l 3 1 ga ofig"},
      {"statements a wireframe does not use", "mtllib a.mtl\ns off\nvt 0 0\nvn 0 0 1\nv 1 2 3\ncstype bspline\n",
       "v 1 2 3"},
      {"free-form elements are named", "v 0 0 0\ncurv 0 1 1 1\nsurf 0 1 0 1 1\n", "v 0 0 0; curv; surf"},
      {"a byte-order mark, a carriage return at the end", "\xEF\xBB\xBFv 1 2 3\r", "v 1 2 3"},
      {"the markers of zorv-shape", "#zorv entries 1\nv 1 2 3\n#zorv centre 2\nv 0 0 0\n#zorv spare -1 -0.5 2.5 -3\n",
       "entries 1; v 1 2 3; v 0 0 0; spare -1 -0.5 2.5 -3; centre 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(described(c.text), c.model) << c.what;
}

// A text far larger than the reader's buffer: statements and continuations across its edges,
// and a line of a million references, read without holding them.
TEST(ObjReader, StatementsAcrossTheBuffer) {
  std::string model;
  for (int i = 0; i < 30000; ++i) model += "v " + std::to_string(i) + " \\\n" + std::to_string(i % 7) + " 0\n";
  model += "l";
  for (int i = 0; i < 1000000; ++i) model += " " + std::to_string(i % 30000 + 1);
  model += "\n";
  struct Count : ObjStatements {
    void vertex(std::size_t i, const std::array<double, 3>& p, int line) override {
      wrong +=
          p[0] != static_cast<double>(i) || p[1] != static_cast<double>(i % 7) || line != 2 * static_cast<int>(i) + 1;
    }
    void reference(std::size_t v) override { wrong += v != references++ % 30000; }
    std::size_t wrong = 0, references = 0;
  } count;
  readObjText(model, count);
  EXPECT_EQ(count.wrong, 0u);
  EXPECT_EQ(count.references, 1000000u);
}

// The statements the writer gives, comments apart: numbers of both signs in the modelling
// programs' axes (y and z negated), the figure's object, each line its own element grouped by
// code, the points in an object of their own, the markers.
TEST(ObjWriter, StatementsForEveryReader) {
  const struct {
    const char* what;
    Figure figure;
    std::vector<std::string> statements;
  } cases[] = {
      {"halves of both signs",
       {{slot(0, -2.5f, 2.5f, -0.5f), slot(1, 0.5f, -0.5f, 0)}, {}},
       {"#zorv entries 2", "o IN", "v -2.5 -2.5 0.5", "v 0.5 0.5 0", "usemtl stroke1", "l 1 2"}},
      {"negative zeros, small and large values, lone points",
       {{slot(0, -0.0f, -0.0f, -0.0f), slot(0, -1e-7f, 1e7f, -16777216)}, {}},
       {"#zorv entries 2", "o IN", "v 0 0 0", "v -1e-07 -1e+07 16777216", "o IN_points", "usemtl point", "p 1", "p 2"}},
      {"three codes mixed, grouped by code, a point set twice and one alone",
       {{slot(0, 0, 0, 0), slot(2, 1, 0, 0), slot(1, 1, 1, 0), slot(2, 0, 1, 0), slot(0, 5, 5, 5), slot(0, 6, 6, 6),
         slot(3, 6, 7, 6), slot(0, 9, 9, 9)},
        {}},
       {"#zorv entries 8", "o IN",      "v 0 0 0",   "v 1 0 0",        "v 1 -1 0",       "v 0 -1 0",
        "v 5 -5 -5",       "v 6 -6 -6", "v 6 -7 -6", "v 9 -9 -9",      "usemtl stroke1", "l 2 3",
        "usemtl stroke2",  "l 1 2",     "l 3 4",     "usemtl stroke3", "l 6 7",          "o IN_points",
        "usemtl point",    "p 5",       "p 8"}},
      {"a first line from the centre, codes only a file holds",
       {{slot(2, 3, -4, 5), slot(-1, -3, 4, -5), slot(0.3f, 1, 1, 1)}, {}},
       {"#zorv entries 3", "o IN", "v 3 4 -5", "v -3 -4 5", "v 1 -1 -1", "v 0 0 0", "#zorv centre 4", "usemtl stroke-1",
        "l 1 2", "usemtl stroke0.3", "l 2 3", "usemtl stroke2", "l 4 1"}},
      {"the spare slot in the file's own axes",
       {{slot(0, 1, 1, 1)}, slot(-1, -0.5f, 2.5f, -3)},
       {"#zorv entries 1", "o IN", "v 1 -1 -1", "#zorv spare -1 -0.5 2.5 -3", "o IN_points", "usemtl point", "p 1"}},
  };
  for (const auto& c : cases) {
    std::istringstream obj(figureToObj(c.figure, "IN.SHP", "IN.mtl", ObjLook{}).obj);
    std::vector<std::string> statements;
    for (std::string line; std::getline(obj, line);)
      if (!line.starts_with("# ") && !line.starts_with("mtllib ")) statements.push_back(line);
    EXPECT_EQ(statements, c.statements) << c.what;
    // And it comes back as it was.
    EXPECT_EQ(text(shapeFileBytes(figureFromObjText(figureToObj(c.figure, "IN.SHP", "IN.mtl", ObjLook{}).obj))),
              text(shapeFileBytes(c.figure)))
        << c.what;
  }
}

// A file name goes into comments of both files and names the object; a line end in it must not
// end the comment.
TEST(ObjWriter, ControlCharactersOfTheNameStayInTheComment) {
  const ObjFiles files = figureToObj(Figure{{slot(0, 1, 2, 3)}, {}}, "A\nB\r C.SHP", "A.mtl", ObjLook{});
  EXPECT_EQ(files.obj.substr(0, files.obj.find('\n')),
            "# A?B? C.SHP, a figure of ZORV, as a wireframe: 1 entries, 0 lines, 1 points that start no line");
  EXPECT_EQ(files.mtl.substr(0, files.mtl.find('\n')),
            "# The stroke codes of A?B? C.SHP in the line colours of ZORV, colour set 1");
  EXPECT_NE(files.obj.find("\no A_B__C\n"), std::string::npos);
  EXPECT_EQ(described(files.obj), "entries 1; v 1 -2 -3; p 1 @point oA_B__C_points");
}

// A file that looks like one zorv-shape wrote but was changed is taken as any model.
TEST(FromObj, AChangedFileOfZorvShapeIsAnyModel) {
  const std::string written =
      figureToObj(Figure{{slot(0, 0, 0, 0), slot(1, 1, 0, 0), slot(1, 1, 0, 0)}, {}}, "IN.SHP", "IN.mtl", ObjLook{})
          .obj;
  EXPECT_EQ(figureFromObjText(written).entries.size(), 3u) << "as written: the line of no length too";
  EXPECT_EQ(figureFromObjText(written + "l 1 3\n").entries.size(), 2u) << "changed: welded";
  EXPECT_EQ(figureFromObjText(written, {std::nullopt, 0.5}).entries.size(), 2u) << "welded on asking";
}

struct BadModel {
  std::string name;
  std::string text;
  std::string message;  // after "FILE: "
};
void PrintTo(const BadModel& c, std::ostream* os) { *os << c.name; }

std::string manyLines(int n) {
  std::string t;
  for (int i = 0; i <= n; ++i) t += "v " + std::to_string(i) + " 0 0\n";
  t += "l";
  for (int i = 0; i <= n; ++i) t += " " + std::to_string(i + 1);
  return t + "\n";
}

class FromObjRefuses : public testing::TestWithParam<BadModel> {};

TEST_P(FromObjRefuses, OneLineNamingTheFileAndNoFile) {
  const BadModel& c = GetParam();
  test::ScratchDir dir;
  test::writeBytes(dir / "in.obj", test::bytesOf(c.text));
  std::ostringstream out, err;
  const int code = runShapeCommand(
      std::vector<std::string>{"from-obj", (dir / "in.obj").string(), "--out", (dir / "OUT.SHP").string()}, out, err);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(err.str(), "zorv-shape: " + (dir / "in.obj").string() + c.message + "\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"in.obj"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromObjRefuses,
    testing::Values(
        BadModel{"ShortVertex", "v 0 0 0\nv 1 2\n", ", line 2: v needs three coordinates"},
        BadModel{"NotANumber", "v 0 0 x1\n", ", line 1: \"x1\" is not a number"},
        BadModel{"BeyondSingleAsWritten", "v 0 0 0\n\nv 0 5e38 0\nl 1 2\n",
                 ", line 3: the value 5e38 is outside the single range"},
        BadModel{"BeyondDouble", "v 1e400 0 0\n", ", line 1: the value 1e400 is outside the single range"},
        BadModel{"UndefinedVertex", "v 0 0 0\nv 1 1 1\nl 1 3\n", ", line 3: vertex 3 is not defined before this line"},
        BadModel{"VertexZero", "v 0 0 0\nf 0 1 1\n", ", line 2: vertex 0 is not defined before this line"},
        BadModel{"ShortLine", "v 0 0 0\nl 1\n", ", line 2: l needs at least 2 vertices"},
        BadModel{"ShortFace", "v 0 0 0\nv 1 1 1\nf 1 2\n", ", line 3: f needs at least 3 vertices"},
        BadModel{"UnknownStatement", "# fine\nhello world\n", ", line 2: unknown statement \"hello\""},
        BadModel{"Garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), ", line 1: unknown statement \"?PNG\""},
        BadModel{"SignTwice", "v +-1 0 0\n", ", line 1: \"+-1\" is not a number"},
        BadModel{"NegativeIndexBeforeTheFirstVertex", "v 0 0 0\nl -1 -2\n",
                 ", line 2: vertex -2 is not defined before this line"},
        BadModel{"VertexDefinedLater", "l 1 2\nv 0 0 0\nv 1 1 1\n",
                 ", line 1: vertex 1 is not defined before this line"},
        // A statement continued over lines is named by its first line; the lines after it keep their numbers.
        BadModel{"InAContinuedStatement", "v 0 0 0\nl 1 \\\n 7\n",
                 ", line 2: vertex 7 is not defined before this line"},
        BadModel{"AfterAContinuedStatement", "v 0 0 \\\n0\nv 1 2\n", ", line 3: v needs three coordinates"},
        BadModel{"ContinuedPastTheEnd", "v 1 2 \\", ", line 1: v needs three coordinates"},
        BadModel{"AWordTooLong", "v 0 0 0." + std::string(5000, '1') + "\n",
                 ", line 1: \"0.11111111111111111111111111111111111111...\" is longer than 4096 characters"},
        BadModel{"Empty", "\n# nothing here\n", ": nothing to draw: the model is empty"},
        BadModel{"VerticesOnly", "v 0 0 0\nv 1 1 1\n",
                 ": nothing to draw: the model holds 2 vertices but no line, face or point element"},
        BadModel{"CurvesOnly", "v 0 0 0\nv 1 1 1\ncstype bspline\ndeg 1\ncurv 0 1 1 2\nend\n",
                 ": nothing to draw: the model holds 2 vertices and 1 free-form curve or surface (curv, curv2, "
                 "surf), which a wireframe does not take, but no line, face or point element"},
        BadModel{"TooManyEntries", manyLines(499),
                 ": the model needs 500 entries (499 lines and 1 point), more than the 499 the point list holds"}),
    [](const testing::TestParamInfo<BadModel>& each) { return each.param.name; });

TEST(FromObj, FourHundredNinetyNineEntriesFit) {
  const Figure figure = figureFromObjText(manyLines(498));
  EXPECT_EQ(figure.entries.size(), 499u);
  EXPECT_EQ(text(shapeFileBytes(readFigure(shapeFileBytes(figure), "F"))), text(shapeFileBytes(figure)));
}

// Past 262,144 positions the entries are no longer counted, so memory stays bounded.
TEST(FromObj, TheCountStopsWithinBoundedMemory) {
  std::string model;
  for (int i = 0; i < 300000; ++i) model += "v " + std::to_string(i) + " 0 0\np -1\n";
  try {
    figureFromObjText(model);
    FAIL() << "no refusal";
  } catch (const ModelRefused& refused) {
    EXPECT_EQ(refused.message,
              "the model needs at least 262144 entries, more than the 499 the point list holds (counted up to line "
              "524290)");
  }
}

}  // namespace
}  // namespace zorv::shape
