#pragma once
// The run's directory in the page: a folder of the browser's in-memory file system that is kept
// in the browser's storage, so that figures survive a reload. Reading, listing and writing are
// those of the real directory. A completed file counts as saved once the browser has stored it; one
// that the browser cannot store is taken back, and the old file is as it was.

#include <string>

#include "console/file_system.h"
#include "host/files/posix_file_system.h"

namespace zorv::web {

class WebFileSystem : public FileSystem {
public:
  explicit WebFileSystem(std::string directory);

  std::vector<std::string> listFiles() override;
  std::unique_ptr<InputFile> openInput(const std::string& name) override;
  std::unique_ptr<OutputFile> createOutput(const std::string& name, ExistingFile existing) override;

private:
  std::string directory_;
  PosixFileSystem files_;
};

}  // namespace zorv::web
