// The key-script reader of zorv-replay over arbitrary bytes: a script or one error with a
// position inside the text; keys and idle counts in their ranges; the same verdict when groups
// are read in parts.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "fuzz_check.h"
#include "host/script/key_script.h"

namespace {

// Where the run's check finds the first fault, groups read in parts of two keys: 0, 0 for none.
std::pair<int, int> checkedFault(std::string_view text) {
  try {
    zorv::script::KeyScriptReader reader(text, 2);
    while (reader.next()) {}
  } catch (const zorv::script::KeyScriptError& e) { return {e.line(), e.column()}; }
  return {0, 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using zorv::KeyPress;
  const std::pair<int, int> checked = checkedFault(text);
  try {
    const zorv::script::KeyScript script = zorv::script::parseKeyScript(text);
    for (const auto& item : script.items) {
      // An item is keys or a wait, never both, never neither.
      ZORV_FUZZ_CHECK(item.keys.empty() != (item.idlePolls == 0));
      ZORV_FUZZ_CHECK(item.idlePolls >= 0 && item.idlePolls <= 1000000);
      for (const KeyPress& key : item.keys) {
        ZORV_FUZZ_CHECK(key.kind == KeyPress::Kind::character || key.kind == KeyPress::Kind::scanCode ||
                        key.kind == KeyPress::Kind::breakRequest);
        if (key.kind == KeyPress::Kind::character) ZORV_FUZZ_CHECK(key.code != 0);
      }
    }
    ZORV_FUZZ_CHECK(checked == std::make_pair(0, 0));
  } catch (const zorv::script::KeyScriptError& e) {
    // Read in parts, the script has the same first fault.
    ZORV_FUZZ_CHECK(checked == std::make_pair(e.line(), e.column()));
    ZORV_FUZZ_CHECK(e.line() >= 1 && e.column() >= 1);
    ZORV_FUZZ_CHECK(static_cast<std::size_t>(e.line()) <= size + 1);
    ZORV_FUZZ_CHECK(!e.message().empty());
  }
  return 0;
}
