#include "editor/help_screen.h"

#include <array>
#include <string_view>

namespace zorv {

namespace {

// Where a line's text comes from: the table itself or the build's profile.
enum class HelpText { fixed, title, lineHelp, paletteHelp, capsLock };

struct HelpLine {
  int leadingSpaces;
  std::string_view text;
  HelpText source = HelpText::fixed;
  std::string_view after = {};  // written behind the text
};

// The maker's address; both begin in column 54 and stay short of column 80.
constexpr std::string_view streetLine = "Unit 4, 19 Tinwhistle Row";
constexpr std::string_view cityLine = "Lantern Hill, Esterholm";

// Code page 437: 17 is a left-pointing triangle, 217 a single-line lower right corner, so the
// pairs below draw the Enter and Backspace keys.
constexpr std::array<HelpLine, 23> helpLines{{
    {0, "", HelpText::title},
    {53, streetLine},
    {0, "Commands:                                            ", HelpText::fixed, cityLine},
    {14, "Arrow Keys   =    Move Cursor UDRL"},
    {2, "Home, Pgup, Pgdn, End    =    Move Cursor Diags"},
    {21, "Ins   =    Move Cursor IN (Z)"},
    {21, "Del   =    Move Cursor OUT (Z)"},
    {21, "+ -   =    Change Cursor Move Rate"},
    {23, "S   =    Set Point @ Cursor"},
    {0, "", HelpText::lineHelp},
    {0, "", HelpText::paletteHelp},
    {23, "V   =    Visit Previously Set Points"},
    {17, "X, Y, Z   =    Rotate in plane"},
    {23, "|   =    Redraw Screen"},
    {23, "!   =    End Program"},
    {23, "@   =    Clear all Points"},
    {23, "W   =    Write Shape to Disk"},
    {23, "R   =    Read Shape from Disk"},
    {22, "\x11\xD9   =    Lessen distance/skew"},
    {22, "\x11-   =    Increase distance/skew"},
    {21, "Esc   =    RETURN TO THIS MENU"},
    {0, ""},
    {0, "", HelpText::capsLock},
}};

}  // namespace

std::vector<std::string> helpScreenLines(const VariantProfile& profile) {
  std::vector<std::string> lines;
  for (const HelpLine& line : helpLines) {
    std::string text(static_cast<std::size_t>(line.leadingSpaces), ' ');
    switch (line.source) {
      case HelpText::fixed: text += line.text; break;
      case HelpText::title: text += profile.titleLine; break;
      case HelpText::lineHelp: text += profile.lineHelpLine; break;
      case HelpText::paletteHelp:
        if (!profile.paletteHelpLine) continue;  // the build has no such line
        text += *profile.paletteHelpLine;
        break;
      case HelpText::capsLock: text += profile.capsLockLine; break;
    }
    text += line.after;
    lines.push_back(std::move(text));
  }
  return lines;
}

void showHelpScreen(Console& console, const VariantProfile& profile) {
  console.screen.enterTextScreen();
  for (const std::string& line : helpScreenLines(profile)) console.screen.writeLine(line);
  // Any key leaves; it is not dispatched and the keys behind it stay in the buffer.
  while (pollKey(console).empty()) {}
}

void leaveHelpScreen(ScreenState& screen, const VariantProfile& profile) {
  screen.enterGraphicsScreen(profile.helpExitColourSet.value_or(0));
}

}  // namespace zorv
