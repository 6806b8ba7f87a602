#pragma once
// The three ways a run ends. Each throws; the run lifecycle catches once, writes what the stop
// writes on the screen that is shown, and hands the result to the host.

#include "console/errors.h"
#include "console/host.h"
#include "console/screen.h"

namespace zorv {

[[noreturn]] void endProgram();
[[noreturn]] void breakStop();

// Line end, the message with " at address " and the location, two line ends.
void writeFatalErrorMessage(ScreenState& screen, const FatalError& error);
// Line end, "*Break*", line end.
void writeBreakMessage(ScreenState& screen);
// The line end of endProgram.
void writeOrderlyEnd(ScreenState& screen);

RunResult orderlyEndResult();
RunResult fatalErrorResult(const FatalError& error);
RunResult breakStopResult();
RunResult hostEndResult();

}  // namespace zorv
