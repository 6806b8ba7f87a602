#pragma once
// The run's directory in the page: a folder kept in the browser's storage and shared by every
// page of the site. Each listing and read asks the storage afresh, so what another page saved is
// seen at once; each completed file is stored on its own, whole, in one step, and counts as saved
// once the browser has stored it. A file the browser cannot store is not saved, and the old file
// is as it was.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/file_system.h"

namespace zorv::web {

// The folder as the page's script keeps it, in plain calls (so that the file system's rules can
// be tested without a browser). Names are the stored ones, in UTF-8.
class StoredFolder {
public:
  enum class Answer { done, full, failed, taken, notFound, notFile };
  struct Entry {
    std::string name;
    bool file = true;  // false: something else stands under the name
  };

  virtual ~StoredFolder() = default;
  virtual Answer list(std::vector<Entry>& entries) = 0;
  virtual Answer read(const std::string& name, std::vector<std::uint8_t>& bytes) = 0;
  // With ExistingFile::keep, taken when anything stands under the name in any case.
  virtual Answer store(const std::string& name, std::span<const std::uint8_t> bytes, ExistingFile existing) = 0;
};

// The stored folder of the page (host/web/browser_folder.cpp).
StoredFolder& browserFolder();

// The program's names are code page 437 bytes; the stored ones are their Unicode text, so that
// the file panel shows them as the program's screen does.
std::string storedName(const std::string& programName);
// False for a stored name that no program name gives (a character code page 437 lacks).
bool programNameOf(const std::string& stored, std::string& programName);

class WebFileSystem : public FileSystem {
public:
  explicit WebFileSystem(StoredFolder& folder) : folder_(folder) {}

  std::vector<std::string> listFiles() override;
  std::unique_ptr<InputFile> openInput(const std::string& name) override;
  std::unique_ptr<OutputFile> createOutput(const std::string& name, ExistingFile existing) override;

private:
  struct Entry {
    std::string name;  // the program's
    bool file;
  };
  std::vector<Entry> entries();

  StoredFolder& folder_;
};

}  // namespace zorv::web
