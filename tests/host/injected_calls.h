#pragma once
// Faults injected into the file host's calls of the C library: this test program defines fsync()
// and renameat() itself and passes each call on to the C library's own, after the hooks. Hooks
// are set only in a child process that runs one scenario; unset, nothing changes.

#include <functional>

namespace zorv::test {

// Runs at the start of every fsync() of the process: 0 lets the call go on, an error number makes
// it fail with that error.
extern std::function<int()> beforeFsync;
// When not 0, every renameat() fails with this error instead of renaming.
extern int renameatError;

}  // namespace zorv::test
