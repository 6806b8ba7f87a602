/*
 * Prints the file names in blank-filled columns of 12 characters, breaking the row where another
 * name would not fit.
 */
#include "console/directory_listing.h"

#include <string>

#include "console/errors.h"

namespace zorv {

namespace {

constexpr std::size_t listedNameWidth = 12;

// "NAME    .EXT" or "NAME        ": name and extension blank-filled, the point only when there
// is an extension.
std::string listedName(const std::string& fileName) {
  const std::size_t dot = fileName.find('.');
  std::string name = fileName.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
  // Noted before the padding below, which makes every extension non-empty.
  const bool hasExtension = !extension.empty();
  name.resize(8, ' ');
  extension.resize(3, ' ');
  return name + (hasExtension ? "." : " ") + extension;
}

}  // namespace

void listDirectory(Console& console) {
  const std::vector<std::string> files = console.files.listFiles();
  if (files.empty()) fatalErrorStop(ErrorCode::fileNotFound);
  ScreenState& screen = console.screen;
  for (const std::string& file : files) {
    screen.writeText(listedName(file));
    // Is there room for a space and another name? On 80 columns, after five names the column is 65
    // and 64 + 12 + 1 = 77 fits; after six it is 78 and 90 does not.
    if (screen.textColumn() - 1 + static_cast<int>(listedNameWidth) + 1 < screen.columns())
      screen.writeText(" ");
    else
      screen.writeLine("");
  }
  if (screen.textColumn() != 1) screen.writeLine("");
}

}  // namespace zorv
