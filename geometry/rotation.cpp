/*
 * Turns the figure in place, each pair (a, b) becoming (a cos + b sin, b cos - a sin). Member
 * pointers chosen by plane let one loop serve them all, and the coordinate outside the plane stays
 * as it was. Each turn starts from the rounded result of the last, so rounding errors can build
 * up.
 */
#include "geometry/rotation.h"

#include "model/point_list.h"

namespace zorv {

namespace {

struct PlaneFields {
  Single PointSlot::*slotA;
  Single PointSlot::*slotB;
  Single DrawingState::*cursorA;
  Single DrawingState::*cursorB;
};

PlaneFields fieldsOf(RotationPlane plane) {
  switch (plane) {
    case RotationPlane::planeXY: return {&PointSlot::x, &PointSlot::y, &DrawingState::cursorX, &DrawingState::cursorY};
    case RotationPlane::planeYZ: return {&PointSlot::y, &PointSlot::z, &DrawingState::cursorY, &DrawingState::cursorZ};
    case RotationPlane::planeXZ: break;
  }
  return {&PointSlot::x, &PointSlot::z, &DrawingState::cursorX, &DrawingState::cursorZ};
}

}  // namespace

void turnPoints(DrawingState& state, RotationPlane plane) {
  const PlaneFields f = fieldsOf(plane);
  const int slots = slotsUpTo(state.nextSlot);
  for (int i = 1; i <= slots; ++i) {
    PointSlot& slot = state.points[static_cast<std::size_t>(i)];
    state.*f.cursorA = slot.*f.slotA;
    state.*f.cursorB = slot.*f.slotB;
    // Both old values are kept until the end, since newB still needs the old a: (10, 0) becomes
    // about (9.848, -1.736).
    const Single a = state.*f.cursorA;
    const Single b = state.*f.cursorB;
    // Four products, each rounded, the first of each line formed first.
    const Single aCos = a * rotationCos;
    const Single bSin = b * rotationSin;
    const Single newA = aCos + bSin;
    const Single bCos = b * rotationCos;
    const Single aSin = a * rotationSin;
    const Single newB = bCos - aSin;
    slot.*f.slotA = newA;
    slot.*f.slotB = newB;
  }
}

}  // namespace zorv
