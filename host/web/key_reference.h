#pragma once
// The page's key reference and key pad, made from the program's own key tables: every key the
// build's tables hold, in their order, with what it does.

#include <string>
#include <vector>

#include "model/variant_profile.h"

namespace zorv::web {

struct KeyUse {
  std::string key;    // the KeyboardEvent key name that types it ("ArrowUp", "S", "Enter")
  std::string label;  // as a key cap shows it ("Up", "S", "Enter")
  std::string does;   // what it does on the drawing screen
  bool movesCursor;   // one of the cursor keys
};

// The cursor keys first, then the commands.
std::vector<KeyUse> keyReference(const VariantProfile& profile);

// The same as a JSON array of {"key", "label", "does", "moves"}.
std::string keyReferenceJson(const VariantProfile& profile);

}  // namespace zorv::web
