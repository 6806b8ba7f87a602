/*
 * Turns one zorv-shape command line into one run of a command and an exit code. parseArguments
 * finds the command's entry and has the options held to the rules of the option table, so the
 * helpers after it convert values without testing them again. The commands that write a file
 * settle their options first, then open the input, check the output path with it, and only then
 * read and convert. The picture commands replay the program on the figure through showFigure,
 * while the exports work on the figure as read from the file. Expected failures travel as
 * ToolError up to runShapeCommand, which prints them.
 */
#include "host/shape/shape_tool.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>

#include "console/errors.h"
#include "host/common/screen_picture.h"
#include "host/image/gif_writer.h"
#include "host/image/monitor_look.h"
#include "host/image/png_writer.h"
#include "host/options/command_line.h"
#include "host/shape/dxf_writer.h"
#include "host/shape/file_io.h"
#include "host/shape/from_obj.h"
#include "host/shape/gltf_writer.h"
#include "host/shape/info.h"
#include "host/shape/obj_reader.h"
#include "host/shape/obj_writer.h"
#include "host/shape/shape_bytes.h"
#include "host/shape/svg_writer.h"
#include "host/shape/tool_error.h"
#include "host/shape/view.h"

#ifndef ZORV_VERSION
// Taken when the build defines no version, so that --version still has a text to print.
#define ZORV_VERSION "unknown"
#endif

namespace zorv::shape {

// The ranges and defaults are written out by hand: a change to a check in allOptions, to maxTurns
// or to the defaults in spin and colourSetOf must be made in this text too.
const char* const shapeUsage =
    "usage: zorv-shape info FILE\n"
    "       zorv-shape render FILE --png OUT.png [VIEW] [--square-pixels] [--no-status]\n"
    "       zorv-shape svg FILE --out OUT.svg [VIEW] [--square-pixels]\n"
    "       zorv-shape spin FILE --gif OUT.gif [VIEW] [--axis x|y|z] [--steps N] [--delay MS]\n"
    "       zorv-shape obj FILE --out OUT.obj [--build B] [--colour-set N] [--monitor LOOK]\n"
    "       zorv-shape gltf FILE --out OUT.gltf|OUT.glb [--build B] [--colour-set N] [--monitor LOOK]\n"
    "       zorv-shape dxf FILE --out OUT.dxf [--build B] [--colour-set N] [--monitor LOOK]\n"
    "       zorv-shape from-obj IN.obj --out FILE.SHP [--fit N] [--weld D]\n"
    "       zorv-shape --help | --version\n"
    "VIEW:\n"
    "  --build ZORV|ZORVH      the build that shows the figure (default ZORV)\n"
    "  --turn AXES             turn keys in order, 10 degrees each: --turn xxyz is X, X, Y, Z\n"
    "  --distance D            viewing distance, 1000 to 10000 in steps of 1000 (default 5000)\n"
    "  --colour-set 0|1        ZORV's colour set (default 1)\n"
    "  --monitor LOOK          colour, green, amber or white (default colour)\n"
    "  --square-pixels         one picture pixel per screen pixel, not the monitor's 4:3 shape\n"
    "  --no-status             the figure as the redraw leaves it: no status row, no cursor\n"
    "  --axis x|y|z            spin: the turn key of each step (default y)\n"
    "  --steps N               spin: frames, one turn more each, 1 to 1000 (default 36, a full turn)\n"
    "  --delay MS              spin: milliseconds a frame, 20 to 10000 in steps of 10 (default 100)\n"
    "  --fit N                 from-obj: scale the model to a cube of N units about the origin\n"
    "  --weld D                from-obj: vertices within D of one another are one (default: equal ones)\n"
    "Exit status: 0 done; 1 the program stops on the figure in this view; 2 bad command line,\n"
    "input or output.\n";

namespace {

// The largest files taken: a shape file written by the program is under 30 KB.
constexpr std::size_t shapeFileLimit = 1 << 20;
// 64 MiB, 64 times the limit for shape files; fromObj hands it to InputFile as the most it takes.
constexpr std::size_t objFileLimit = 64u << 20;
// Bounds the length of --turn, the number of --steps, and in spin the two together. This also
// bounds the work, because showFigure makes an edit loop pass and a redraw for each turn and
// starts afresh for each picture: a spin of 36 frames without --turn replays 0 + 1 + ... + 35 =
// 630 turns.
constexpr std::size_t maxTurns = 1000;

// A new command needs a row in commands() and a case in runCommand, whose switch has no default
// and would do nothing for a value it does not list.
enum class Command { info, render, svg, spin, obj, gltf, dxf, fromObj };

// The string views point at literals, so a row owns no text and needs none kept alive for it.
struct CommandEntry {
  std::string_view name;
  Command command;
  std::set<std::string_view> options;  // the options it takes
};

// The table is static because Arguments::entry keeps a pointer to one of its rows while the
// command runs.
const std::vector<CommandEntry>& commands() {
  static const std::vector<CommandEntry> entries = {
      {"info", Command::info, {}},
      {"render",
       Command::render,
       {"--png", "--build", "--turn", "--distance", "--colour-set", "--monitor", "--square-pixels", "--no-status"}},
      {"svg",
       Command::svg,
       // The lines alone: --no-status is taken, and there is no status row to leave out.
       {"--out", "--build", "--turn", "--distance", "--colour-set", "--monitor", "--square-pixels", "--no-status"}},
      {"spin",
       Command::spin,
       {"--gif", "--build", "--turn", "--distance", "--colour-set", "--monitor", "--square-pixels", "--no-status",
        "--axis", "--steps", "--delay"}},
      {"obj", Command::obj, {"--out", "--build", "--colour-set", "--monitor"}},
      {"gltf", Command::gltf, {"--out", "--build", "--colour-set", "--monitor"}},
      {"dxf", Command::dxf, {"--out", "--build", "--colour-set", "--monitor"}},
      {"from-obj", Command::fromObj, {"--out", "--fit", "--weld"}},
  };
  return entries;
}

// Gives a number only if the whole text is one: 36 is taken, while 36x, a leading blank or plus
// sign, an empty text and a number too large for long give nullopt. A negative number is taken, so
// the callers test the range.
std::optional<long> wholeNumber(const std::string& text) {
  long n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Works as wholeNumber does, for decimal numbers above 0 and up to 1e30, such as 2.5 or 1e3.
std::optional<double> unitsAboveZero(const std::string& text) {
  double n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars also reads inf and nan. A NaN compares false with both bounds and would slip past
  // them, so isfinite has to refuse it.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(n) || n <= 0 ||
      n > 1e30)
    return std::nullopt;
  return n;
}

using options::OptionKind;

// Every option of every command; each command takes those its entry names.
const std::vector<options::Option>& allOptions() {
  static const std::vector<options::Option> table = {
      {"--help", OptionKind::help},
      {"-h", OptionKind::help},
      {"--version", OptionKind::version},
      {"--png", OptionKind::value, options::notEmpty("a file name")},
      {"--gif", OptionKind::value, options::notEmpty("a file name")},
      {"--out", OptionKind::value, options::notEmpty("a file name")},
      {"--build", OptionKind::value,
       [](const std::string& value) { return profileNamed(value) ? "" : options::mustBe("ZORV or ZORVH", value); }},
      {"--turn", OptionKind::value,
       [](const std::string& value) {
         // The length is tested first because the message below repeats the value: this holds it
         // to 1000 characters.
         if (value.size() > maxTurns) return "takes at most " + std::to_string(maxTurns) + " turns";
         for (char c : value)
           if (!turnPlane(c)) return "takes the axes x, y and z only, not " + value;
         // The other returns of this lambda are std::string, and a bare literal here would make
         // the deduced return types disagree.
         return std::string();
       }},
      {"--distance", OptionKind::value,
       [](const std::string& value) {
         const std::optional<long> n = wholeNumber(value);
         // showFigure steps the distance until it equals this value exactly, so a value between
         // two steps, such as 2500, must be refused here.
         const bool taken = n && *n >= 1000 && *n <= 10000 && *n % 1000 == 0;
         return taken ? "" : options::mustBe("1000 to 10000 in steps of 1000", value);
       }},
      {"--colour-set", OptionKind::value,
       [](const std::string& value) { return value == "0" || value == "1" ? "" : options::mustBe("0 or 1", value); }},
      {"--monitor", OptionKind::value,
       [](const std::string& value) {
         return image::monitorLookNamed(value) ? "" : options::mustBe("colour, green, amber or white", value);
       }},
      {"--square-pixels", OptionKind::flag},
      {"--no-status", OptionKind::flag},
      {"--fit", OptionKind::value,
       [](const std::string& value) {
         return unitsAboveZero(value) ? "" : options::mustBe("a number of units above 0", value);
       }},
      {"--weld", OptionKind::value,
       [](const std::string& value) {
         return unitsAboveZero(value) ? "" : options::mustBe("a distance above 0", value);
       }},
      {"--axis", OptionKind::value,
       [](const std::string& value) {
         // The size test refuses xy, of which spin would use the first letter only. Capitals are
         // taken, since turnPlane ignores case.
         return value.size() == 1 && turnPlane(value[0]) ? "" : options::mustBe("x, y or z", value);
       }},
      {"--steps", OptionKind::value, options::wholeNumberFrom(1, static_cast<int>(maxTurns))},
      {"--delay", OptionKind::value,
       [](const std::string& value) {
         const std::optional<long> n = wholeNumber(value);
         // spin divides the delay by 10 for the GIF, which counts in hundredths of a second: 100
         // becomes 10, while 25 would lose its last 5 ms.
         const bool taken = n && *n >= 20 && *n <= 10000 && *n % 10 == 0;
         return taken ? "" : options::mustBe("20 to 10000 in steps of 10", value);
       }},
  };
  return table;
}

// A command line that has passed parseArguments: entry is then not null and file not empty, and
// the commands rely on both.
struct Arguments {
  const CommandEntry* entry = nullptr;
  std::string file;
  options::CommandLine line;
  bool has(const std::string& name) const { return line.has(name); }
  const std::string& value(const std::string& name) const { return line.value(name); }
};

// Throws a ToolError for whatever is wrong with the command line as such. Rules that depend on two
// options together, or on an option being required, are left to the helpers below.
Arguments parseArguments(std::span<const std::string> arguments) {
  Arguments parsed;
  if (arguments.empty()) badInput("a command is missing (zorv-shape --help lists them)");
  for (const CommandEntry& entry : commands())
    if (entry.name == arguments[0]) parsed.entry = &entry;
  if (!parsed.entry) badInput("unknown command " + arguments[0] + " (zorv-shape --help lists them)");
  // Only the options of this command go into the table, so an option of another one is refused as
  // unknown: svg with --gif gives "--gif is not an option of svg". The help and version options
  // are in no entry, as runShapeCommand deals with them before parsing.
  std::vector<options::Option> table;
  for (const options::Option& option : allOptions())
    if (parsed.entry->options.count(option.name)) table.push_back(option);
  try {
    // The command's own name is dropped first, or it would count as the input file.
    parsed.line = options::parseCommandLine(arguments.subspan(1), table, 1);
  } catch (const options::CommandLineError& error) {
    using Problem = options::CommandLineError::Problem;
    if (error.problem == Problem::unknownOption)
      badInput(error.option + " is not an option of " + std::string(parsed.entry->name));
    if (error.problem == Problem::unexpectedArgument) badInput("one input file only: " + error.argument);
    badInput(error.message);
  }
  // An empty argument, as a shell passes for an unset quoted variable, counts as no file at all.
  if (parsed.line.arguments.empty() || parsed.line.arguments[0].empty()) badInput("the input file is missing");
  parsed.file = parsed.line.arguments[0];
  return parsed;
}

// The values below were held to their rules as they were read.
const VariantProfile& buildOf(const Arguments& a) {
  return a.has("--build") ? *profileNamed(a.value("--build")) : colourProfile;
}

// The conflict with the build is tested here and not in the option table, where a check sees one
// value only. For a build without colour sets even --colour-set 1 is refused, but leaving the
// option out gives 1 for either build.
int colourSetOf(const Arguments& a, const VariantProfile& profile) {
  if (!a.has("--colour-set")) return 1;
  if (!profile.helpExitColourSet) badInput("--colour-set: ZORVH has no colour sets");
  return a.value("--colour-set") == "0" ? 0 : 1;
}

image::MonitorLook monitorOf(const Arguments& a) {
  return a.has("--monitor") ? *image::monitorLookNamed(a.value("--monitor")) : image::MonitorLook::colour;
}

ViewOptions viewOf(const Arguments& a) {
  ViewOptions view;
  view.profile = &buildOf(a);
  view.colourSet = colourSetOf(a, *view.profile);
  view.turnKeys = a.value("--turn");
  if (a.has("--distance")) view.distance = static_cast<int>(*wholeNumber(a.value("--distance")));
  return view;
}

// The option table can judge a value but not its absence, so each command asks here for the output
// option it cannot do without.
const std::string& outputOf(const Arguments& a, const std::string& option) {
  if (!a.has(option)) badInput(option + " is missing");
  return a.value(option);
}

InputFile shapeInput(const Arguments& a) { return InputFile(a.file, shapeFileLimit, "shape file"); }

// The screen after the view's keys, as render writes it: in the monitor's look.
ScreenImage pictureOf(const std::vector<std::uint8_t>& bytes, const Arguments& a, const ViewOptions& view) {
  // Each call replays the program from its start, and nothing is kept between calls. The drawing
  // was copied before the last edit loop pass and the screen was captured during it, so
  // --no-status is a choice between two screens and needs no erasing.
  const ShownFigure shown = showFigure(bytes, a.file, view);
  ScreenImage picture;
  renderScreen(a.has("--no-status") ? *shown.drawing : *shown.screen, false, picture);
  image::applyMonitorLook(monitorOf(a), picture);
  return picture;
}

// The block depends on the picture's width, so the picture must be rendered before this is asked.
image::PixelBlock blockOf(const Arguments& a, const ScreenImage& picture) {
  return a.has("--square-pixels") ? image::PixelBlock{1, 1} : image::monitorBlock(picture.width);
}

void render(const Arguments& a) {
  const std::string& out = outputOf(a, "--png");
  const ViewOptions view = viewOf(a);
  InputFile input = shapeInput(a);
  checkOutput(out, "--png", input);
  const std::vector<std::uint8_t> bytes = input.readAll();
  // The figure is thrown away; the call is there for its error. A file that does not read ends
  // here with exit code 2, whereas the same stop inside showFigure would be reported as the
  // program stopping in this view, with exit code 1.
  readFigure(bytes, a.file);
  // The picture is finished before the output is begun, so a stop of the program cannot leave a
  // partial file.
  const ScreenImage picture = pictureOf(bytes, a, view);
  writeOutputFile(out, [&](WholeFile& file) {
    if (const std::string problem = image::writePng(picture, blockOf(a, picture), file); !problem.empty())
      badInput("cannot write " + out + ": " + problem);
  });
}

// Frame k: the view turned k more times about the axis, as render --turn gives it. A stop in
// any frame leaves no file.
void spin(const Arguments& a) {
  const std::string& out = outputOf(a, "--gif");
  const ViewOptions view = viewOf(a);
  const char axis = a.has("--axis") ? a.value("--axis")[0] : 'y';
  const int steps = a.has("--steps") ? options::wholeNumberOf(a.value("--steps")) : 36;
  const int delay = a.has("--delay") ? options::wholeNumberOf(a.value("--delay")) : 100;
  // The first frame has no turn of its own, so N steps add N - 1 turns. With 36 steps a --turn of
  // 965 keys comes to 1000 and is taken; 966 keys come to 1001 and are refused.
  if (view.turnKeys.size() + static_cast<std::size_t>(steps) - 1 > maxTurns)
    badInput("--turn and --steps together take at most " + std::to_string(maxTurns) + " turns");
  InputFile input = shapeInput(a);
  checkOutput(out, "--gif", input);
  const std::vector<std::uint8_t> bytes = input.readAll();
  // As in render, an unreadable file must fail as bad input before any frame is tried.
  readFigure(bytes, a.file);
  // The shades a graphics screen of the build can show, in the monitor's look.
  std::vector<std::uint32_t> shades;
  // The list must hold the shades that pictureOf leaves in the frames, so it goes through the same
  // build, colour set and monitor look: 4 colours in the colour mode, otherwise 2.
  const ScreenMode mode = view.profile->graphicsMode;
  for (int colour = 0; colour < (mode == ScreenMode::colourGraphics ? 4 : 2); ++colour)
    shades.push_back(
        image::monitorShade(monitorOf(a), graphicsShade(mode, view.colourSet, storedColourValue(mode, colour))));
  // Drawn ahead of the writer, which needs the pixel block and so the width of a finished picture.
  const ScreenImage first = pictureOf(bytes, a, view);
  writeOutputFile(out, [&](WholeFile& file) {
    image::GifWriter gif(file, shades, blockOf(a, first), delay / 10);
    // The GIF writer reports a problem as text. Throwing it as a ToolError leaves the callback at
    // once, so no further frame is drawn for a file that cannot be written.
    const auto check = [&](const std::string& problem) {
      if (!problem.empty()) badInput("cannot write " + out + ": " + problem);
    };
    check(gif.add(first));
    ViewOptions turned = view;
    // One key is added per frame: --turn x with axis y shows x, xy, xyy and so on. With the
    // default 36 steps of 10 degrees the last frame stands at 350 degrees, so the loop closes
    // without showing the first view twice.
    for (int k = 1; k < steps; ++k) {
      turned.turnKeys += axis;
      check(gif.add(pictureOf(bytes, a, turned)));
    }
    check(gif.finish());
  });
}

void svg(const Arguments& a) {
  const std::string& out = outputOf(a, "--out");
  const ViewOptions view = viewOf(a);
  SvgLook look{view.colourSet, monitorOf(a), a.has("--square-pixels")};
  InputFile input = shapeInput(a);
  checkOutput(out, "--out", input);
  const std::vector<std::uint8_t> bytes = input.readAll();
  readFigure(bytes, a.file);
  // The full replay is needed for its state, which holds the figure after the reading and the
  // turns; the strokes are then traced from that state.
  ShownFigure shown = showFigure(bytes, a.file, view);
  // Where the redraw begins its first line: the screen's last point once it is cleared.
  ScreenState& screen = *shown.drawing;
  screen.clearScreen();
  std::string text;
  try {
    // The text is complete before the output file is touched.
    text = figureToSvg(*shown.state, *view.profile, screen, look);
  } catch (const FatalError& error) {
    // The redraw of the same state has just passed; a stop here would be a fault of this tool.
    throw std::logic_error("the strokes stop where the redraw did not: " + std::string(errorMessage(error.code)));
  }
  writeOutputFile(out, text);
}

// A dot counts only within the last path part and not as its first character after a slash:
// out/cube.v2.obj becomes out/cube.v2.mtl, run.1/cube becomes run.1/cube.mtl, and out/.obj becomes
// out/.obj.mtl.
std::string replaceExtension(const std::string& path, const std::string& extension) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? path.substr(0, dot) : path) + extension;
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The result includes the dot and is in lower case, so out/Model.GLB gives .glb. A name that only
// begins with a dot has no extension.
std::string extensionOf(const std::string& path) {
  const std::string base = baseName(path);
  const std::size_t dot = base.rfind('.');
  std::string extension = dot == std::string::npos || dot == 0 ? "" : base.substr(dot);
  // tolower is undefined for negative values, which a plain char from a non-ASCII name can have.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// The exports' counterpart of viewOf: no turns and no distance, because they take the figure as
// the file holds it.
ObjLook lookOf(const Arguments& a) {
  ObjLook look;
  look.profile = &buildOf(a);
  look.colourSet = colourSetOf(a, *look.profile);
  look.monitor = monitorOf(a);
  return look;
}

// The figure as the file holds it, with the file's own digits.
Figure figureOf(InputFile& input, const std::string& name) {
  // The bytes are kept because they are used twice: for the values, then for the digits those
  // values were written with.
  const std::vector<std::uint8_t> bytes = input.readAll();
  return withFileDigits(readFigure(bytes, name), bytes);
}

void obj(const Arguments& a) {
  const std::string& out = outputOf(a, "--out");
  const ObjLook look = lookOf(a);
  const std::string mtlPath = replaceExtension(out, ".mtl");
  // This happens when --out itself ends in .mtl; the two files would then overwrite one another.
  if (mtlPath == out) badInput("--out " + out + ": the material library would have the same name");
  for (const char c : baseName(mtlPath))
    if (static_cast<unsigned char>(c) < 32 || c == 127)
      badInput("--out " + out + ": the OBJ cannot name a material library whose name holds a control character");
  InputFile input = shapeInput(a);
  checkOutput(out, "--out", input);
  // Both outputs are checked before the input is read, so a bad library path is found before
  // either file is written.
  checkOutput(mtlPath, "--out " + out + ": its material library", input);
  // The OBJ names its library without a directory. That holds because replaceExtension keeps the
  // path, which puts the two files side by side.
  const ObjFiles files = figureToObj(figureOf(input, a.file), baseName(a.file), baseName(mtlPath), look);
  writeOutputFiles({{mtlPath, files.mtl}, {out, files.obj}});
}

void gltf(const Arguments& a) {
  const std::string& out = outputOf(a, "--out");
  const std::string extension = extensionOf(out);
  // The extension alone decides between text and binary, so any other is refused before the input
  // is opened.
  if (extension != ".gltf" && extension != ".glb")
    badInput("--out " + out + ": a glTF file ends in .gltf (text) or .glb (binary)");
  const ObjLook look = lookOf(a);
  InputFile input = shapeInput(a);
  checkOutput(out, "--out", input);
  const Figure figure = figureOf(input, a.file);
  writeOutputFile(out, figureToGltf(figure, objectName(baseName(a.file)), look, extension == ".glb"));
}

void dxf(const Arguments& a) {
  const std::string& out = outputOf(a, "--out");
  const ObjLook look = lookOf(a);
  InputFile input = shapeInput(a);
  checkOutput(out, "--out", input);
  writeOutputFile(out, figureToDxf(figureOf(input, a.file), baseName(a.file), look));
}

void fromObj(const Arguments& a) {
  const std::string& out = outputOf(a, "--out");
  FromObjOptions options;
  // An option left out leaves its field as FromObjOptions sets it.
  if (a.has("--fit")) options.fit = unitsAboveZero(a.value("--fit"));
  if (a.has("--weld")) options.weld = unitsAboveZero(a.value("--weld"));
  InputFile input(a.file, objFileLimit, "model file");
  checkOutput(out, "--out", input);
  Figure figure;
  try {
    figure = figureFromObj(input, options);
  } catch (const ObjError& error) {
    badInput(a.file + ", line " + std::to_string(error.line()) + ": " + error.what());
  } catch (const ModelRefused& refused) { badInput(a.file + ": " + refused.message); }
  writeOutputFile(out, shapeFileBytes(figure));
}

// info is the one command that writes to the stream; the others write files and leave it empty.
void runCommand(const Arguments& a, std::ostream& out) {
  switch (a.entry->command) {
    case Command::info: out << shapeFileInfo(shapeInput(a).readAll(), a.file); return;
    case Command::render: return render(a);
    case Command::svg: return svg(a);
    case Command::spin: return spin(a);
    case Command::obj: return obj(a);
    case Command::gltf: return gltf(a);
    case Command::dxf: return dxf(a);
    case Command::fromObj: return fromObj(a);
  }
}

}  // namespace

// Catches the failures of a command and turns them into an exit code and one line on err.
int runShapeCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  // Asked before the parsing, so that help and version need neither a command nor an input file.
  if (const auto action = options::helpOrVersion(arguments, allOptions())) {
    if (*action == options::CommandLine::Action::help)
      out << shapeUsage;
    else
      out << "zorv-shape " << ZORV_VERSION << "\n";
    return ShapeExit::done;
  }
  try {
    runCommand(parseArguments(arguments), out);
    // Buffered output may fail only when it is flushed, on a full disk for example, so the stream
    // is tested after this.
    out.flush();
    if (!out) badInput("cannot write to standard output");
  } catch (const ToolError& error) {
    // One line, whatever a file name holds.
    std::string line = error.message;
    // A line break in a file name would split the message in two, so control characters become
    // question marks.
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    err << "zorv-shape: " << line << "\n";
    return error.exitCode;
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception and must be caught ahead of it, or a lack of memory
    // would be reported as an internal error.
    err << "zorv-shape: out of memory\n";
    return ShapeExit::badInput;
  } catch (const std::exception& error) {
    // A fault of this program, not of the input; still one line and no crash.
    err << "zorv-shape: internal error: " << error.what() << "\n";
    return ShapeExit::badInput;
  }
  return ShapeExit::done;
}

}  // namespace zorv::shape
