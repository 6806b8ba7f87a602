#include "host/shape/shape_tool.h"

#include <charconv>
#include <cmath>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>

#include "console/errors.h"
#include "console/screen_image.h"
#include "host/image/monitor_look.h"
#include "host/image/screen_picture.h"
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

const std::set<std::string_view> flags = {"--square-pixels", "--no-status"};

struct Arguments {
  const CommandEntry* entry = nullptr;
  std::string file;
  std::map<std::string, std::string> values;
  bool has(const std::string& name) const { return values.count(name) != 0; }
};

Arguments parseArguments(std::span<const std::string> arguments) {
  Arguments parsed;
  if (arguments.empty()) badInput("a command is missing (zorv-shape --help lists them)");
  for (const CommandEntry& entry : commands())
    if (entry.name == arguments[0]) parsed.entry = &entry;
  if (!parsed.entry) badInput("unknown command " + arguments[0] + " (zorv-shape --help lists them)");
  bool fileSeen = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    if (!name.starts_with("--")) {
      if (fileSeen) badInput("one input file only: " + arguments[i]);
      parsed.file = name;
      fileSeen = true;
      continue;
    }
    if (const std::size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    if (!parsed.entry->options.count(name))
      badInput(name + " is not an option of " + std::string(parsed.entry->name));
    if (parsed.has(name)) badInput(name + " given twice");
    if (flags.count(name)) {
      if (value) badInput(name + " takes no value");
      parsed.values[name] = "";
      continue;
    }
    if (!value) {
      if (i + 1 >= arguments.size()) badInput(name + " needs a value");
      value = arguments[++i];
    }
    parsed.values[name] = *value;
  }
  if (!fileSeen || parsed.file.empty()) badInput("the input file is missing");
  return parsed;
}

std::optional<long> wholeNumber(const std::string& text) {
  long n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

const VariantProfile& buildOf(const Arguments& a) {
  if (!a.has("--build")) return colourProfile;
  const std::string& b = a.values.at("--build");
  if (b == "ZORV") return colourProfile;
  if (b == "ZORVH") return highResolutionProfile;
  badInput("--build must be ZORV or ZORVH, not " + b);
}

int colourSetOf(const Arguments& a, const VariantProfile& profile) {
  if (!a.has("--colour-set")) return 1;
  const std::string& v = a.values.at("--colour-set");
  if (v != "0" && v != "1") badInput("--colour-set must be 0 or 1, not " + v);
  if (!profile.helpExitColourSet) badInput("--colour-set: ZORVH has no colour sets");
  return v == "0" ? 0 : 1;
}

image::MonitorLook monitorOf(const Arguments& a) {
  if (!a.has("--monitor")) return image::MonitorLook::colour;
  const std::string& v = a.values.at("--monitor");
  const std::optional<image::MonitorLook> look = image::monitorLookNamed(v);
  if (!look) badInput("--monitor must be colour, green, amber or white, not " + v);
  return *look;
}

ViewOptions viewOf(const Arguments& a) {
  ViewOptions view;
  view.profile = &buildOf(a);
  view.colourSet = colourSetOf(a, *view.profile);
  if (a.has("--turn")) {
    const std::string& t = a.values.at("--turn");
    if (t.size() > maxTurns) badInput("--turn takes at most " + std::to_string(maxTurns) + " turns");
    for (char c : t)
      if (!turnPlane(c)) badInput("--turn takes the axes x, y and z only, not " + t);
    view.turnKeys = t;
  }
  if (a.has("--distance")) {
    const std::string& d = a.values.at("--distance");
    const std::optional<long> n = wholeNumber(d);
    if (!n || *n < 1000 || *n > 10000 || *n % 1000 != 0)
      badInput("--distance must be 1000 to 10000 in steps of 1000, not " + d);
    view.distance = static_cast<int>(*n);
  }
  return view;
}

const std::string& outputOf(const Arguments& a, const std::string& option) {
  if (!a.has(option)) badInput(option + " is missing");
  if (a.values.at(option).empty()) badInput(option + " needs a file name");
  return a.values.at(option);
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
  const image::PixelBlock block = a.has("--square-pixels") ? image::PixelBlock{1, 1} : image::monitorBlock(picture.width);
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
  std::optional<double> fit;
  if (a.has("--fit")) {
    const std::string& f = a.values.at("--fit");
    double n = 0;
    const auto [end, error] = std::from_chars(f.data(), f.data() + f.size(), n);
    if (f.empty() || error != std::errc() || end != f.data() + f.size() || !std::isfinite(n) || n <= 0 ||
        n > 1e30)
      badInput("--fit must be a number of units above 0, not " + f);
    fit = n;
  }
  const std::vector<std::uint8_t> bytes = readInputFile(a.file, objFileLimit, "model file");
  Figure figure;
  try {
    const ObjModel model = parseObj(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    figure = figureFromObj(model, fit);
  } catch (const ObjError& error) {
    badInput(a.file + ", line " + std::to_string(error.line()) + ": " + error.what());
  }
  writeOutputFile(out, shapeFileBytes(figure));
}

void runCommand(const Arguments& a, std::ostream& out) {
  switch (a.entry->command) {
    case Command::info:
      out << shapeFileInfo(readShapeInput(a), a.file);
      return;
    case Command::render: return render(a);
    case Command::svg: return svg(a);
    case Command::obj: return obj(a);
    case Command::fromObj: return fromObj(a);
  }
}

}  // namespace

int runShapeCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      out << shapeUsage;
      return ShapeExit::done;
    }
    if (argument == "--version") {
      out << "zorv-shape " << ZORV_VERSION << "\n";
      return ShapeExit::done;
    }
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
