#pragma once
// What the tests of a file system look at: bytes from text, a file read whole, and how a call
// ended: the run stopped with a code, or the name refused as taken.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/file_system.h"

namespace zorv::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A file written whole: created, its text written, committed.
inline void writeWhole(FileSystem& files, const std::string& name, ExistingFile existing, std::string_view text) {
  auto out = files.createOutput(name, existing);
  out->write(bytesOf(text));
  out->commit();
}

inline Bytes readAll(FileSystem& files, const std::string& name) {
  auto in = files.openInput(name);
  Bytes bytes;
  for (int b; (b = in->readByte()) >= 0;) bytes.push_back(static_cast<std::uint8_t>(b));
  return bytes;
}

// The code of the fatal error the call ends the run with; 0 when it returns.
template <typename F>
int failureOf(F&& f) {
  try {
    f();
  } catch (const FatalError& e) { return e.code; }
  return 0;
}

// Whether the call refuses the name as taken.
template <typename F>
bool nameTaken(F&& f) {
  try {
    f();
  } catch (const NameTaken&) { return true; }
  return false;
}

}  // namespace zorv::test
