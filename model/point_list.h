#pragma once
// Slot numbers: a Single used as an index into the point list.

#include <optional>

#include "console/single.h"

namespace zorv {

// The slot a value names when it rounds to 1 to 500; none otherwise (slot 0 is never used,
// and a value read from a damaged file may lie anywhere).
std::optional<int> listSlot(Single slotNumber);

// Whether slot nextSlot may take one more entry and still leave a spare slot inside the list.
bool pointListHasRoom(Single nextSlot);

}  // namespace zorv
