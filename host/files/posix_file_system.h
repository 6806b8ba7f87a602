#pragma once
// The shape files' directory on a POSIX system. Names come from the file name rule: one
// component, no drive, in this one directory. A new file is written under a hidden temporary
// name and renamed into place only when it is complete and flushed; a file it replaces passes on
// its permission bits and, where the process may set them, its owner and group. Each save first
// removes the temporaries that saves of processes no longer running left behind.

#include <string>

#include "console/file_system.h"

namespace zorv {

class PosixFileSystem : public FileSystem {
public:
  // directory: where every file is read, written and listed ("." for the current one).
  explicit PosixFileSystem(std::string directory);

  std::vector<std::string> listFiles() override;
  std::unique_ptr<InputFile> openInput(const std::string& name) override;
  std::unique_ptr<OutputFile> createOutput(const std::string& name, ExistingFile existing) override;

private:
  std::string directory_;
};

// How the host's failures read as the program's messages.
// directory: the directory itself; open, read: an input file; create, write, finish, place: an
// output file (finish: flushing and closing it; place: renaming it over the target).
enum class FileAccess { directory, open, read, create, write, finish, place };
int errorCodeForErrno(int error, FileAccess access);

// The temporary file's name of a save by this process: ".NAME.zorv-tmp-PID", "-N" added when that
// is taken. A name of that form whose process has gone is left from a save that was killed.
std::string temporaryNameFor(const std::string& name, long processId, int attempt);
// The process id in such a name; 0 for any other name.
long processOfTemporaryName(const std::string& name);

// True for a name the listing shows: the form that the file name rule gives ("NAME.EXT" or
// "NAME", up to 8 and 3 characters, no padding blanks at their ends, no hidden names).
bool fitsShortName(const std::string& name);

}  // namespace zorv
