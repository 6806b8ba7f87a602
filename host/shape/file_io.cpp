#include "host/shape/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/files/descriptor.h"
#include "host/shape/tool_error.h"

namespace zorv::shape {

std::vector<std::uint8_t> readInputFile(const std::string& path, std::size_t limit, const std::string& what) {
  if (path.empty()) badInput("the " + what + " name is empty");
  // Not waiting in open keeps a FIFO without a writer from hanging the run.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) badInput(path + ": " + fileErrorText(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) badInput(path + ": " + fileErrorText(errno));
  if (!S_ISREG(info.st_mode)) badInput(path + ": " + notOrdinaryText(info.st_mode));
  if (static_cast<unsigned long long>(info.st_size) > limit)
    badInput(path + ": too large for a " + what + " (" + std::to_string(info.st_size) + " bytes, at most " +
             std::to_string(limit) + ")");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      badInput(path + ": " + fileErrorText(errno));
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() > limit) badInput(path + ": too large for a " + what);
  }
  return bytes;
}

void writeOutputFile(const std::string& path, const std::function<void(WholeFile&)>& write) {
  if (path.empty()) badInput("an output file name is empty");
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) badInput(path + ": " + notOrdinaryText(info.st_mode));
  try {
    putFile(path, ExistingFile::replace, write);
  } catch (const FileWriteFailure& failure) { badInput("cannot write " + path + ": " + failure.text()); }
}

void writeOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  writeOutputFile(path, [&](WholeFile& file) { file.write(bytes); });
}

void writeOutputFile(const std::string& path, const std::string& text) {
  writeOutputFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace zorv::shape
