#pragma once
// The files zorv-shape reads and writes. Every failure is one ToolError line naming the file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/files/whole_file.h"

namespace zorv::shape {

// The whole of an ordinary file of at most limit bytes. A folder, a device, a FIFO, a missing or
// unreadable file, or a larger one is refused without reading it (a device is never opened for
// long: the open does not wait and nothing is read from it).
std::vector<std::uint8_t> readInputFile(const std::string& path, std::size_t limit, const std::string& what);

// Put on disk whole (putFile), so a failure leaves the old file (or none) as it was. Only an
// ordinary file is ever replaced. write may give up by throwing a ToolError.
void writeOutputFile(const std::string& path, const std::function<void(WholeFile&)>& write);
void writeOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeOutputFile(const std::string& path, const std::string& text);

}  // namespace zorv::shape
