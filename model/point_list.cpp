#include "model/point_list.h"

#include "console/rounding.h"
#include "model/drawing_state.h"

namespace zorv {

std::optional<int> listSlot(Single slotNumber) {
  // Tested before rounding, so a wild value neither overflows nor reaches the list.
  if (!(slotNumber >= Single(0.5f) && slotNumber < Single(highestSlot + 0.5f))) return std::nullopt;
  return roundToInt(slotNumber);
}

int slotsUpTo(Single last) {
  int count = 0;
  while (count < highestSlot && Single(count + 1) <= last) ++count;
  return count;
}

bool pointListHasRoom(Single nextSlot) {
  const std::optional<int> slot = listSlot(nextSlot);
  return slot && *slot < highestSlot;
}

}  // namespace zorv
