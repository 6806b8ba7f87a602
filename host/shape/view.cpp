/*
 * Shows a figure by running the program itself on it: start, help screen, view keys, reading the
 * file, turns. The input comes from a scripted host and a directory in memory that holds only the
 * figure. The order matters, since distance and colour set are settled before the file is read and
 * the turns act on the points it brings. A stop of the program becomes a ToolError that says at
 * which step it happened.
 */
#include "host/shape/view.h"

#include <cctype>
#include <stdexcept>

#include "console/console.h"
#include "console/errors.h"
#include "editor/commands.h"
#include "editor/edit_loop.h"
#include "editor/file_commands.h"
#include "editor/help_screen.h"
#include "editor/key_tables.h"
#include "geometry/redraw.h"
#include "geometry/rotation.h"
#include "host/files/memory_file_system.h"
#include "host/script/script_host.h"
#include "host/shape/tool_error.h"

namespace zorv::shape {

namespace {

// The name the file has in the run's directory; it shows only in the dialogue.
constexpr std::string_view fileNameInRun = "FIGURE.SHP";

// The script host, keeping the screen as the last poll that found nothing showed it.
class CapturingHost : public script::ScriptHost {
public:
  CapturingHost() : ScriptHost({}, script::ScriptEnd::idle) {}
  // Null, as at the start, means that polls store nothing. The screen pointed to must outlive the
  // polls that follow.
  void captureInto(ScreenState* screen) { capture_ = screen; }
  void pollFoundNothing(const ScreenState& screen) override {
    if (capture_) *capture_ = screen;
  }

private:
  ScreenState* capture_ = nullptr;
};

}  // namespace

// The plane comes from the program's own key table, so a turn here is the turn that key makes
// there. Either case is taken; a key other than X, Y and Z is refused before the table is
// searched.
std::optional<RotationPlane> turnPlane(char key) {
  const int code = std::toupper(static_cast<unsigned char>(key));
  if (code != 'X' && code != 'Y' && code != 'Z') return std::nullopt;
  for (const PlainKeyEntry& entry : plainKeyTable)
    if (entry.match == KeyMatch::code && entry.code == code && entry.then.state == ProgramState::rotation)
      return entry.then.plane;
  return std::nullopt;
}

ShownFigure showFigure(const std::vector<std::uint8_t>& shapeFile, const std::string& name, const ViewOptions& view) {
  const VariantProfile& profile = *view.profile;
  CapturingHost host;
  // The run's directory holds the one figure file and takes nothing new.
  MemoryFileSystem directory;
  directory.files[std::string(fileNameInRun)] = shapeFile;
  directory.createFault = ErrorCode::diskWriteProtect;
  Console console(profile.graphicsMode, host, directory);
  ShownFigure shown;
  shown.state = std::make_unique<DrawingState>();
  DrawingState& state = *shown.state;
  // Set ahead of each step, because the handler at the end has no other way to tell where the stop
  // came from. A stop in the second of the turns xy reads "in turn 2 (Y)".
  std::string where = "on the way to the drawing screen";

  auto redraw = [&] { redrawScene(state, profile, console.screen); };
  auto pass = [&] { editLoopPass(console, profile, state); };
  try {
    initDrawingState(state);
    host.type(" ");
    showHelpScreen(console, profile);
    leaveHelpScreen(console.screen, profile);
    redraw();
    // Each key below is taken by one pass of the edit loop, which shows the cursor and the
    // status row before it polls; the last pass finds no key.
    while (state.viewDistance != Single(view.distance)) {
      pass();
      // The loop ends only on exact equality, so view.distance must be a value that the steps
      // reach.
      if (state.viewDistance > Single(view.distance))
        lessenViewDistance(state);
      else
        increaseViewDistance(state);
      redraw();
    }
    // The start shows colour set 1, so only 0 needs the toggle, and only in a build that has
    // colour sets.
    if (profile.helpExitColourSet && view.colourSet == 0) {
      pass();
      toggleColourSet(console.screen, state);
    }
    pass();
    where = "while reading the file";
    // The answers are queued before the call, since readShape takes its keys from the host and
    // would otherwise find none.
    host.type("Y");
    host.type(fileNameInRun);
    host.type("\r");
    readShape(console, state, profile);
    where = "in the redraw after reading";
    redraw();
    int step = 0;
    for (char key : view.turnKeys) {
      const std::optional<RotationPlane> plane = turnPlane(key);
      // The command line has already refused other keys, so reaching this is an error of the
      // caller and not of the input.
      if (!plane) throw std::logic_error("not a turn key");
      ++step;
      const std::string turn = "turn " + std::to_string(step) + " (" +
                               std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key)))) + ")";
      where = "where the edit loop shows the cursor before " + turn;
      pass();
      where = "in " + turn;
      turnPoints(state, *plane);
      where = "in the redraw after " + turn;
      redraw();
    }
    // Copied before the next pass adds the cursor and the status row; this is the picture for
    // --no-status.
    shown.drawing = std::make_unique<ScreenState>(console.screen);
    where = "where the edit loop shows the cursor after the last key";
    shown.screen = std::make_unique<ScreenState>(console.screen);
    // Capturing starts only now, so the earlier polls cannot write a screen from the middle of the
    // run.
    host.captureInto(shown.screen.get());
    pass();
  } catch (const KeySourceExhausted&) {
    // The input cannot be blamed for a missing key, so this is no ToolError and ends up as an
    // internal error.
    throw std::logic_error("the program waited for a key zorv-shape does not give");
  } catch (const FatalError& error) {
    throw ToolError{ShapeExit::programStops, name + ": " + std::string(profile.buildName) + " stops with \"" +
                                                 std::string(errorMessage(error.code)) + "\" " + where};
  }
  return shown;
}

}  // namespace zorv::shape
