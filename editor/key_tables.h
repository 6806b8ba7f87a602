#pragma once
// The two key tables: from a key code to a command and to what follows it. Tables are data;
// the dispatch in the edit loop walks them in order.

#include <array>
#include <span>

#include "editor/program_step.h"
#include "model/variant_profile.h"

namespace zorv {

enum class Command {
  none,
  setPoint,
  toggleColourSet,
  clearPoints,
  drawLineToCursor,
  visitNextPoint,
  raiseMoveRate,
  lowerMoveRate,
  lessenViewDistance,
  increaseViewDistance,
};

// How an entry's code is found: given in the entry, or one of the build's own keys.
enum class KeyMatch {
  code,        // PlainKeyEntry::code
  paletteKey,  // the profile's paletteKey; no test where the build has none
  lineKeys,    // each of the profile's lineKeys in turn, with its stroke code
};

struct PlainKeyEntry {
  KeyMatch match;
  int code;  // for KeyMatch::code
  Command command;
  ProgramStep then;
  // The command does not end the dispatch: the tests below still run with the same code.
  bool remainingTestsRun;
};

namespace keyflow {
inline constexpr ProgramStep editLoop{ProgramState::editLoop};
inline constexpr ProgramStep redraw{ProgramState::redraw};
inline constexpr ProgramStep helpScreen{ProgramState::helpScreen};
inline constexpr ProgramStep ended{ProgramState::ended};
inline constexpr ProgramStep rotate(RotationPlane plane) { return {ProgramState::rotation, plane}; }
inline constexpr ProgramStep file(FileCommand command) {
  return {ProgramState::fileDialogue, RotationPlane::planeXY, command};
}
}  // namespace keyflow

// In the order the codes are tested.
inline constexpr std::array<PlainKeyEntry, 17> plainKeyTable{{
    {KeyMatch::code, 83, Command::setPoint, keyflow::editLoop, false},               // S
    {KeyMatch::paletteKey, 0, Command::toggleColourSet, keyflow::editLoop, true},    // C
    {KeyMatch::code, 64, Command::clearPoints, keyflow::editLoop, true},             // @
    {KeyMatch::lineKeys, 0, Command::drawLineToCursor, keyflow::editLoop, false},    // 1 2 3, L
    {KeyMatch::code, 124, Command::none, keyflow::redraw, false},                    // |
    {KeyMatch::code, 27, Command::none, keyflow::helpScreen, false},                 // Esc
    {KeyMatch::code, 87, Command::none, keyflow::file(FileCommand::write), false},   // W
    {KeyMatch::code, 82, Command::none, keyflow::file(FileCommand::read), false},    // R
    {KeyMatch::code, 13, Command::lessenViewDistance, keyflow::redraw, false},       // Enter
    {KeyMatch::code, 8, Command::increaseViewDistance, keyflow::redraw, false},      // Backspace
    {KeyMatch::code, 86, Command::visitNextPoint, keyflow::editLoop, true},          // V
    {KeyMatch::code, 43, Command::raiseMoveRate, keyflow::editLoop, true},           // +
    {KeyMatch::code, 45, Command::lowerMoveRate, keyflow::editLoop, true},           // -
    {KeyMatch::code, 88, Command::none, keyflow::rotate(RotationPlane::planeYZ), false},  // X
    {KeyMatch::code, 89, Command::none, keyflow::rotate(RotationPlane::planeXZ), false},  // Y
    {KeyMatch::code, 90, Command::none, keyflow::rotate(RotationPlane::planeXY), false},  // Z
    {KeyMatch::code, 33, Command::none, keyflow::ended, false},                      // !
}};

// One test of the plain-key dispatch as a build makes it.
struct PlainKeyTest {
  int code;
  int strokeCode;  // for drawLineToCursor
  const PlainKeyEntry* entry;
};

// Calls visit(test) for each test in order while visit returns true.
template <class Visit>
void forEachPlainKeyTest(const VariantProfile& profile, Visit&& visit) {
  for (const PlainKeyEntry& entry : plainKeyTable) {
    switch (entry.match) {
      case KeyMatch::code:
        if (!visit(PlainKeyTest{entry.code, 0, &entry})) return;
        break;
      case KeyMatch::paletteKey:
        if (profile.paletteKey && !visit(PlainKeyTest{*profile.paletteKey, 0, &entry})) return;
        break;
      case KeyMatch::lineKeys:
        for (const LineKey& lineKey : profile.lineKeys)
          if (!visit(PlainKeyTest{lineKey.keyCode, lineKey.strokeCode, &entry})) return;
        break;
    }
  }
}

enum class CursorAxis { x, y, z };

// One change of a cursor field by moveRate, in the given direction.
struct CursorStep {
  CursorAxis axis;
  int direction;  // +1 or -1
};

struct ExtendedKeyEntry {
  int scanCode;
  int stepCount;
  std::array<CursorStep, 2> steps;  // applied in order; every entry ends the pass
};

inline constexpr std::array<ExtendedKeyEntry, 10> extendedKeyTable{{
    {72, 1, {{{CursorAxis::y, -1}}}},                        // Up
    {75, 1, {{{CursorAxis::x, -1}}}},                        // Left
    {80, 1, {{{CursorAxis::y, +1}}}},                        // Down
    {77, 1, {{{CursorAxis::x, +1}}}},                        // Right
    {71, 2, {{{CursorAxis::x, -1}, {CursorAxis::y, -1}}}},   // Home
    {79, 2, {{{CursorAxis::x, -1}, {CursorAxis::y, +1}}}},   // End
    {73, 2, {{{CursorAxis::x, +1}, {CursorAxis::y, -1}}}},   // PgUp
    {81, 2, {{{CursorAxis::x, +1}, {CursorAxis::y, +1}}}},   // PgDn
    {82, 1, {{{CursorAxis::z, +1}}}},                        // Ins: away from the viewer
    {83, 1, {{{CursorAxis::z, -1}}}},                        // Del: toward the viewer
}};

// The entry for a scan code, or none.
const ExtendedKeyEntry* findExtendedKey(int scanCode);

}  // namespace zorv
