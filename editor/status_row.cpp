/*
 * Formats cursor, move rate and view distance through one template and writes the text over the
 * status row.
 */
#include "editor/status_row.h"

#include <array>

#include "console/number_text.h"

namespace zorv {

std::string statusRowText(const DrawingState& state) {
  // Order must match the template's five fields; a viewDistance of 5000 is passed as 5.
  const std::array<Single, 5> values{state.cursorX, state.cursorY, state.cursorZ, state.moveRate,
                                     state.viewDistance / Single(1000)};
  return formatWithTemplate(statusLineTemplate, values);
}

void writeStatusRow(ScreenState& screen, const DrawingState& state) {
  screen.moveTextCursor(statusRow, 1);
  screen.writeText(statusRowText(state));
}

}  // namespace zorv
