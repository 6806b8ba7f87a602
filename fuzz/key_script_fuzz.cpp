// The key-script reader of zorv-replay over arbitrary bytes: a script or one error with a
// position inside the text; keys and idle counts in their ranges.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "host/script/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using zorv::KeyPress;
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
  } catch (const zorv::script::KeyScriptError& e) {
    ZORV_FUZZ_CHECK(e.line() >= 1 && e.column() >= 1);
    ZORV_FUZZ_CHECK(static_cast<std::size_t>(e.line()) <= size + 1);
    ZORV_FUZZ_CHECK(!e.message().empty());
  }
  return 0;
}
