#pragma once
// The page's program: one build, run after run, in the folder the page keeps (host/web/page/zorv_storage.js).

#include <string_view>

namespace zorv::web {

// Runs the build named (ZORV when the name is neither) again and again: each run ends as on the
// desktop, and a key or the page's button starts the next one. Never returns.
[[noreturn]] void runInPage(std::string_view buildName);

}  // namespace zorv::web
