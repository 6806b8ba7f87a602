#include "console/run_lifecycle.h"

#include <string>

namespace zorv {

void endProgram() { throw OrderlyEnd{}; }
void breakStop() { throw BreakStop{}; }

void writeFatalErrorMessage(ScreenState& screen, const FatalError& error) {
  screen.writeLine("");
  std::string text(errorMessage(error.code));
  text += " at address ";
  text += error.location.text();
  screen.writeLine(text);
  screen.writeLine("");
}

void writeBreakMessage(ScreenState& screen) {
  screen.writeLine("");
  screen.writeLine("*Break*");
}

void writeOrderlyEnd(ScreenState& screen) { screen.writeLine(""); }

RunResult orderlyEndResult() { return {RunEndKind::end, 0, std::nullopt, {}, {}}; }
RunResult fatalErrorResult(const FatalError& error) {
  std::string message(errorMessage(error.code));
  message += " at address ";
  message += error.location.text();
  return {RunEndKind::error, 3, error.code, std::move(message), {}};
}
RunResult breakStopResult() { return {RunEndKind::breakStop, 3, std::nullopt, "*Break*", {}}; }

}  // namespace zorv
