// zorv-shape as a user meets it: the command line, one line for every bad input, and the
// programs themselves side by side with zorv-replay.

#include "host/shape/shape_tool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "host/image/monitor_look.h"
#include "shape/shape_support.h"

namespace zorv::shape {
namespace {

// One call's result: the exit status and the full text of both output streams, so a test can
// compare whole messages and not just look for a word in them.
struct Outcome {
  int code;
  std::string out, err;
};

// Runs the command inside the test process with string streams in place of the terminal. The
// arguments start at the command word, without a program name, so an empty list is the call with
// no command at all.
Outcome run(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int code = runShapeCommand(args, out, err);
  return {code, out.str(), err.str()};
}

// The numbers of the report hang together: a count of 17 is 16 entries plus the spare slot, and
// those 16 split into 4 entries that start a stroke and 12 that draw a line. The whole text is
// compared, so a change in wording or spacing fails here too.
TEST(ShapeTool, InfoOfTheSampleFigure) {
  const Outcome o = run({"info", test::sampleFigure().string()});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "file    " + test::sampleFigure().string() +
                       ", 384 bytes\n"
                       "count   17: 16 entries and the spare slot\n"
                       "strokes 4\n"
                       "lines   12 (stroke code 1: 4, 2: 4, 3: 4)\n"
                       "points  0 alone (4 more start strokes)\n"
                       "extent  x -40 to 40, y -40 to 40, z -40 to 40\n"
                       "ZORV    reads cleanly\n"
                       "ZORVH   reads cleanly (every coordinate doubled)\n");
}

TEST(ShapeTool, InfoTellsWhatEachBuildMakesOfTheFile) {
  test::ScratchDir dir;
  test::writeBytes(dir / "BIG.SHP", test::bytesOf(" 600 \r\n 0  1E+38  .5 -3 \r\n .3  1  2  3 \r\n 0  0  0  0 \r\n"));
  const Outcome o = run({"info", (dir / "BIG.SHP").string()});
  // A count above the list reads as 500 slots, so this file runs out of numbers: it does not read.
  EXPECT_EQ(o.code, 2);
  // The same file name is written again with a count that has a fraction. 3.5 is read as 3, which
  // leaves two entries: the one with code 0 starts the stroke, and the one with code .3 draws to
  // its point, since a code other than 0 is a line and .3 falls under the other codes.
  test::writeBytes(dir / "BIG.SHP", test::bytesOf(" 3.5 \r\n 0  1E+38  .5 -3 \r\n .3  1  2  3 \r\n 0  0  0  0 \r\n"));
  const Outcome p = run({"info", (dir / "BIG.SHP").string()});
  EXPECT_EQ(p.code, 0) << p.err;
  EXPECT_NE(p.out.find("count   3.5 as written, read as 3: 2 entries and the spare slot\n"), std::string::npos)
      << p.out;
  EXPECT_NE(p.out.find("strokes 1\nlines   1 (stroke code 1: 0, 2: 0, 3: 0, other codes: 1)\n"
                       "points  0 alone (1 more start strokes)\n"),
            std::string::npos)
      << p.out;
  // The spare slot takes no part in the extent. It holds 0 0 0, so counting it would make the
  // lowest x 0, while the expected lowest x is 1, from the second entry.
  EXPECT_NE(p.out.find("extent  x 1 to 1E+38, y .5 to 2, z -3 to 3\n"), std::string::npos) << p.out;
  // A figure that only one build can read is still a good answer for info, which ends with 0 here.
  // Doubling 1E+38 gives 2E+38, more than the build's numbers can hold, so the stop is told in the
  // report and not as an error.
  EXPECT_NE(p.out.find("ZORVH   stops with \"Overflow\" while reading: slot 1 holds 1E+38, which cannot be doubled\n"),
            std::string::npos)
      << p.out;
  // Strokes from the screen centre and from set points, a point alone.
  test::writeBytes(
      dir / "MIX.SHP",
      test::bytesOf(" 5 \r\n 2  1  1  1 \r\n 0  5  5  5 \r\n 0  7  7  7 \r\n 3  8  8  8 \r\n 0  0  0  0 \r\n"));
  const Outcome m = run({"info", (dir / "MIX.SHP").string()});
  // Traced through the four entries: code 2 comes first with no start before it, so its line runs
  // from the screen centre. The point 5 5 5 is followed at once by another start and stands alone.
  // 7 7 7 starts the stroke that code 3 draws to 8 8 8. That makes two strokes, two lines, one
  // point alone and one other start.
  EXPECT_NE(m.out.find("strokes 2 (the first from the screen centre)\nlines   2 (stroke code 1: 0, 2: 1, 3: 1)\n"
                       "points  1 alone (1 more start strokes)\n"),
            std::string::npos)
      << m.out;
  // A count below a float's normal range keeps its 24 bits: written and shown to seven digits.
  test::writeBytes(dir / "TINY.SHP", test::bytesOf(" 3.0000001E-39 \r\n 0  0  0  0 \r\n"));
  const Outcome q = run({"info", (dir / "TINY.SHP").string()});
  // A count that would come to 0 is read as 1, which is the spare slot and no entries, so the
  // single line of numbers in this file is enough for it to read cleanly.
  EXPECT_NE(q.out.find("count   3E-39 as written, read as 1: 0 entries and the spare slot\n"), std::string::npos)
      << q.out;
}

TEST(ShapeTool, HelpAndVersion) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out, shapeUsage);
  // The version is asked for after a command that has neither its input file nor its --png. Exit
  // status 0 shows that the request is answered before missing arguments are complained of.
  const Outcome version = run({"render", "--version"});
  EXPECT_EQ(version.code, 0);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. Only the leading 1. is fixed, and the rest of the version may change without touching
  // the test.
  EXPECT_EQ(version.out.rfind("zorv-shape 1.", 0), 0u) << version.out;
}

// One refused call. The same markers are expanded in the arguments and in the message, because the
// scratch folder's path is not known until the test runs.
struct BadCall {
  std::string name;
  std::vector<std::string> args;  // "@" stands for the scratch folder, "%" for the sample figure
  std::string message;            // "@" as in args
};
// GoogleTest finds this by argument-dependent lookup and prints the case by its name. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }

class ShapeToolRefuses : public testing::TestWithParam<BadCall> {};

// Each case gets a fresh scratch folder with the same set of awkward inputs, runs one call and
// then checks that the folder is just as it was. A case can therefore use any of the prepared
// names, and no case depends on another.
TEST_P(ShapeToolRefuses, OneLineExitTwoNothingWritten) {
  const BadCall& c = GetParam();
  test::ScratchDir dir;
  // The length is given because the text holds NUL bytes, and a string built from the bare literal
  // would end at the first one. The 16 bytes are the 8 of the PNG signature, 4 of the chunk length
  // and the 4 letters of IHDR.
  test::writeBytes(dir / "garbage.shp", test::bytesOf(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
  // The count promises 17 slots and only one follows, so the reader runs out of numbers.
  test::writeBytes(dir / "short.shp", test::bytesOf(" 17 \r\n 0  1  2  3 \r\n\x1a"));
  // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
  // does so here. The command has to look at the kind of file before it opens it, or this test
  // would hang instead of failing.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
  test::writeBytes(dir / "huge.shp", {});
  // 3 << 20 is 3145728 bytes, three times the 1048576 that the message gives as the limit.
  // Lengthening an empty file this way sets its size without writing any data.
  ASSERT_EQ(::truncate((dir / "huge.shp").c_str(), 3 << 20), 0);
  // Inputs that an output must not write over, under their names and others.
  const std::vector<std::uint8_t> cube = test::readBytes(test::sampleFigure());
  test::writeBytes(dir / "CUBE.SHP", cube);
  // The figure's bytes under a material library's name. Writing fig.obj also writes fig.mtl beside
  // it, so with this file as the input the second output, not the one named on the command line,
  // is the one that would destroy it.
  test::writeBytes(dir / "fig.mtl", cube);
  test::writeBytes(dir / "m.obj", test::bytesOf("v 0 0 0\nv 1 1 1\nl 1 2\n"));
  ASSERT_EQ(::symlink("CUBE.SHP", (dir / "link").c_str()), 0);
  // A symbolic link can be resolved to the path it points to, but a hard link is an equal second
  // name for the same file. No comparison of path text finds it, so the check has to ask whether
  // both names lead to one file.
  ASSERT_EQ(::link((dir / "CUBE.SHP").c_str(), (dir / "hard").c_str()), 0);
  // Taken after all the inputs are in place and before the call, so that any file the command
  // leaves behind, a temporary one included, shows as a difference.
  const std::vector<std::string> before = dir.names();
  // Replaces every marker, as one string may hold several: the message about the material library
  // names the scratch folder three times. Arguments and messages go through the same function, so
  // both end up with identical paths.
  auto expand = [&](std::string s) {
    for (std::size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, dir.path().string());
    for (std::size_t at; (at = s.find('%')) != std::string::npos;) s.replace(at, 1, test::sampleFigure().string());
    return s;
  };
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(expand(a));
  const Outcome o = run(args);
  EXPECT_EQ(o.code, 2);
  // The whole error stream is compared, which is what holds the command to one line: a second
  // message or a usage text after it would fail.
  EXPECT_EQ(o.err, "zorv-shape: " + expand(c.message) + "\n");
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(dir.names(), before);
  // The list of names cannot show that a file was overwritten in place, so the contents of the
  // files that the cases aim at are compared as well.
  EXPECT_EQ(test::readBytes(dir / "CUBE.SHP"), cube);
  EXPECT_EQ(test::readBytes(dir / "fig.mtl"), cube);
  EXPECT_EQ(test::readBytes(dir / "m.obj"), test::bytesOf("v 0 0 0\nv 1 1 1\nl 1 2\n"));
  // The case that writes an OBJ to /dev/full would have its material library beside it, in /dev.
  // That is outside the scratch folder, where the list of names cannot see it.
  EXPECT_FALSE(std::filesystem::exists("/dev/full.mtl"));
}

// Some cases also fix which complaint wins. The glTF case aims at its own input through a link,
// yet the extension is what is reported. A missing output folder is reported for a.mtl, since the
// library is written before the OBJ. In TooManyTurns the last of 12 frames needs 11 further turns,
// and 990 + 11 = 1001 is one above the limit. A line end in a name is shown as a question mark, so
// the message stays on one line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeToolRefuses,
    testing::Values(
        BadCall{"NoCommand", {}, "a command is missing (zorv-shape --help lists them)"},
        BadCall{"UnknownCommand", {"draw", "%"}, "unknown command draw (zorv-shape --help lists them)"},
        BadCall{"NoFile", {"info"}, "the input file is missing"},
        BadCall{"TwoFiles", {"info", "%", "%"}, "one input file only: %"},
        BadCall{"OptionOfAnother", {"svg", "%", "--png", "@/a.png"}, "--png is not an option of svg"},
        BadCall{"OptionTwice", {"render", "%", "--png", "@/a", "--png", "@/b"}, "--png given twice"},
        BadCall{"NoOutput", {"render", "%"}, "--png is missing"},
        BadCall{"Distance",
                {"render", "%", "--png", "@/a.png", "--distance", "1500"},
                "--distance must be 1000 to 10000 in steps of 1000, not 1500"},
        BadCall{"Turn",
                {"render", "%", "--png", "@/a.png", "--turn", "xq"},
                "--turn takes the axes x, y and z only, not xq"},
        BadCall{"ColourSetOfZorvh",
                {"render", "%", "--png", "@/a.png", "--build", "ZORVH", "--colour-set", "0"},
                "--colour-set: ZORVH has no colour sets"},
        BadCall{
            "Build", {"obj", "%", "--out", "@/a.obj", "--build", "zorv"}, "--build must be ZORV or ZORVH, not zorv"},
        BadCall{"Monitor",
                {"svg", "%", "--out", "@/a.svg", "--monitor", "blue"},
                "--monitor must be colour, green, amber or white, not blue"},
        BadCall{"Fit",
                {"from-obj", "%", "--out", "@/A.SHP", "--fit", "-2"},
                "--fit must be a number of units above 0, not -2"},
        BadCall{"Missing", {"info", "@/none.shp"}, "@/none.shp: no such file"},
        BadCall{"NameWithALineEnd", {"info", "@/two\nlines"}, "@/two?lines: no such file"},
        BadCall{"Folder", {"render", "@/folder", "--png", "@/a.png"}, "@/folder: is a folder"},
        BadCall{"Fifo", {"info", "@/fifo"}, "@/fifo: is a FIFO, not an ordinary file"},
        BadCall{"Device", {"obj", "/dev/zero", "--out", "@/a.obj"}, "/dev/zero: is a device, not an ordinary file"},
        BadCall{"Huge",
                {"svg", "@/huge.shp", "--out", "@/a.svg"},
                "@/huge.shp: too large for a shape file (3145728 bytes, at most 1048576)"},
        BadCall{"ModelIsADevice",
                {"from-obj", "/dev/null", "--out", "@/A.SHP"},
                "/dev/null: is a device, not an ordinary file"},
        BadCall{"Garbage", {"info", "@/garbage.shp"}, "@/garbage.shp: not a shape file (byte 0x89 at offset 0)"},
        BadCall{"TooShort",
                {"render", "@/short.shp", "--png", "@/a.png"},
                "@/short.shp: not a shape file that reads: the reader stops with \"Input past end\""},
        BadCall{"OutputIsAFolder", {"render", "%", "--png", "@/folder"}, "@/folder: is a folder"},
        BadCall{"OutputIsADevice", {"svg", "%", "--out", "/dev/null"}, "/dev/null: is a device, not an ordinary file"},
        BadCall{"MaterialLibraryWithALineEnd",
                {"obj", "%", "--out", "@/a\nb.obj"},
                "--out @/a?b.obj: the OBJ cannot name a material library whose name holds a control character"},
        BadCall{"OutputInNoFolder", {"obj", "%", "--out", "@/none/a.obj"}, "cannot write @/none/a.mtl: no such file"},
        // The OBJ's own path is checked before its material library is written.
        BadCall{"ObjIntoAFolder", {"obj", "%", "--out", "@/folder"}, "@/folder: is a folder"},
        BadCall{"ObjOntoADevice", {"obj", "%", "--out", "/dev/full"}, "/dev/full: is a device, not an ordinary file"},
        BadCall{"RenderOverItsInput",
                {"render", "@/CUBE.SHP", "--png", "@/CUBE.SHP"},
                "--png @/CUBE.SHP is the input file @/CUBE.SHP: it would be written over"},
        BadCall{"SvgOverItsInputThroughASymlink",
                {"svg", "@/CUBE.SHP", "--out", "@/link"},
                "--out @/link is the input file @/CUBE.SHP: it would be written over"},
        BadCall{"ObjOverItsInputThroughAHardLink",
                {"obj", "@/hard", "--out", "@/CUBE.SHP"},
                "--out @/CUBE.SHP is the input file @/hard: it would be written over"},
        BadCall{
            "MaterialLibraryOverTheInput",
            {"obj", "@/fig.mtl", "--out", "@/fig.obj"},
            "--out @/fig.obj: its material library @/fig.mtl is the input file @/fig.mtl: it would be written over"},
        BadCall{"FromObjOverItsInput",
                {"from-obj", "@/m.obj", "--out", "@/./m.obj"},
                "--out @/./m.obj is the input file @/m.obj: it would be written over"},
        BadCall{"GltfNeedsItsExtension",
                {"gltf", "@/link", "--out", "@/CUBE.SHP"},
                "--out @/CUBE.SHP: a glTF file ends in .gltf (text) or .glb (binary)"},
        BadCall{"DxfOverItsInput",
                {"dxf", "@/CUBE.SHP", "--out", "@/folder/../CUBE.SHP"},
                "--out @/folder/../CUBE.SHP is the input file @/CUBE.SHP: it would be written over"},
        BadCall{"SpinOverItsInput",
                {"spin", "@/CUBE.SHP", "--gif", "@/hard"},
                "--gif @/hard is the input file @/CUBE.SHP: it would be written over"},
        BadCall{"Steps",
                {"spin", "%", "--gif", "@/a.gif", "--steps", "0"},
                "--steps must be a whole number from 1 to 1000, not 0"},
        BadCall{"Delay",
                {"spin", "%", "--gif", "@/a.gif", "--delay", "15"},
                "--delay must be 20 to 10000 in steps of 10, not 15"},
        BadCall{"Axis", {"spin", "%", "--gif", "@/a.gif", "--axis", "w"}, "--axis must be x, y or z, not w"},
        BadCall{"TooManyTurns",
                {"spin", "%", "--gif", "@/a.gif", "--turn", std::string(990, 'x'), "--steps", "12"},
                "--turn and --steps together take at most 1000 turns"},
        BadCall{"Weld",
                {"from-obj", "@/m.obj", "--out", "@/A.SHP", "--weld", "0"},
                "--weld must be a distance above 0, not 0"}),
    [](const testing::TestParamInfo<BadCall>& each) { return each.param.name; });

TEST(ShapeTool, AStopOfTheProgramIsExitOne) {
  test::ScratchDir dir;
  // The file itself is sound, with one entry and the spare slot. The stop comes only when the
  // point is drawn, which is why the exit status is 1, the program's stop, and not 2, the status
  // for bad input.
  test::writeBytes(dir / "NEAR.SHP", test::bytesOf(" 2 \r\n 0  159  99 -4980 \r\n 0  0  0  0 \r\n\x1a"));
  for (const char* command : {"render", "svg"}) {
    const Outcome o = run({command, (dir / "NEAR.SHP").string(), std::string(command) == "render" ? "--png" : "--out",
                           (dir / "out").string()});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "zorv-shape: " + (dir / "NEAR.SHP").string() +
                         ": ZORV stops with \"Overflow\" in the redraw after reading\n");
  }
  // Neither command may leave the file it was told to write, not even an empty one.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"NEAR.SHP"});
}

TEST(ShapeTool, AFailedWriteLeavesTheOldFile) {
  test::ScratchDir dir;
  // The failure lies in the input: the first line element is good, but the second names vertex 9
  // where only two exist. The command thus fails with part of the figure already read, and the
  // file at the output path must not have been touched by then.
  test::writeBytes(dir / "in.obj", test::bytesOf("v 0 0 0\nv 1 1 1\nl 1 2\nl 1 9\n"));
  test::writeBytes(dir / "OLD.SHP", test::bytesOf("old"));
  EXPECT_EQ(run({"from-obj", (dir / "in.obj").string(), "--out", (dir / "OLD.SHP").string()}).code, 2);
  EXPECT_EQ(test::readBytes(dir / "OLD.SHP"), test::bytesOf("old"));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"OLD.SHP", "in.obj"}));
}

// Returns the wait status from std::system, not the exit status. 0 still means that the command
// ran and ended with 0, but any other value has to be taken apart with WIFEXITED and WEXITSTATUS.
int shell(const std::string& command) { return std::system(command.c_str()); }

// Under a file-size limit the write fails (EFBIG) instead of the kernel's SIGXFSZ ending the
// process: one line, the documented exit status, nothing left.
TEST(ShapeTool, AFileSizeLimitIsAMessageNotASignal) {
  // One row for each way of writing a file. The same failure ends zorv-shape with 2 and
  // zorv-replay with 1, so the expected status belongs to the row.
  struct Case {
    std::string program;
    std::string arguments;  // "@" stands for the output file
    int exitStatus;
    std::string message;
  };
  const std::string figures = ZORV_FIGURES_DIR;
  const Case cases[] = {
      {ZORV_SHAPE_BIN, "render " + figures + "/CUBE.SHP --png @", 2,
       "zorv-shape: cannot write @: over the file-size limit"},
      {ZORV_REPLAY_BIN, "--build ZORV --keys /dev/null --png @ --aspect", 1,
       "zorv-replay: cannot write @: over the file-size limit"},
      {ZORV_REPLAY_BIN, "--build ZORV --keys /dev/null --dump @", 1,
       "zorv-replay: cannot write the snapshot to @: over the file-size limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // The error text goes to a folder of its own, so that the output folder can be required to be
    // quite empty at the end.
    test::ScratchDir out, log;
    const std::string target = (out / "OUT").string();
    std::string arguments = c.arguments;
    arguments.replace(arguments.find('@'), 1, target);
    std::string message = c.message;
    message.replace(message.find('@'), 1, target);
    // 1 block of 512 bytes: far too little for the pictures and the snapshot.
    const int status = shell("ulimit -f 1 && exec " + c.program + " " + arguments + " 2>" + (log / "err").string());
    // The limit is set in the shell that std::system starts, so the test process keeps its own.
    // The shell then replaces itself with the program through exec, so a signal that ends the
    // program shows in this status. With a shell left waiting in between, it could look like an
    // ordinary exit with a high number.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), c.exitStatus);
    const std::vector<std::uint8_t> err = test::readBytes(log / "err");
    EXPECT_EQ(std::string(err.begin(), err.end()), message + "\n");
    // The part of the file written before the limit was reached has to be gone as well.
    EXPECT_EQ(out.names(), std::vector<std::string>{});
  }
}

// The programs themselves: each one's picture after the same keys against the one those keys
// gave when it was made and looked at (scripts/make_pictures.sh makes it again), so that a
// change to what the logic draws shows, which two programs of the same logic cannot show.

struct KeptPicture {
  std::string name;  // tests/shape/pictures/NAME.BUILD.keys and .png
  std::string build;
  std::string options;  // zorv-shape's for the same view
};
void PrintTo(const KeptPicture& c, std::ostream* os) { *os << c.name; }

// Where the picture differs from the kept one, each kept pixel a block of w x h.
std::string differences(const test::Picture& kept, const test::Picture& made, int w, int h) {
  // The sizes are compared first because the loop below divides the made picture's coordinates to
  // find the kept pixel. With any other size those lookups could leave the kept picture.
  if (made.width != kept.width * w || made.height != kept.height * h)
    return "size " + std::to_string(made.width) + "x" + std::to_string(made.height);
  // The counter goes up only where two pixels differ, as the comparison stands before it in the
  // condition, and the text is set at the first of them. With blocks of 5 x 6, image pixel (12,
  // 13) is reported as screen pixel (2, 2).
  int count = 0;
  std::string first;
  for (int y = 0; y < made.height; ++y)
    for (int x = 0; x < made.width; ++x)
      if (made.at(x, y) != kept.at(x / w, y / h) && count++ == 0)
        first = " the first in screen pixel (" + std::to_string(x / w) + ", " + std::to_string(y / h) + ")";
  // An empty string means equal, so the caller compares with "" and a failure prints the
  // description by itself.
  return count == 0 ? "" : std::to_string(count) + " image pixels differ," + first;
}

class ShapeAndReplay : public testing::TestWithParam<KeptPicture> {};

TEST_P(ShapeAndReplay, BothDrawTheKeptPicture) {
  const KeptPicture& c = GetParam();
  const std::filesystem::path pictures = ZORV_TEST_PICTURES_DIR;
  const std::string base = c.name + "." + c.build;
  const test::Picture kept = test::readPng(pictures / (base + ".png"));
  // The kept pictures hold one image pixel for each screen pixel. This guards the block sizes
  // worked out below, which rely on 320 or 640 columns and 200 rows.
  ASSERT_EQ(kept.width, c.build == "ZORV" ? 320 : 640);
  ASSERT_EQ(kept.height, 200);
  test::ScratchDir dir;
  const std::string figures = ZORV_FIGURES_DIR;
  // Both shapes are made from both programs. The switches run opposite ways: zorv-replay gives
  // square pixels unless told --aspect, while zorv-shape gives the monitor's shape unless told
  // --square-pixels. Each pass writes over the two pictures of the one before.
  for (const bool aspect : {false, true}) {
    const std::string replay = std::string(ZORV_REPLAY_BIN) + " --build " + c.build + " --keys " +
                               (pictures / (base + ".keys")).string() + " --dir " + figures + " --png " +
                               (dir / "replay.png").string() + (aspect ? " --aspect" : "");
    const std::string shape = std::string(ZORV_SHAPE_BIN) + " render " + figures + "/CUBE.SHP --png " +
                              (dir / "shape.png").string() + " --build " + c.build + " " + c.options +
                              (aspect ? "" : " --square-pixels");
    ASSERT_EQ(shell(replay), 0) << replay;
    ASSERT_EQ(shell(shape), 0) << shape;
    // The monitor's shape, 4:3: each screen pixel a block of 5 x 6, or 5 x 12 on the 640-wide screen.
    const int w = aspect ? 5 : 1, h = aspect ? (kept.width == 320 ? 6 : 12) : 1;
    // At the monitor's shape both screens come out 4:3: 320 x 5 by 200 x 6 is 1600 x 1200, and 640
    // x 5 by 200 x 12 is 3200 x 2400.
    EXPECT_EQ(differences(kept, test::readPng(dir / "replay.png"), w, h), "")
        << "zorv-replay " << (aspect ? "--aspect" : "");
    EXPECT_EQ(differences(kept, test::readPng(dir / "shape.png"), w, h), "")
        << "zorv-shape " << (aspect ? "" : "--square-pixels");
  }
}

// Each row's options have to describe the view that its key file reaches. If one is changed
// without the other, the two programs can no longer both match the kept picture.
INSTANTIATE_TEST_SUITE_P(Cases, ShapeAndReplay,
                         testing::Values(KeptPicture{"colour_turns_near", "ZORV", "--turn yyx --distance 3000"},
                                         KeptPicture{"colour_set_zero_far", "ZORV",
                                                     "--turn z --distance 6000 --colour-set 0"},
                                         KeptPicture{"high_turns_far", "ZORVH", "--turn xzzy --distance 8000"}),
                         [](const testing::TestParamInfo<KeptPicture>& each) { return each.param.name; });

TEST(ShapeTool, NoStatusAndMonitorLook) {
  test::ScratchDir dir;
  const std::string cube = test::sampleFigure().string();
  ASSERT_EQ(run({"render", cube, "--png", (dir / "a.png").string(), "--square-pixels"}).code, 0);
  ASSERT_EQ(
      run({"render", cube, "--png", (dir / "b.png").string(), "--square-pixels", "--no-status", "--monitor", "green"})
          .code,
      0);
  const test::Picture a = test::readPng(dir / "a.png"), b = test::readPng(dir / "b.png");
  // The loops below run over the first picture's size and read both, so the second must hold as
  // many pixels.
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  int statusPixels = 0, differing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      // With square pixels an image row is a screen row, and the status row fills the last 16 of
      // the 200.
      if (y >= 184) {
        // The status row is left out; the cube does not reach down there.
        statusPixels += a.at(x, y) != 0;
        EXPECT_EQ(b.at(x, y), 0u);
      } else {
        // Only the cursor pixel is left out above it; the rest is the same screen in green.
        differing += b.at(x, y) != image::monitorShade(image::MonitorLook::green, a.at(x, y));
      }
    }
  // Exactly one pixel, not at most one: this shows both that the cursor is left out with the
  // status row and that nothing else changed but the shade.
  EXPECT_EQ(differing, 1);
  // Makes sure that the first picture really had text in the status row. Without this, the check
  // that the second one is black there would pass even if no status were ever drawn.
  EXPECT_GT(statusPixels, 100);
}

// Frame k of the GIF is what render gives for k more turns about the axis, in a GIF that loops.
TEST(ShapeTool, SpinFramesAreTheRenderedTurns) {
  test::ScratchDir dir;
  const std::string cube = test::sampleFigure().string(), gif = (dir / "spin.gif").string();
  const Outcome o = run({"spin", cube, "--gif", gif, "--turn", "x", "--axis", "z", "--delay", "50", "--square-pixels",
                         "--distance", "3000"});
  ASSERT_EQ(o.code, 0) << o.err;
  const test::Animation animation = test::readGif(gif);
  // No --steps is given, so this also fixes the default of 36 frames.
  ASSERT_EQ(animation.frames.size(), 36u);
  EXPECT_EQ(animation.loops, 0);
  // The option counts in milliseconds and a GIF in hundredths of a second, so 50 becomes 5. This
  // is also why the command takes delays in steps of 10 only.
  EXPECT_EQ(animation.delays, std::vector<int>(36, 5));
  // The first frames, one in the middle and the last. For k = 2 the render is given the turns xzz:
  // the turns from --turn come first and the spin's own are added after them. Frame 0 has none of
  // its own.
  for (const int k : {0, 1, 2, 17, 35}) {
    const std::string png = (dir / "turned.png").string();
    ASSERT_EQ(run({"render", cube, "--png", png, "--turn", "x" + std::string(static_cast<std::size_t>(k), 'z'),
                   "--square-pixels", "--distance", "3000"})
                  .code,
              0);
    const test::Picture turned = test::readPng(png);
    EXPECT_EQ(animation.frames[static_cast<std::size_t>(k)].width, turned.width) << k;
    EXPECT_TRUE(animation.frames[static_cast<std::size_t>(k)].rgb == turned.rgb) << "frame " << k;
  }
  // At the monitor's shape, in ZORVH, without the status row.
  ASSERT_EQ(run({"spin", cube, "--gif", gif, "--build", "ZORVH", "--steps", "3", "--no-status"}).code, 0);
  // The spin names no axis, and its third frame is compared with a render after yy, so y is the
  // default axis. Frame 2 is two turns on, since frame 0 is the unturned figure.
  ASSERT_EQ(
      run({"render", cube, "--png", (dir / "h.png").string(), "--build", "ZORVH", "--turn", "yy", "--no-status"}).code,
      0);
  const test::Animation high = test::readGif(gif);
  ASSERT_EQ(high.frames.size(), 3u);
  // The default delay is 100 milliseconds, stored as 10.
  EXPECT_EQ(high.delays, std::vector<int>(3, 10));
  EXPECT_TRUE(high.frames[2].rgb == test::readPng(dir / "h.png").rgb);
  EXPECT_EQ(high.frames[2].width, 3200);
}

// A stop in any frame is a stop of the command: no file, the old one kept.
TEST(ShapeTool, SpinThatStopsLeavesTheOldFile) {
  test::ScratchDir dir;
  // The point lies far out along x, where it can be drawn at first. A turn about y moves points in
  // the x-z plane, so turn by turn it swings towards the viewer, and the eighth brings it too
  // close to project.
  test::writeBytes(dir / "FAR.SHP", test::bytesOf(" 2 \r\n 0  4990  0  0 \r\n 0  0  0  0 \r\n\x1a"));
  test::writeBytes(dir / "old.gif", test::bytesOf("old"));
  const Outcome o = run({"spin", (dir / "FAR.SHP").string(), "--gif", (dir / "old.gif").string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "zorv-shape: " + (dir / "FAR.SHP").string() +
                       ": ZORV stops with \"Overflow\" in the redraw after turn 8 (Y)\n");
  // Frames 0 to 7 could be drawn before the stop, so this also shows that the old file is not
  // replaced frame by frame.
  EXPECT_EQ(test::readBytes(dir / "old.gif"), test::bytesOf("old"));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"FAR.SHP", "old.gif"}));
}

// The README's picture is what its command makes today.
TEST(ShapeTool, ReadmePictureIsCurrent) {
  test::ScratchDir dir;
  const std::string figures = ZORV_FIGURES_DIR;
  ASSERT_EQ(run({"render", figures + "/CUBE.SHP", "--png", (dir / "cube.png").string(), "--turn", "yyyxx", "--distance",
                 "1000"})
                .code,
            0);
  const test::Picture made = test::readPng(dir / "cube.png");
  const test::Picture shown = test::readPng(std::string(ZORV_DOCS_DIR) + "/cube_turned.png");
  // 1600 is the 320-wide screen at 5 image pixels a column, the monitor's shape that render gives
  // by default.
  EXPECT_EQ(made.width, 1600);
  EXPECT_EQ(shown.width, made.width);
  // Only the pixels are compared, not the bytes of the two PNG files, so a change in compression
  // does not make the picture out of date.
  EXPECT_TRUE(shown.rgb == made.rgb);
}

}  // namespace
}  // namespace zorv::shape
