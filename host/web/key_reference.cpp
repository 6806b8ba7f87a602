/*
 * Turns the program's key tables into a list of keys with their labels and effects, and that list
 * into JSON. keyReference walks the cursor-key table, then the plain key tests of the given build;
 * keyNameOf leads each code back to the browser's key name, labelOf shortens that name, and
 * movement or command puts the effect into words. keyReferenceJson writes the same list in the
 * same order. Nothing is kept between calls, so each one builds the list again.
 */
#include "host/web/key_reference.h"

#include <array>
#include <string_view>

#include "editor/key_tables.h"
#include "host/web/key_map.h"

namespace zorv::web {
namespace {

struct KeyLabel {
  std::string_view key;
  std::string_view label;
};

constexpr std::array<KeyLabel, 13> keyLabels{{
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"Home", "Home"},
    {"End", "End"},
    {"PageUp", "PgUp"},
    {"PageDown", "PgDn"},
    {"Insert", "Ins"},
    {"Delete", "Del"},
    {"Enter", "Enter"},
    {"Backspace", "Backspace"},
    {"Escape", "Esc"},
}};

// A key with no entry in keyLabels is its own label: "ArrowUp" becomes "Up", while "S" stays "S"
// and an empty name stays empty.
std::string labelOf(const std::string& key) {
  for (const KeyLabel& entry : keyLabels)
    if (entry.key == key) return std::string(entry.label);
  return key;
}

// A negative direction picks the first word of a pair; any other value, zero included, picks the
// second.
std::string_view stepWord(CursorStep step) {
  switch (step.axis) {
    case CursorAxis::x: return step.direction < 0 ? "left" : "right";
    case CursorAxis::y: return step.direction < 0 ? "up" : "down";
    case CursorAxis::z: return step.direction < 0 ? "out (towards you)" : "in (away from you)";
  }
  return {};
}

// The backward walk relies on the table storing a diagonal's horizontal step first. With steps x
// -1 and y -1, i = 1 adds "up" and " and ", then i = 0 adds "left".
std::string movement(const ExtendedKeyEntry& entry) {
  std::string words = "Moves the cursor ";
  // A diagonal names the vertical step first: "up and left".
  for (int i = entry.stepCount - 1; i >= 0; --i) {
    words += stepWord(entry.steps[static_cast<std::size_t>(i)]);
    if (i > 0) words += " and ";
  }
  return words;
}

// The axis of a turn is the one its plane leaves out: a turn in the YZ plane keeps X fixed.
std::string_view axisOf(RotationPlane plane) {
  switch (plane) {
    case RotationPlane::planeYZ: return "X";
    case RotationPlane::planeXZ: return "Y";
    case RotationPlane::planeXY: return "Z";
  }
  return {};
}

// The entry's command decides first; only Command::none goes on to the program state the key leads
// to. A state without a case below gives an empty text.
std::string command(const PlainKeyTest& test, const VariantProfile& profile) {
  switch (test.entry->command) {
    case Command::setPoint: return "Sets a point at the cursor";
    case Command::toggleColourSet: return "Changes the colour set";
    case Command::clearPoints: return "Clears all points";
    // The colour number is worth naming only where the build has several line keys to tell apart.
    case Command::drawLineToCursor:
      if (profile.lineKeys.size() > 1)
        return "Draws a line up to the cursor in colour " + std::to_string(test.strokeCode);
      return "Draws a line up to the cursor";
    case Command::visitNextPoint: return "Visits the points set before, one by one";
    case Command::raiseMoveRate: return "Makes each cursor step larger";
    case Command::lowerMoveRate: return "Makes each cursor step smaller";
    case Command::lessenViewDistance: return "Brings the view nearer: a stronger perspective";
    case Command::increaseViewDistance: return "Takes the view farther away";
    case Command::none: break;
  }
  const ProgramStep& then = test.entry->then;
  switch (then.state) {
    case ProgramState::redraw: return "Redraws the screen";
    case ProgramState::helpScreen: return "Shows the help screen with the keys";
    case ProgramState::ended: return "Ends the program";
    case ProgramState::rotation:
      return "Turns the figure by 10 degrees about the " + std::string(axisOf(then.plane)) + " axis";
    case ProgramState::fileDialogue:
      return then.file == FileCommand::write ? "Writes the figure to a shape file (asks Y/N, then a name)"
                                             : "Reads a figure from a shape file (asks Y/N, then a name)";
    default: return {};
  }
}

// Only quotes and backslashes are escaped, so the text must hold no control characters; other
// bytes pass through as they are.
void putJsonText(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

}  // namespace

std::vector<KeyUse> keyReference(const VariantProfile& profile) {
  std::vector<KeyUse> uses;
  for (const ExtendedKeyEntry& entry : extendedKeyTable) {
    const std::string key = keyNameOf(KeyPress::scanCode(entry.scanCode));
    uses.push_back({key, labelOf(key), movement(entry), true});
  }
  forEachPlainKeyTest(profile, [&](const PlainKeyTest& test) {
    const std::string key = keyNameOf(KeyPress::character(test.code));
    uses.push_back({key, labelOf(key), command(test, profile), false});
    return true;
  });
  return uses;
}

std::string keyReferenceJson(const VariantProfile& profile) {
  std::string out = "[";
  for (const KeyUse& use : keyReference(profile)) {
    // The opening bracket is one character, so a longer text means an entry came before and needs
    // a comma. An empty list gives "[]".
    if (out.size() > 1) out += ',';
    out += "{\"key\":";
    putJsonText(out, use.key);
    out += ",\"label\":";
    putJsonText(out, use.label);
    out += ",\"does\":";
    putJsonText(out, use.does);
    out += use.movesCursor ? ",\"moves\":true}" : ",\"moves\":false}";
  }
  return out + "]";
}

}  // namespace zorv::web
