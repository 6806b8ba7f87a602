/*
 * Keeps a folder of files in memory, as a map from name to bytes, with faults that can be set to
 * make an operation fail. An output gathers its blocks on its own and enters the map only at
 * commit, so until then readers get the old contents. Names match regardless of case. Outputs hold
 * a reference to the file system, which must outlive them.
 */
#include "host/files/memory_file_system.h"

#include <algorithm>

#include "console/errors.h"
#include "console/letter_case.h"
#include "host/files/posix_file_system.h"

namespace zorv {

namespace {

class MemoryDirectoryOutput : public MemoryOutputFile {
public:
  MemoryDirectoryOutput(MemoryFileSystem& fs, std::string name, ExistingFile existing)
      : fs_(fs), name_(std::move(name)), mayReplace_(existing == ExistingFile::replace) {}

  void write(std::span<const std::uint8_t> block) override {
    if (committed_) fatalErrorStop(ErrorCode::badFileNumber);  // closed, as on disk
    // The count is kept in the file system, so the blocks of all its outputs add up towards the
    // fault.
    if (fs_.writeFault && fs_.writes >= fs_.writesBeforeFault) fatalErrorStop(*fs_.writeFault);
    ++fs_.writes;
    MemoryOutputFile::write(block);
  }

  void commit() override {
    if (committed_) return;
    if (fs_.commitFault) fatalErrorStop(*fs_.commitFault);
    // createOutput has tested this already, but another output may have committed the name since.
    if (!mayReplace_ && fs_.holds(name_)) throw NameTaken{};
    // The bytes are moved out, so the test of committed_ above keeps a second commit from storing
    // an emptied file.
    fs_.files[name_] = std::move(bytes);
    committed_ = true;
  }

private:
  MemoryFileSystem& fs_;
  std::string name_;
  bool mayReplace_;
  bool committed_ = false;
};

}  // namespace

// Names outside the short form are left out of the list, though openInput still finds them.
std::vector<std::string> MemoryFileSystem::listFiles() {
  std::vector<std::string> names;
  for (const auto& entry : files)
    if (fitsShortName(entry.first)) names.push_back(entry.first);
  return names;
}

std::unique_ptr<InputFile> MemoryFileSystem::openInput(const std::string& name) {
  if (openFault) fatalErrorStop(*openFault);
  auto it = files.find(name);
  if (it == files.end())
    it = std::find_if(files.begin(), files.end(), [&](const auto& e) { return sameIgnoringCase(e.first, name); });
  if (it == files.end()) fatalErrorStop(ErrorCode::fileNotFound);
  // A copy: the file may be replaced while it is read.
  return std::make_unique<MemoryInputFile>(std::vector<std::uint8_t>(it->second));
}

bool MemoryFileSystem::holds(const std::string& name) const {
  return std::any_of(files.begin(), files.end(), [&](const auto& e) { return sameIgnoringCase(e.first, name); });
}

std::unique_ptr<OutputFile> MemoryFileSystem::createOutput(const std::string& name, ExistingFile existing) {
  if (createFault) fatalErrorStop(*createFault);
  if (existing == ExistingFile::keep && holds(name)) throw NameTaken{};
  // As on disk: a save replaces the file that reading the name would read.
  if (existing == ExistingFile::replace && !files.count(name)) {
    // The output takes the stored spelling: saving "a.txt" over "A.TXT" replaces that entry and
    // adds no second one.
    const auto it =
        std::find_if(files.begin(), files.end(), [&](const auto& e) { return sameIgnoringCase(e.first, name); });
    if (it != files.end()) return std::make_unique<MemoryDirectoryOutput>(*this, it->first, existing);
  }
  return std::make_unique<MemoryDirectoryOutput>(*this, name, existing);
}

}  // namespace zorv
