#pragma once
// Faults injected into the hosts' calls of the C library: this test program defines the calls
// that put a file on disk (open, mkstemp, fopen, write, fwrite, fflush, fsync, close, fclose,
// rename and its kin) itself and passes each on to the C library's own, after the hooks. Unset,
// nothing changes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv::test {

// Runs at the start of every fsync() of the process: 0 lets the call go on, an error number makes
// it fail with that error.
extern std::function<int()> beforeFsync;
// When not 0, every renameat() fails with this error instead of renaming.
extern int renameatError;

// The steps of putting a file on disk. open: a file opened or created for writing (open, openat,
// mkstemp, fopen); write: write, writev or fwrite into it; flush: fflush of its stream; fsync: of
// any ordinary file; close: close or fclose of it; rename: rename, renameat, renameat2 or linkat;
// fsyncDirectory: fsync of a directory.
enum class FileStep { open, write, flush, fsync, close, rename, fsyncDirectory };
std::string_view nameOf(FileStep step);

struct FileCall {
  FileStep step;
  std::uint64_t inode;  // the file's (for rename: the one renamed; for fsyncDirectory: the directory's)
};

// From now on, records each step taken on files opened for writing from now on, and every fsync
// and rename. With failAt, the step of that number (0 the first) fails with the error instead: a
// failed close or fclose still releases the descriptor, as on Linux, and a stream whose flush
// failed fails its fclose too, as a stream on a disk that stays full does.
void watchFileCalls(std::optional<std::size_t> failAt = std::nullopt, int error = 0);
// Ends the watch; the steps seen since it began, the failed one included.
std::vector<FileCall> stopWatchingFileCalls();

}  // namespace zorv::test
