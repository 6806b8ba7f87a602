#pragma once
// The states of the program flow and where a key sends it next.

#include "model/rotation_plane.h"

namespace zorv {

enum class ProgramState {
  start,         // initDrawingState
  helpScreen,    // the command summary, waiting for any key
  helpExit,      // into the build's graphics screen
  redraw,        // redrawScene
  editLoop,      // one pass per key poll
  rotation,      // turnPoints about one axis, then redraw
  fileDialogue,  // writeShape or readShape
  ended,         // quitProgram
};

enum class FileCommand { write, read };

struct ProgramStep {
  ProgramState state = ProgramState::editLoop;
  RotationPlane plane = RotationPlane::planeXY;  // for rotation
  FileCommand file = FileCommand::write;         // for fileDialogue
};

}  // namespace zorv
