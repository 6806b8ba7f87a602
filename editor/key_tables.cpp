/*
 * A linear search whose result points into the static table, or is null for an unlisted scan code.
 */
#include "editor/key_tables.h"

namespace zorv {

const ExtendedKeyEntry* findExtendedKey(int scanCode) {
  for (const ExtendedKeyEntry& entry : extendedKeyTable)
    if (entry.scanCode == scanCode) return &entry;
  return nullptr;
}

}  // namespace zorv
