/*
 * Asks for a Y on the status row, then switches to the text screen, takes a file name and saves or
 * loads the figure in the drawing state. A refusal returns before the screen mode or the figure
 * changes. An exception during the file work skips the return to the graphics screen and goes on
 * to the caller.
 */
#include "editor/file_commands.h"

#include <string>
#include <string_view>

#include "console/directory_listing.h"
#include "console/file_name.h"
#include "console/line_input.h"
#include "console/rounding.h"
#include "editor/status_row.h"
#include "shapefile/shape_file.h"

namespace zorv {

namespace {

constexpr std::string_view writeQuestion = "Sure you want to Write this (Y/N)?";
constexpr std::string_view readQuestion = "Sure you want to Read a file (Y/N)?";
// Wide enough to blank either question, which take 34 and 35 columns.
constexpr std::string_view erasedQuestion = "                                       ";  // 39 blanks
static_assert(erasedQuestion.size() == 39);

// The question on the status row and the first key that answers it; true for "Y" alone.
bool confirmed(Console& console, DrawingState& state, std::string_view question) {
  console.screen.moveTextCursor(statusRow, 1);
  console.screen.writeText(question);
  // Empty text means no key yet, so polling goes on; the answer replaces the command key in
  // keyText.
  do { state.keyText = pollKey(console); } while (state.keyText.empty());
  if (state.keyText == "Y") return true;
  console.screen.moveTextCursor(statusRow, 1);
  console.screen.writeText(erasedQuestion);
  return false;
}

void returnToDrawingScreen(Console& console, const DrawingState& state, const VariantProfile& profile) {
  const int colourSet =
      profile.fileDialogueRestoresPalette ? roundToInt(state.paletteIndex) : console.screen.colourSet();
  console.screen.enterGraphicsScreen(colourSet);
}

}  // namespace

void writeShape(Console& console, DrawingState& state, const VariantProfile& profile) {
  if (!confirmed(console, state, writeQuestion)) return;
  console.screen.enterTextScreen();
  state.fileName = readLine(console, "File Name");
  // With replace, the name just typed may be one in use; no further question is asked here.
  saveFigure(console.files, hostFileName(state.fileName), ExistingFile::replace, state, profile);
  returnToDrawingScreen(console, state, profile);
}

void readShape(Console& console, DrawingState& state, const VariantProfile& profile) {
  if (!confirmed(console, state, readQuestion)) return;
  console.screen.enterTextScreen();
  listDirectory(console);
  state.fileName = readLine(console, "File Name");
  {
    // The inner block ends the file object's life before the graphics screen comes back.
    const std::unique_ptr<InputFile> file = console.files.openInput(hostFileName(state.fileName));
    ShapeFileSource source(*file);
    readShapeFile(source, state, profile);
  }
  returnToDrawingScreen(console, state, profile);
}

}  // namespace zorv
