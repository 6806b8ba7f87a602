#pragma once
// The editor's whole state, one record for the whole run, passed by reference, never copied.

#include <array>
#include <string>

#include "console/single.h"

namespace zorv {

struct PointSlot {
  Single code;  // 0: a set point; any other value: a line from the previous entry
  Single x, y, z;
};

// Slots 0 to 500; slot 0 is never used, the figure is in 1 to nextSlot - 1, nextSlot is spare.
inline constexpr int pointListSize = 501;
inline constexpr int highestSlot = 500;

struct DrawingState {
  DrawingState() = default;
  DrawingState(const DrawingState&) = delete;
  DrawingState& operator=(const DrawingState&) = delete;

  Single cursorX, cursorY, cursorZ;
  Single penX, penY;
  Single viewDistance;
  Single moveRate;
  Single paletteIndex;
  Single nextSlot;
  Single visitSlot;
  std::array<PointSlot, pointListSize> points{};
  Single screenX, screenY;
  Single savedPixel;
  std::string keyText;
  Single keyCode;
  std::string fileName;
};

// Every field to its start value. Called once, when the program starts.
void initDrawingState(DrawingState& state);

}  // namespace zorv
