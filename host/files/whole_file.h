#pragma once
// The one way every program puts a file on disk: written under a temporary name beside the
// target, flushed to the disk and closed (each checked), renamed into place, and the folder
// flushed. Any failure on the way removes the temporary file and leaves the target as it was.
// A file that takes another's place takes over its permission bits and, where the process may
// set them, its owner and group. A file-size limit fails the write (EFBIG) instead of ending the
// process with SIGXFSZ.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <vector>

#include "console/file_system.h"
#include "host/files/descriptor.h"

namespace zorv {

// The step a file failed at. directory: the folder itself; open, read: an input file; create,
// write, finish, place: an output file (finish: flushing and closing it; place: renaming it
// over the target).
enum class FileAccess { directory, open, read, create, write, finish, place };

// Thrown where putting a file on disk fails: the step, the error number and the failing call.
struct FileWriteFailure {
  FileAccess access;
  int error;
  std::source_location where;
  mode_t target = 0;     // the kind of what stands at the target when it is not an ordinary file
  std::size_t file = 0;  // of files put in place together: the number of the one that failed
  // "no such file", "is a folder", ... as the tools say it.
  std::string text() const;
};

// What a replaced file passes on to the one that takes its place.
struct ReplacedFile {
  mode_t permissions;
  uid_t owner;
  gid_t group;
};

class WholeFile {
public:
  // Creates the temporary file for name in the open folder. replaced: the ordinary file now
  // under the name; none: a new name, which gets the usual mode.
  WholeFile(Descriptor folder, std::string name, ExistingFile existing, std::optional<ReplacedFile> replaced);
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  // Without a commit, the temporary file is removed.
  ~WholeFile();

  void write(std::span<const std::uint8_t> bytes);
  // Flushes the file to the disk, closes it and puts it in place under its name. With
  // ExistingFile::keep, false when the name has been taken meanwhile: the file is then removed.
  bool commit();
  // Still to be written and committed: false once commit has been tried.
  bool open() const { return fd_.valid(); }

  // commit in steps, for files put in place together: finish flushes and closes the file (each
  // checked); place, with the old file under the name kept aside under a temporary name of its
  // own, renames it into place; then either keep (the old file goes) or undo (the old file, or
  // none, is back under the name).
  void finish();
  void place();
  void keep();
  void undo();

private:
  void takeOver(const ReplacedFile& replaced);
  bool putInPlace();

  Descriptor folder_;
  Descriptor fd_;
  std::string name_;
  std::string temporaryName_;
  bool mayReplace_;
  bool placed_ = false;
  std::optional<std::string> keptAside_;  // the old file's temporary name while place is undoable
};

// The file that write() writes, put at path whole or not at all; write may throw to give up.
// Only an ordinary file is ever replaced. With ExistingFile::keep, false when anything stands
// under the name (nothing is then written).
bool putFile(const std::string& path, ExistingFile existing, const std::function<void(WholeFile&)>& write);

// Files put in place together, each at its path (only an ordinary file is replaced): all are
// written by write (given each one's number) and finished before the first is renamed into place,
// and a failure at any step, the renames included, leaves every path as it was.
void putFilesTogether(const std::vector<std::string>& paths, const std::function<void(std::size_t, WholeFile&)>& write);

// The temporary file's name of a save by this process: ".NAME.zorv-tmp-PID", "-N" added when that
// is taken. A name of that form whose process has gone is left from a save that was killed.
std::string temporaryNameFor(const std::string& name, long processId, int attempt);
// The process id in such a name; 0 for any other name.
long processOfTemporaryName(const std::string& name);

// An error number as the tools say it: "no such file", "is a folder", ... or the system's text.
std::string fileErrorText(int error);
// What a file of that kind is, when it is not an ordinary file: "is a folder", "is a FIFO, not
// an ordinary file", ...
std::string notOrdinaryText(mode_t mode);

}  // namespace zorv
