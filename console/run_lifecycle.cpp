/*
 * Unwinds a run by exception and builds what its catcher needs: the closing lines on the screen
 * and the RunResult for the host. Writing and building are separate calls, and each result built
 * here leaves rescue empty.
 */
#include "console/run_lifecycle.h"

#include <string>

namespace zorv {

void endProgram() { throw OrderlyEnd{}; }
void breakStop() { throw BreakStop{}; }

namespace {

// "MESSAGE at address LOCATION", as the screen and the run's result both give it.
std::string fatalErrorText(const FatalError& error) {
  std::string text(errorMessage(error.code));
  text += " at address ";
  text += error.location.text();
  return text;
}

}  // namespace

void writeFatalErrorMessage(ScreenState& screen, const FatalError& error) {
  // This line end moves a cursor standing mid-row to a fresh row; from column 1 it leaves a blank
  // row instead.
  screen.writeLine("");
  screen.writeLine(fatalErrorText(error));
  screen.writeLine("");
}

void writeBreakMessage(ScreenState& screen) {
  screen.writeLine("");
  screen.writeLine("*Break*");
}

void writeOrderlyEnd(ScreenState& screen) { screen.writeLine(""); }

RunResult orderlyEndResult() { return {RunEndKind::end, 0, std::nullopt, {}, {}}; }
RunResult fatalErrorResult(const FatalError& error) {
  return {RunEndKind::error, 3, error.code, fatalErrorText(error), {}};
}
RunResult breakStopResult() { return {RunEndKind::breakStop, 3, std::nullopt, "*Break*", {}}; }
RunResult hostEndResult() { return {RunEndKind::closed, 0, std::nullopt, {}, {}}; }

}  // namespace zorv
