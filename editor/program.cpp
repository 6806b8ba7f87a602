#include "editor/program.h"

#include <memory>

#include "console/run_lifecycle.h"
#include "editor/commands.h"
#include "editor/edit_loop.h"
#include "editor/file_commands.h"
#include "editor/help_screen.h"
#include "editor/program_step.h"
#include "editor/rescue.h"
#include "geometry/redraw.h"
#include "geometry/rotation.h"

namespace zorv {

namespace {

// The figure a stop rescues: the drawing state's, except while a file is read into it. A read
// that fails leaves a mixture of the file's first records and the old figure in the state, as
// the stop shows it; the figure from before the read is kept aside for the rescue instead.
struct RescuedFigure {
  std::unique_ptr<DrawingState> beforeRead;

  void keepAside(const DrawingState& state) {
    if (!beforeRead) beforeRead = std::make_unique<DrawingState>();
    beforeRead->nextSlot = state.nextSlot;
    beforeRead->points = state.points;
    underway = true;
  }
  void readDone() { underway = false; }
  const DrawingState& of(const DrawingState& state) const { return underway ? *beforeRead : state; }

private:
  bool underway = false;
};

// Carries out one state of the program flow and says which comes next. Only the start state
// sets start values; every other transition keeps the whole drawing state.
ProgramStep runState(const ProgramStep& current, Console& console, const VariantProfile& profile, DrawingState& state,
                     RescuedFigure& rescued, std::string_view& figureToOpen) {
  switch (current.state) {
    case ProgramState::start: initDrawingState(state); return {ProgramState::helpScreen};
    case ProgramState::helpScreen: showHelpScreen(console, profile); return {ProgramState::helpExit};
    case ProgramState::helpExit:
      leaveHelpScreen(console.screen, profile);
      if (!figureToOpen.empty()) {
        typeForUser(console, "RY");
        typeForUser(console, figureToOpen);
        typeForUser(console, "\r");
        figureToOpen = {};
      }
      return {ProgramState::redraw};
    case ProgramState::redraw: redrawScene(state, profile, console.screen); return {ProgramState::editLoop};
    case ProgramState::editLoop: return editLoop(console, profile, state);
    case ProgramState::rotation: turnPoints(state, current.plane); return {ProgramState::redraw};
    case ProgramState::fileDialogue:
      // Whatever the user answers, the figure is redrawn afterwards.
      if (current.file == FileCommand::write) {
        writeShape(console, state, profile);
      } else {
        rescued.keepAside(state);
        readShape(console, state, profile);
        rescued.readDone();
      }
      return {ProgramState::redraw};
    case ProgramState::ended: break;
  }
  quitProgram(console.screen);
}

// The fatal and the break stop: the figure is rescued before the stop's message is written,
// and the line that tells where it went follows the message.
template <typename WriteMessage>
RunResult stopWithRescue(Console& console, const VariantProfile& profile, const DrawingState& state, RunResult result,
                         WriteMessage writeMessage) {
  result.rescue = rescueFigure(console, profile, state);
  writeMessage();
  if (!result.rescue.empty()) console.screen.writeLine(result.rescue);
  return result;
}

}  // namespace

RunResult runProgram(Console& console, const VariantProfile& profile, DrawingState& state,
                     std::string_view figureToOpen) {
  RunResult result;
  RescuedFigure rescued;
  try {
    ProgramStep step{ProgramState::start};
    for (;;) step = runState(step, console, profile, state, rescued, figureToOpen);
  } catch (const FatalError& error) {
    result = stopWithRescue(console, profile, rescued.of(state), fatalErrorResult(error),
                            [&] { writeFatalErrorMessage(console.screen, error); });
  } catch (const BreakStop&) {
    result = stopWithRescue(console, profile, rescued.of(state), breakStopResult(),
                            [&] { writeBreakMessage(console.screen); });
  } catch (const HostEndsRun&) {
    // The window is going away: the figure is saved, nothing is written on the screen.
    result = hostEndResult();
    result.rescue = rescueFigure(console, profile, rescued.of(state));
  } catch (const OrderlyEnd&) {
    writeOrderlyEnd(console.screen);
    result = orderlyEndResult();
  } catch (const KeySourceExhausted&) { result = RunResult{}; }
  console.host.runEnded(result, console.screen);
  return result;
}

}  // namespace zorv
