#include "host/shape/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/shape/tool_error.h"

namespace zorv::shape {

namespace {

std::string reason(int error) {
  switch (error) {
    case ENOENT: return "no such file";
    case EISDIR: return "is a folder";
    case EACCES: return "permission denied";
    default: return std::strerror(error);
  }
}

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISFIFO(mode)) return "is a FIFO, not an ordinary file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not an ordinary file";
  if (S_ISSOCK(mode)) return "is a socket, not an ordinary file";
  return "is not an ordinary file";
}

class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

private:
  int fd_;
};

// What went wrong flushing a complete file to the disk, or the empty text.
std::string flushToDisk(const std::string& file, const std::string& path) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return "cannot write " + path + ": " + reason(errno);
  int error = ::fsync(fd) != 0 ? errno : 0;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? std::string() : "cannot write " + path + ": " + reason(error);
}

}  // namespace

std::vector<std::uint8_t> readInputFile(const std::string& path, std::size_t limit, const std::string& what) {
  if (path.empty()) badInput("the " + what + " name is empty");
  // Not waiting in open keeps a FIFO without a writer from hanging the run.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) badInput(path + ": " + reason(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) badInput(path + ": " + reason(errno));
  if (!S_ISREG(info.st_mode)) badInput(path + ": " + kindOf(info.st_mode));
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
      badInput(path + ": " + reason(errno));
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() > limit) badInput(path + ": too large for a " + what);
  }
  return bytes;
}

void writeOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (path.empty()) badInput("an output file name is empty");
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) badInput(path + ": " + kindOf(info.st_mode));
  std::string temporary = path + ".XXXXXX";
  Descriptor fd(::mkstemp(temporary.data()));
  if (fd.get() < 0) badInput("cannot write " + path + ": " + reason(errno));
  // mkstemp makes the file private; an output file gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd.get(), 0666 & ~mask) == 0;
  std::size_t written = 0;
  while (ok && written < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  int error = ok ? 0 : errno;
  if (ok && ::fsync(fd.get()) != 0) {
    ok = false;
    error = errno;
  }
  if (::close(fd.release()) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    badInput("cannot write " + path + ": " + (error ? reason(error) : std::string("write failed")));
  }
}

void writeOutputFileWith(const std::string& path, const std::function<std::string(const std::string&)>& write) {
  if (path.empty()) badInput("an output file name is empty");
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) badInput(path + ": " + kindOf(info.st_mode));
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) badInput("cannot write " + path + ": " + reason(errno));
  std::string problem;
  if (::close(fd) != 0) problem = "cannot write " + path + ": " + reason(errno);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(temporary.c_str(), 0666 & ~mask);
  if (problem.empty()) problem = write(temporary);
  // The writer closed its file; the rename may take its place only once it is on the disk.
  if (problem.empty()) problem = flushToDisk(temporary, path);
  if (problem.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
    problem = "cannot write " + path + ": " + reason(errno);
  if (!problem.empty()) {
    ::unlink(temporary.c_str());
    // The writer names the temporary file; the user knows the target.
    if (const std::size_t at = problem.find(temporary); at != std::string::npos) problem.replace(at, temporary.size(), path);
    badInput(problem);
  }
}

void writeOutputFile(const std::string& path, const std::string& text) {
  writeOutputFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace zorv::shape
