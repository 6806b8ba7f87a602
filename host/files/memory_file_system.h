#pragma once
// Files in memory: a directory that keeps its files as bytes, for zorv-shape's views and for the
// tests, fuzz targets and benchmark, with the faults a disk can give on request; and the input
// and output files over bytes that it and the shape-file readers and writers use.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/file_system.h"

namespace zorv {

class MemoryInputFile : public InputFile {
public:
  // Reads bytes that outlive the file.
  explicit MemoryInputFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Reads a copy of its own.
  explicit MemoryInputFile(std::vector<std::uint8_t>&& bytes) : own_(std::move(bytes)), bytes_(own_) {}
  MemoryInputFile(const MemoryInputFile&) = delete;
  MemoryInputFile& operator=(const MemoryInputFile&) = delete;

  int readByte() override { return position_ < bytes_.size() ? bytes_[position_++] : -1; }
  // How many bytes have been read.
  std::size_t position() const { return position_; }

private:
  std::vector<std::uint8_t> own_;
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// Collects what is written; committing puts it nowhere.
class MemoryOutputFile : public OutputFile {
public:
  void write(std::span<const std::uint8_t> block) override { bytes.insert(bytes.end(), block.begin(), block.end()); }
  void commit() override {}
  std::vector<std::uint8_t> bytes;
};

// Names are kept as given and matched regardless of case, as on disk: reading a name reads the
// file of that name, else the first in name order that differs only in case, and a save replaces
// that one. A new file shows only once committed; committed again, or destroyed, it changes
// nothing more.
class MemoryFileSystem : public FileSystem {
public:
  std::map<std::string, std::vector<std::uint8_t>> files;

  // The faults of a disk: each set one ends the run with its code where the disk would.
  std::optional<int> openFault;    // opening for reading
  std::optional<int> createFault;  // creating the new file
  std::optional<int> writeFault;   // a block write, after writesBeforeFault good ones
  int writesBeforeFault = 0;
  std::optional<int> commitFault;  // flushing and putting the new file in place
  int writes = 0;                  // the good block writes so far, to any file

  std::vector<std::string> listFiles() override;
  std::unique_ptr<InputFile> openInput(const std::string& name) override;
  std::unique_ptr<OutputFile> createOutput(const std::string& name, ExistingFile existing) override;
  // A file of that name in any case.
  bool holds(const std::string& name) const;
};

}  // namespace zorv
