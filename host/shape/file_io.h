#pragma once
// The files zorv-shape reads and writes. Every failure is one ToolError line naming the file.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/files/descriptor.h"
#include "host/files/whole_file.h"
#include "host/shape/obj_reader.h"

namespace zorv::shape {

// An ordinary file of at most limit bytes, open for reading. A folder, a device, a FIFO, a
// missing or unreadable file, or a larger one is refused without reading it (a device is never
// opened for long: the open does not wait and nothing is read from it). A file that grows while
// it is read is held to the same limit.
class InputFile : public ObjSource {
public:
  InputFile(const std::string& path, std::size_t limit, const std::string& what);
  // The whole file.
  std::vector<std::uint8_t> readAll();
  std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  const std::string& path() const { return path_; }
  // Whether path names this same file now: the same device and inode, or (for a name nothing
  // holds yet) the same place.
  bool isAt(const std::string& path) const;

private:
  std::string path_;
  std::size_t limit_;
  std::string what_;
  Descriptor fd_;
  struct stat status_ {};
};

// Refuses, before anything is written, an output that cannot be one: an empty name, a folder, a
// device or anything else than an ordinary file, or the input file itself. option names it in
// the message ("--out").
void checkOutput(const std::string& path, const std::string& option, const InputFile& input);

// Put on disk whole (putFile), so a failure leaves the old file (or none) as it was. Only an
// ordinary file is ever replaced. write may give up by throwing a ToolError.
void writeOutputFile(const std::string& path, const std::function<void(WholeFile&)>& write);
void writeOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeOutputFile(const std::string& path, const std::string& text);
// Several files, all put in place or none (putFilesTogether).
void writeOutputFiles(const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace zorv::shape
