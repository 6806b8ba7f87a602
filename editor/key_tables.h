#pragma once
// The two key tables: from a key code to a command and to what follows it. Tables are data;
// the dispatch in the edit loop walks them in order.

#include <array>
#include <span>

#include "console/keyboard.h"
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
    {KeyMatch::code, 'S', Command::setPoint, keyflow::editLoop, false},
    {KeyMatch::paletteKey, 0, Command::toggleColourSet, keyflow::editLoop, true},  // C
    {KeyMatch::code, '@', Command::clearPoints, keyflow::editLoop, true},
    {KeyMatch::lineKeys, 0, Command::drawLineToCursor, keyflow::editLoop, false},  // 1 2 3, L
    {KeyMatch::code, '|', Command::none, keyflow::redraw, false},
    {KeyMatch::code, controlCodes::escape, Command::none, keyflow::helpScreen, false},
    {KeyMatch::code, 'W', Command::none, keyflow::file(FileCommand::write), false},
    {KeyMatch::code, 'R', Command::none, keyflow::file(FileCommand::read), false},
    {KeyMatch::code, controlCodes::enter, Command::lessenViewDistance, keyflow::redraw, false},
    {KeyMatch::code, controlCodes::backspace, Command::increaseViewDistance, keyflow::redraw, false},
    {KeyMatch::code, 'V', Command::visitNextPoint, keyflow::editLoop, true},
    {KeyMatch::code, '+', Command::raiseMoveRate, keyflow::editLoop, true},
    {KeyMatch::code, '-', Command::lowerMoveRate, keyflow::editLoop, true},
    {KeyMatch::code, 'X', Command::none, keyflow::rotate(RotationPlane::planeYZ), false},
    {KeyMatch::code, 'Y', Command::none, keyflow::rotate(RotationPlane::planeXZ), false},
    {KeyMatch::code, 'Z', Command::none, keyflow::rotate(RotationPlane::planeXY), false},
    {KeyMatch::code, '!', Command::none, keyflow::ended, false},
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
    {scanCodes::up, 1, {{{CursorAxis::y, -1}}}},
    {scanCodes::left, 1, {{{CursorAxis::x, -1}}}},
    {scanCodes::down, 1, {{{CursorAxis::y, +1}}}},
    {scanCodes::right, 1, {{{CursorAxis::x, +1}}}},
    {scanCodes::home, 2, {{{CursorAxis::x, -1}, {CursorAxis::y, -1}}}},
    {scanCodes::end, 2, {{{CursorAxis::x, -1}, {CursorAxis::y, +1}}}},
    {scanCodes::pageUp, 2, {{{CursorAxis::x, +1}, {CursorAxis::y, -1}}}},
    {scanCodes::pageDown, 2, {{{CursorAxis::x, +1}, {CursorAxis::y, +1}}}},
    {scanCodes::insert, 1, {{{CursorAxis::z, +1}}}},  // away from the viewer
    {scanCodes::del, 1, {{{CursorAxis::z, -1}}}},     // toward the viewer
}};

// The entry for a scan code, or none.
const ExtendedKeyEntry* findExtendedKey(int scanCode);

}  // namespace zorv
