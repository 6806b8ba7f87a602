#pragma once
// The shape files' directory on a POSIX system. Names come from the file name rule: one
// component, no drive, in this one directory. A new file is put on disk whole (WholeFile); each
// save first removes the temporaries that saves of processes no longer running left behind.

#include <string>

#include "console/file_system.h"
#include "host/files/whole_file.h"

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
int errorCodeForErrno(int error, FileAccess access);

// True for a name the listing shows: the form that the file name rule gives ("NAME.EXT" or
// "NAME", up to 8 and 3 characters, no padding blanks at their ends, no hidden names).
bool fitsShortName(const std::string& name);

}  // namespace zorv
