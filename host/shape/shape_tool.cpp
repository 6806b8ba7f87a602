#include "host/shape/shape_tool.h"

#include <charconv>
#include <cmath>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>

#include "console/errors.h"
#include "host/common/screen_picture.h"
#include "host/image/monitor_look.h"
#include "host/image/png_writer.h"
#include "host/options/command_line.h"
#include "host/shape/file_io.h"
#include "host/shape/from_obj.h"
#include "host/shape/info.h"
#include "host/shape/obj_reader.h"
#include "host/shape/obj_writer.h"
#include "host/shape/shape_bytes.h"
#include "host/shape/svg_writer.h"
#include "host/shape/tool_error.h"
#include "host/shape/view.h"

#ifndef ZORV_VERSION
#define ZORV_VERSION "unknown"
#endif

namespace zorv::shape {

const char* const shapeUsage =
    "usage: zorv-shape info FILE\n"
    "       zorv-shape render FILE --png OUT.png [VIEW] [--square-pixels] [--no-status]\n"
    "       zorv-shape svg FILE --out OUT.svg [VIEW] [--square-pixels]\n"
    "       zorv-shape obj FILE --out OUT.obj [--build B] [--colour-set N] [--monitor LOOK]\n"
    "       zorv-shape from-obj IN.obj --out FILE.SHP [--fit N]\n"
    "       zorv-shape --help | --version\n"
    "VIEW:\n"
    "  --build ZORV|ZORVH      the build that shows the figure (default ZORV)\n"
    "  --turn AXES             turn keys in order, 10 degrees each: --turn xxyz is X, X, Y, Z\n"
    "  --distance D            viewing distance, 1000 to 10000 in steps of 1000 (default 5000)\n"
    "  --colour-set 0|1        ZORV's colour set (default 1)\n"
    "  --monitor LOOK          colour, green, amber or white (default colour)\n"
    "  --square-pixels         one picture pixel per screen pixel, not the monitor's 4:3 shape\n"
    "  --no-status             the figure as the redraw leaves it: no status row, no cursor\n"
    "  --fit N                 from-obj: scale the model to a cube of N units about the origin\n"
    "Exit status: 0 done; 1 the program stops on the figure in this view; 2 bad command line,\n"
    "input or output.\n";

namespace {

// The largest files taken: a shape file written by the program is under 30 KB.
constexpr std::size_t shapeFileLimit = 1 << 20;
constexpr std::size_t objFileLimit = 64u << 20;
constexpr std::size_t maxTurns = 1000;

enum class Command { info, render, svg, obj, fromObj };

struct CommandEntry {
  std::string_view name;
  Command command;
  std::set<std::string_view> options;  // the options it takes
};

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
      {"obj", Command::obj, {"--out", "--build", "--colour-set", "--monitor"}},
      {"from-obj", Command::fromObj, {"--out", "--fit"}},
  };
  return entries;
}

std::optional<long> wholeNumber(const std::string& text) {
  long n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::optional<double> unitsAboveZero(const std::string& text) {
  double n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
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
      {"--out", OptionKind::value, options::notEmpty("a file name")},
      {"--build", OptionKind::value,
       [](const std::string& value) { return profileNamed(value) ? "" : options::mustBe("ZORV or ZORVH", value); }},
      {"--turn", OptionKind::value,
       [](const std::string& value) {
         if (value.size() > maxTurns) return "takes at most " + std::to_string(maxTurns) + " turns";
         for (char c : value)
           if (!turnPlane(c)) return "takes the axes x, y and z only, not " + value;
         return std::string();
       }},
      {"--distance", OptionKind::value,
       [](const std::string& value) {
         const std::optional<long> n = wholeNumber(value);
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
  };
  return table;
}

struct Arguments {
  const CommandEntry* entry = nullptr;
  std::string file;
  options::CommandLine line;
  bool has(const std::string& name) const { return line.has(name); }
  const std::string& value(const std::string& name) const { return line.value(name); }
};

Arguments parseArguments(std::span<const std::string> arguments) {
  Arguments parsed;
  if (arguments.empty()) badInput("a command is missing (zorv-shape --help lists them)");
  for (const CommandEntry& entry : commands())
    if (entry.name == arguments[0]) parsed.entry = &entry;
  if (!parsed.entry) badInput("unknown command " + arguments[0] + " (zorv-shape --help lists them)");
  std::vector<options::Option> table;
  for (const options::Option& option : allOptions())
    if (parsed.entry->options.count(option.name)) table.push_back(option);
  try {
    parsed.line = options::parseCommandLine(arguments.subspan(1), table, 1);
  } catch (const options::CommandLineError& error) {
    using Problem = options::CommandLineError::Problem;
    if (error.problem == Problem::unknownOption)
      badInput(error.option + " is not an option of " + std::string(parsed.entry->name));
    if (error.problem == Problem::unexpectedArgument) badInput("one input file only: " + error.argument);
    badInput(error.message);
  }
  if (parsed.line.arguments.empty() || parsed.line.arguments[0].empty()) badInput("the input file is missing");
  parsed.file = parsed.line.arguments[0];
  return parsed;
}

// The values below were held to their rules as they were read.
const VariantProfile& buildOf(const Arguments& a) {
  return a.has("--build") ? *profileNamed(a.value("--build")) : colourProfile;
}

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

const std::string& outputOf(const Arguments& a, const std::string& option) {
  if (!a.has(option)) badInput(option + " is missing");
  return a.value(option);
}

std::vector<std::uint8_t> readShapeInput(const Arguments& a) {
  return readInputFile(a.file, shapeFileLimit, "shape file");
}

void render(const Arguments& a) {
  const std::string& out = outputOf(a, "--png");
  const ViewOptions view = viewOf(a);
  const image::MonitorLook monitor = monitorOf(a);
  const std::vector<std::uint8_t> bytes = readShapeInput(a);
  readFigure(bytes, a.file);
  const ShownFigure shown = showFigure(bytes, a.file, view);
  ScreenImage picture;
  renderScreen(a.has("--no-status") ? *shown.drawing : *shown.screen, false, picture);
  image::applyMonitorLook(monitor, picture);
  const image::PixelBlock block =
      a.has("--square-pixels") ? image::PixelBlock{1, 1} : image::monitorBlock(picture.width);
  writeOutputFile(out, [&](WholeFile& file) {
    if (const std::string problem = image::writePng(picture, block, file); !problem.empty())
      badInput("cannot write " + out + ": " + problem);
  });
}

void svg(const Arguments& a) {
  const std::string& out = outputOf(a, "--out");
  const ViewOptions view = viewOf(a);
  SvgLook look{view.colourSet, monitorOf(a), a.has("--square-pixels")};
  const std::vector<std::uint8_t> bytes = readShapeInput(a);
  readFigure(bytes, a.file);
  ShownFigure shown = showFigure(bytes, a.file, view);
  // Where the redraw begins its first line: the screen's last point once it is cleared.
  ScreenState& screen = *shown.drawing;
  screen.clearScreen();
  std::string text;
  try {
    text = figureToSvg(*shown.state, *view.profile, screen, look);
  } catch (const FatalError& error) {
    // The redraw of the same state has just passed; a stop here would be a fault of this tool.
    throw std::logic_error("the strokes stop where the redraw did not: " + std::string(errorMessage(error.code)));
  }
  writeOutputFile(out, text);
}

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

void obj(const Arguments& a) {
  const std::string& out = outputOf(a, "--out");
  ObjLook look;
  look.profile = &buildOf(a);
  look.colourSet = colourSetOf(a, *look.profile);
  look.monitor = monitorOf(a);
  const std::string mtlPath = replaceExtension(out, ".mtl");
  if (mtlPath == out) badInput("--out " + out + ": the material library would have the same name");
  for (const char c : baseName(mtlPath))
    if (static_cast<unsigned char>(c) < 32 || c == 127)
      badInput("--out " + out + ": the OBJ cannot name a material library whose name holds a control character");
  const std::vector<std::uint8_t> bytes = readShapeInput(a);
  const Figure figure = withFileDigits(readFigure(bytes, a.file), bytes);
  const ObjFiles files = figureToObj(figure, baseName(a.file), baseName(mtlPath), look);
  writeOutputFile(mtlPath, files.mtl);
  writeOutputFile(out, files.obj);
}

void fromObj(const Arguments& a) {
  const std::string& out = outputOf(a, "--out");
  const std::optional<double> fit = a.has("--fit") ? unitsAboveZero(a.value("--fit")) : std::nullopt;
  const std::vector<std::uint8_t> bytes = readInputFile(a.file, objFileLimit, "model file");
  Figure figure;
  try {
    const ObjModel model = parseObj(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    figure = figureFromObj(model, fit);
  } catch (const ObjError& error) { badInput(a.file + ", line " + std::to_string(error.line()) + ": " + error.what()); }
  writeOutputFile(out, shapeFileBytes(figure));
}

void runCommand(const Arguments& a, std::ostream& out) {
  switch (a.entry->command) {
    case Command::info: out << shapeFileInfo(readShapeInput(a), a.file); return;
    case Command::render: return render(a);
    case Command::svg: return svg(a);
    case Command::obj: return obj(a);
    case Command::fromObj: return fromObj(a);
  }
}

}  // namespace

int runShapeCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  if (const auto action = options::helpOrVersion(arguments, allOptions())) {
    if (*action == options::CommandLine::Action::help)
      out << shapeUsage;
    else
      out << "zorv-shape " << ZORV_VERSION << "\n";
    return ShapeExit::done;
  }
  try {
    runCommand(parseArguments(arguments), out);
    out.flush();
    if (!out) badInput("cannot write to standard output");
  } catch (const ToolError& error) {
    // One line, whatever a file name holds.
    std::string line = error.message;
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    err << "zorv-shape: " << line << "\n";
    return error.exitCode;
  } catch (const std::bad_alloc&) {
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
