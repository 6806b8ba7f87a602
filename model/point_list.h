#pragma once
// Slot numbers: a Single used as an index into the point list.

#include <optional>

#include "console/single.h"

namespace zorv {

// The slot a value names when it rounds to 1 to 500; none otherwise (slot 0 is never used,
// and a value read from a damaged file may lie anywhere).
std::optional<int> listSlot(Single slotNumber);

// How many slots a pass from slot 1 up to last takes: every slot up to last, and no more than
// the list holds (a value read from a damaged file may lie anywhere).
int slotsUpTo(Single last);

// Whether slot nextSlot may take one more entry and still leave a spare slot inside the list.
bool pointListHasRoom(Single nextSlot);

}  // namespace zorv
