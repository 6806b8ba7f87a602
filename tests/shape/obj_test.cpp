// OBJ out and back: every figure the program writes must come back byte for byte, and a model
// from elsewhere must become the entries the editor would record for it.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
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
  return shapeFileBytes(figureFromObj(parseObj(files.obj), std::nullopt));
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
  for (const char* material : {"newmtl stroke1\nKd 0 0.666667 0.666667", "newmtl stroke2\nKd 0.666667 0 0.666667",
                               "newmtl stroke3\nKd 0.666667 0.666667 0.666667"})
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

TEST(FromObj, CubeWithFacesGivesTwelveLines) {
  const Figure figure = figureFromObj(parseObj(cubeWithFaces), std::nullopt);
  std::set<std::pair<std::array<double, 3>, std::array<double, 3>>> edges;
  std::size_t lines = 0;
  std::array<double, 3> previous{};
  for (const PointSlot& s : figure.entries) {
    const std::array<double, 3> here = {s.x.value(), s.y.value(), s.z.value()};
    if (!s.code.isZero()) {
      ++lines;
      EXPECT_EQ(s.code, Single(1));  // no stroke material: code 1
      edges.insert(std::minmax(previous, here));
      // Each edge of a unit cube joins corners that differ in one coordinate, by 2.
      int differing = 0;
      for (std::size_t a = 0; a < 3; ++a) differing += previous[a] != here[a];
      EXPECT_EQ(differing, 1);
    }
    previous = here;
  }
  EXPECT_EQ(lines, 12u);
  EXPECT_EQ(edges.size(), 12u);
  EXPECT_FALSE(figure.entries.front().code.isZero() && false);
  EXPECT_TRUE(figure.entries.front().code.isZero());  // a point where the first line starts
  // The written file is an ordinary shape file: it reads and writes back to the same bytes.
  const std::vector<std::uint8_t> file = shapeFileBytes(figure);
  EXPECT_EQ(file.size() % 128, 0u);
  EXPECT_EQ(text(shapeFileBytes(readFigure(file, "CUBE.SHP"))), text(file));
}

TEST(FromObj, AxesMaterialsAndFit) {
  const std::string model =
      "v 10 10 10\nv 12 10 10\nv 12 14 10\nv 10 10 11\n"
      "l 1 2\nusemtl stroke3\nl 2 3\nusemtl Material.001\nl 3 4\nusemtl stroke0\nl 4 1\np 3\n";
  const Figure plain = figureFromObj(parseObj(model), std::nullopt);
  ASSERT_EQ(plain.entries.size(), 6u);
  // y and z negated into the figure's axes.
  EXPECT_EQ(plain.entries[0].x, Single(10));
  EXPECT_EQ(plain.entries[0].y, Single(-10));
  EXPECT_EQ(plain.entries[0].z, Single(-10));
  const std::vector<float> codes = {0, 1, 3, 1, 1, 0};
  for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(plain.entries[i].code, Single(codes[i])) << i;

  // Fit: the largest extent (4, in y) becomes 100, about the origin.
  const Figure fitted = figureFromObj(parseObj(model), 100.0);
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
  const Figure figure = figureFromObj(parseObj(model), std::nullopt);
  ASSERT_EQ(figure.entries.size(), 3u);
  EXPECT_EQ(figure.entries[2].x, Single(4));
  EXPECT_EQ(figure.entries[2].z, Single(-6));
}

// The model as a line of text: vertices, then elements with 1-based vertices and their
// material, then the markers.
std::string described(const ObjModel& model) {
  std::string out;
  auto item = [&](const std::string& text) { out += (out.empty() ? "" : "; ") + text; };
  for (const ObjVertex& v : model.vertices)
    item("v " + shortestText(v.x) + " " + shortestText(v.y) + " " + shortestText(v.z));
  for (const ObjElement& e : model.elements) {
    std::string text = e.kind == ObjElement::Kind::line ? "l" : e.kind == ObjElement::Kind::face ? "f" : "p";
    for (std::size_t v : e.vertices) text += " " + std::to_string(v + 1);
    if (!e.material.empty()) text += " @" + e.material;
    item(text);
  }
  if (model.centreVertex) item("centre " + std::to_string(*model.centreVertex + 1));
  if (const auto& s = model.spare)
    item("spare " + shortestText(s->code) + " " + shortestText(s->x) + " " + shortestText(s->y) + " " +
         shortestText(s->z));
  return out;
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
      {"comments, whole lines and after a statement", "# v 9 9 9\nv 1 2 3 # a corner\n#\n", "v 1 2 3"},
      {"tabs, blanks, empty lines, no line end at the end", "\n\t v\t1  \t2 3 \t\n   \n\f\nv 4 5 6",
       "v 1 2 3; v 4 5 6"},
      {"a vertex with a weight or a colour", "v 1 2 3 0.5\nv 4 5 6 1 0 0\n", "v 1 2 3; v 4 5 6"},
      {"numbers with a sign, without digits before or after the point, with exponents",
       "v +1 -0.5 .5\nv 5. 1e2 -1E-2\nv -.25 +2.5e+1 -0\n", "v 1 -0.5 0.5; v 5 100 -0.01; v -0.25 25 0"},
      {"negative indices count back from the last vertex so far", "v 0 0 0\nv 1 0 0\nl -2 -1\nv 2 0 0\nl -1 -3\n",
       threeVertices + "; l 1 2; l 3 1"},
      {"references with texture and normal indices", three + "f 1/1/1 2//2 3/3\nl 1/1 -1/2\n",
       threeVertices + "; f 1 2 3; l 1 3"},
      {"points, one element each", three + "p 1 3\n", threeVertices + "; p 1; p 3"},
      {"materials, and usemtl without a name", three + "l 1 2\nusemtl stroke2\nl 2 3\nusemtl\nl 3 1\n",
       threeVertices + "; l 1 2; l 2 3 @stroke2; l 3 1"},
      {"statements a wireframe does not use", "mtllib a.mtl\no cube\ng side\ns off\nvt 0 0\nvn 0 0 1\nv 1 2 3\n",
       "v 1 2 3"},
      {"a byte-order mark, a carriage return at the end", "\xEF\xBB\xBFv 1 2 3\r", "v 1 2 3"},
      {"the markers of zorv-shape", "v 1 2 3\n#zorv centre 2\nv 0 0 0\n#zorv spare -1 -0.5 2.5 -3\n",
       "v 1 2 3; v 0 0 0; centre 2; spare -1 -0.5 2.5 -3"},
  };
  for (const auto& c : cases) {
    std::string model;
    try {
      model = described(parseObj(c.text));
    } catch (const ObjError& e) { model = "line " + std::to_string(e.line()) + ": " + e.what(); }
    EXPECT_EQ(model, c.model) << c.what;
  }
}

// The statements the writer gives, comments apart: numbers of both signs in the modelling
// programs' axes (y and z negated), the centre and the spare slot in "#zorv" comments.
TEST(ObjWriter, StatementsForBothSignsAndTheMarkers) {
  const struct {
    const char* what;
    Figure figure;
    std::vector<std::string> statements;
  } cases[] = {
      {"halves of both signs",
       {{slot(0, -2.5f, 2.5f, -0.5f), slot(1, 0.5f, -0.5f, 0)}, {}},
       {"v -2.5 -2.5 0.5", "v 0.5 0.5 0", "usemtl stroke1", "l 1 2"}},
      {"negative zeros, small and large values",
       {{slot(0, -0.0f, -0.0f, -0.0f), slot(0, -1e-7f, 1e7f, -16777216)}, {}},
       {"v 0 0 0", "v -1e-07 -1e+07 16777216", "p 1", "p 2"}},
      {"a first line from the centre, codes only a file holds",
       {{slot(2, 3, -4, 5), slot(-1, -3, 4, -5), slot(0.3f, 1, 1, 1)}, {}},
       {"v 3 4 -5", "v -3 -4 5", "v 1 -1 -1", "v 0 0 0", "#zorv centre 4", "usemtl stroke2", "l 4 1", "usemtl stroke-1",
        "l 1 2", "usemtl stroke0.3", "l 2 3"}},
      {"the spare slot in the file's own axes",
       {{slot(0, 1, 1, 1)}, slot(-1, -0.5f, 2.5f, -3)},
       {"v 1 -1 -1", "#zorv spare -1 -0.5 2.5 -3", "p 1"}},
  };
  for (const auto& c : cases) {
    std::istringstream obj(figureToObj(c.figure, "IN.SHP", "IN.mtl", ObjLook{}).obj);
    std::vector<std::string> statements;
    for (std::string line; std::getline(obj, line);)
      if (!line.starts_with("# ") && !line.starts_with("mtllib ")) statements.push_back(line);
    EXPECT_EQ(statements, c.statements) << c.what;
  }
}

// A file name goes into comments of both files; a line end in it must not end the comment.
TEST(ObjWriter, ControlCharactersOfTheNameStayInTheComment) {
  const ObjFiles files = figureToObj(Figure{{slot(0, 1, 2, 3)}, {}}, "A\nB\r.SHP", "A.mtl", ObjLook{});
  EXPECT_EQ(files.obj.substr(0, files.obj.find('\n')),
            "# A?B?.SHP, a figure of ZORV, as a wireframe: 1 entries, 0 lines");
  EXPECT_EQ(files.mtl.substr(0, files.mtl.find('\n')),
            "# The stroke codes of A?B?.SHP in the line colours of ZORV, colour set 1");
  EXPECT_EQ(described(parseObj(files.obj)), "v 1 -2 -3; p 1");
}

struct BadModel {
  std::string name;
  std::string text;
  int line;
  std::string message;
};
void PrintTo(const BadModel& c, std::ostream* os) { *os << c.name; }

std::string manyLines() {
  std::string t = "v 0 0 0\nv 1 0 0\nl";
  for (int i = 0; i < 500; ++i) t += i % 2 ? " 2" : " 1";
  return t + "\n";
}

class FromObjRefuses : public testing::TestWithParam<BadModel> {};

TEST_P(FromObjRefuses, OneLineNamingTheFileAndLineAndNoFile) {
  const BadModel& c = GetParam();
  test::ScratchDir dir;
  test::writeBytes(dir / "in.obj", test::bytesOf(c.text));
  std::ostringstream out, err;
  const int code = runShapeCommand(
      std::vector<std::string>{"from-obj", (dir / "in.obj").string(), "--out", (dir / "OUT.SHP").string()}, out, err);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(err.str(),
            "zorv-shape: " + (dir / "in.obj").string() + ", line " + std::to_string(c.line) + ": " + c.message + "\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"in.obj"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromObjRefuses,
    testing::Values(
        BadModel{"ShortVertex", "v 0 0 0\nv 1 2\n", 2, "v needs three coordinates"},
        BadModel{"NotANumber", "v 0 0 x1\n", 1, "\"x1\" is not a number"},
        BadModel{"BeyondSingle", "v 0 0 0\n\nv 1e39 0 0\nl 1 2\n", 3, "the value 1e+39 is outside the single range"},
        BadModel{"BeyondDouble", "v 1e400 0 0\n", 1, "the value 1e400 is outside the single range"},
        BadModel{"UndefinedVertex", "v 0 0 0\nv 1 1 1\nl 1 3\n", 3, "vertex 3 is not defined before this line"},
        BadModel{"VertexZero", "v 0 0 0\nf 0 1 1\n", 2, "vertex 0 is not defined before this line"},
        BadModel{"ShortLine", "v 0 0 0\nl 1\n", 2, "l needs at least 2 vertices"},
        BadModel{"ShortFace", "v 0 0 0\nv 1 1 1\nf 1 2\n", 3, "f needs at least 3 vertices"},
        BadModel{"UnknownStatement", "# fine\nhello world\n", 2, "unknown statement \"hello\""},
        BadModel{"Garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 1, "unknown statement \"?PNG\""},
        BadModel{"SignTwice", "v +-1 0 0\n", 1, "\"+-1\" is not a number"},
        BadModel{"NegativeIndexBeforeTheFirstVertex", "v 0 0 0\nl -1 -2\n", 2,
                 "vertex -2 is not defined before this line"},
        BadModel{"VertexDefinedLater", "l 1 2\nv 0 0 0\nv 1 1 1\n", 1, "vertex 1 is not defined before this line"},
        // A statement continued over lines is named by its first line; the lines after it keep their numbers.
        BadModel{"InAContinuedStatement", "v 0 0 0\nl 1 \\\n 7\n", 2, "vertex 7 is not defined before this line"},
        BadModel{"AfterAContinuedStatement", "v 0 0 \\\n0\nv 1 2\n", 3, "v needs three coordinates"},
        BadModel{"ContinuedPastTheEnd", "v 1 2 \\", 1, "v needs three coordinates"},
        BadModel{"TooManyEntries", manyLines(), 3, "more than 499 entries: the figure does not fit the point list"}),
    [](const testing::TestParamInfo<BadModel>& each) { return each.param.name; });

TEST(FromObj, FourHundredNinetyNineEntriesFit) {
  std::string t = "v 0 0 0\nv 1 0 0\nl";
  for (int i = 0; i < 499; ++i) t += i % 2 ? " 2" : " 1";
  const Figure figure = figureFromObj(parseObj(t + "\n"), std::nullopt);
  EXPECT_EQ(figure.entries.size(), 499u);
  EXPECT_EQ(text(shapeFileBytes(readFigure(shapeFileBytes(figure), "F"))), text(shapeFileBytes(figure)));
}

}  // namespace
}  // namespace zorv::shape
