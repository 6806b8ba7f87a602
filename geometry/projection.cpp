#include "geometry/projection.h"

namespace zorv {

void wrapCursor(DrawingState& state, const VariantProfile& profile) {
  // Each test sees the value the one before it left; a value two spans out comes back halfway.
  if (state.cursorX > profile.wrapHighX) state.cursorX = state.cursorX - profile.wrapSpanX;
  if (state.cursorX < profile.wrapLowX) state.cursorX = state.cursorX + profile.wrapSpanX;
  if (state.cursorY > profile.wrapHighY) state.cursorY = state.cursorY - profile.wrapSpanY;
  if (state.cursorY < profile.wrapLowY) state.cursorY = state.cursorY + profile.wrapSpanY;
}

void projectCursor(DrawingState& state, const VariantProfile& profile) {
  wrapCursor(state, profile);
  projectPoint(state, profile);
}

void projectPoint(DrawingState& state, const VariantProfile& profile) {
  // Quotient first, then the product: (x / t) x D rounds differently from (x x D) / t.
  // The horizontal result is stored before the vertical one is begun, so a division by zero
  // leaves screenY as it was.
  Single t = state.viewDistance + state.cursorZ;
  Single q = state.cursorX / t;
  Single p = q * state.viewDistance;
  state.screenX = p + profile.centreX;

  t = state.viewDistance + state.cursorZ;
  q = state.cursorY / t;
  p = q * state.viewDistance;
  if (profile.verticalScale) p = p * *profile.verticalScale;
  state.screenY = p + profile.centreY;
}

}  // namespace zorv
