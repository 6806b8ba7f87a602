#include "host/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace zorv {

namespace {

constexpr std::string_view temporaryMarker = ".zorv-tmp-";

using Where = std::source_location;

// Each failing system call shows a location of its own.
[[noreturn]] void fail(int error, FileAccess access, const Where& where = Where::current()) {
  throw FileWriteFailure{access, error, where};
}

}  // namespace

WholeFile::WholeFile(Descriptor folder, std::string name, ExistingFile existing, std::optional<ReplacedFile> replaced)
    : folder_(std::move(folder)), name_(std::move(name)), mayReplace_(existing == ExistingFile::replace) {
  // A file-size limit then fails the write with EFBIG instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  // A file that takes another's place is the process's alone until it has that file's owner and
  // mode: no one else can open it before then and read what is written later.
  const mode_t mode = replaced ? 0600 : 0666;
  for (int attempt = 0;; ++attempt) {
    temporaryName_ = temporaryNameFor(name_, ::getpid(), attempt);
    const int fd =
        ::openat(folder_.get(), temporaryName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_ = Descriptor(fd);
      break;
    }
    if (errno != EEXIST || attempt == 99) fail(errno, FileAccess::create);
  }
  if (replaced) takeOver(*replaced);
}

WholeFile::~WholeFile() {
  if (keptAside_) ::unlinkat(folder_.get(), keptAside_->c_str(), 0);
  if (placed_ || temporaryName_ == name_) return;
  fd_.reset();
  ::unlinkat(folder_.get(), temporaryName_.c_str(), 0);
}

void WholeFile::write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
    if (n > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(n));
    } else if (n == 0) {
      fail(ENOSPC, FileAccess::write);
    } else if (errno != EINTR) {
      fail(errno, FileAccess::write);
    }
  }
}

void WholeFile::finish() {
  // A file system that cannot flush (EINVAL) holds the file all the same once it is closed.
  if (::fsync(fd_.get()) != 0 && errno != EINVAL && errno != EROFS) {
    const int error = errno;
    fd_.reset();
    fail(error, FileAccess::finish);
  }
  if (const int error = fd_.close(); error != 0) fail(error, FileAccess::finish);
}

void WholeFile::place() {
  const int dir = folder_.get();
  // A hard link keeps the old file while the new one takes its name.
  for (int attempt = 1;; ++attempt) {
    std::string aside = temporaryNameFor(name_, ::getpid(), attempt) + "-old";
    if (::linkat(dir, name_.c_str(), dir, aside.c_str(), 0) == 0) {
      keptAside_ = std::move(aside);
      break;
    }
    if (errno == ENOENT) break;  // nothing to keep
    if (errno != EEXIST || attempt == 99) fail(errno, FileAccess::place);
  }
  try {
    if (!putInPlace()) fail(EEXIST, FileAccess::place);
  } catch (...) {
    if (keptAside_) ::unlinkat(dir, keptAside_->c_str(), 0);
    keptAside_.reset();
    throw;
  }
  placed_ = true;
}

void WholeFile::keep() {
  if (keptAside_) ::unlinkat(folder_.get(), keptAside_->c_str(), 0);
  keptAside_.reset();
  ::fsync(folder_.get());
}

void WholeFile::undo() {
  if (!placed_) return;
  const int dir = folder_.get();
  if (keptAside_)
    ::renameat(dir, keptAside_->c_str(), dir, name_.c_str());
  else
    ::unlinkat(dir, name_.c_str(), 0);
  keptAside_.reset();
  placed_ = false;
  temporaryName_ = name_;  // gone already: nothing for the destructor to remove
}

bool WholeFile::commit() {
  finish();
  if (!putInPlace()) return false;
  placed_ = true;
  // The rename itself survives a crash only once the folder is flushed; a folder that cannot be
  // flushed still holds a complete file.
  ::fsync(folder_.get());
  return true;
}

// Owner and group first: changing them may clear mode bits. Only the permission bits pass on,
// never set-user-id, set-group-id or sticky. Where the owner may not be given away (a process
// that is not root), the group alone is tried, then the file stays the process's own.
void WholeFile::takeOver(const ReplacedFile& replaced) {
  const int fd = fd_.get();
  if (::fchown(fd, replaced.owner, replaced.group) != 0 && ::fchown(fd, static_cast<uid_t>(-1), replaced.group) != 0) {
    // Neither may be given: not a failure, the process keeps the file as its own.
  }
  if (::fchmod(fd, replaced.permissions & 0777) != 0) fail(errno, FileAccess::create);
}

bool WholeFile::putInPlace() {
  const int dir = folder_.get();
  if (mayReplace_) {
    if (::renameat(dir, temporaryName_.c_str(), dir, name_.c_str()) != 0) fail(errno, FileAccess::place);
    return true;
  }
#ifdef RENAME_NOREPLACE
  if (::renameat2(dir, temporaryName_.c_str(), dir, name_.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) fail(errno, FileAccess::place);
#endif
  // A hard link never replaces an existing name either.
  if (::linkat(dir, temporaryName_.c_str(), dir, name_.c_str(), 0) != 0) {
    if (errno == EEXIST) return false;
    fail(errno, FileAccess::place);
  }
  ::unlinkat(dir, temporaryName_.c_str(), 0);
  return true;
}

namespace {

// The file for path, ready to be written: its folder open, the old file's mode to take over.
std::unique_ptr<WholeFile> startFile(const std::string& path, ExistingFile existing, bool& nameTaken) {
  nameTaken = false;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") fail(EISDIR, FileAccess::create);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail(errno, FileAccess::directory);
  Descriptor directory(fd);
  std::optional<ReplacedFile> replaced;
  struct stat status {};
  const int follow = existing == ExistingFile::keep ? AT_SYMLINK_NOFOLLOW : 0;
  if (::fstatat(directory.get(), name.c_str(), &status, follow) == 0) {
    if (existing == ExistingFile::keep) {
      nameTaken = true;
      return nullptr;
    }
    if (!S_ISREG(status.st_mode))
      throw FileWriteFailure{FileAccess::create, S_ISDIR(status.st_mode) ? EISDIR : EEXIST, Where::current(),
                             status.st_mode & S_IFMT};
    replaced = ReplacedFile{status.st_mode, status.st_uid, status.st_gid};
  }
  return std::make_unique<WholeFile>(std::move(directory), name, existing, replaced);
}

}  // namespace

bool putFile(const std::string& path, ExistingFile existing, const std::function<void(WholeFile&)>& write) {
  bool nameTaken = false;
  const std::unique_ptr<WholeFile> file = startFile(path, existing, nameTaken);
  if (nameTaken) return false;
  write(*file);
  return file->commit();
}

void putFilesTogether(const std::vector<std::string>& paths,
                      const std::function<void(std::size_t, WholeFile&)>& write) {
  std::vector<std::unique_ptr<WholeFile>> files;
  bool nameTaken = false;
  std::size_t at = 0;
  try {
    for (at = 0; at < paths.size(); ++at) {
      files.push_back(startFile(paths[at], ExistingFile::replace, nameTaken));
      write(at, *files.back());
    }
    for (at = 0; at < files.size(); ++at) files[at]->finish();
    std::size_t placed = 0;
    try {
      for (at = 0; at < files.size(); ++at, ++placed) files[at]->place();
    } catch (...) {
      while (placed > 0) files[--placed]->undo();
      throw;
    }
  } catch (FileWriteFailure& failure) {
    failure.file = at;
    throw;
  }
  for (const auto& file : files) file->keep();
}

std::string temporaryNameFor(const std::string& name, long processId, int attempt) {
  // Hidden and longer than any short name, so it can neither meet a file of the rule nor show
  // in the listing.
  std::string temporary = "." + name + std::string(temporaryMarker) + std::to_string(processId);
  if (attempt > 0) temporary += "-" + std::to_string(attempt);
  return temporary;
}

long processOfTemporaryName(const std::string& name) {
  const std::size_t marker = name.rfind(temporaryMarker);
  if (name.size() < 2 || name[0] != '.' || marker == std::string::npos || marker < 2) return 0;
  const std::string rest = name.substr(marker + temporaryMarker.size());
  const std::size_t dash = rest.find('-');
  const std::string process = rest.substr(0, dash);
  const std::string attempt = dash == std::string::npos ? "1" : rest.substr(dash + 1);
  const auto allDigits = [](const std::string& text) {
    return !text.empty() && text.size() <= 9 && text[0] != '0' &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!allDigits(process) || !allDigits(attempt)) return 0;
  return std::stol(process);
}

std::string FileWriteFailure::text() const { return target != 0 ? notOrdinaryText(target) : fileErrorText(error); }

std::string fileErrorText(int error) {
  switch (error) {
    case ENOENT: return "no such file";
    case EISDIR: return "is a folder";
    case EACCES: return "permission denied";
    case EFBIG: return "over the file-size limit";
    default: return std::strerror(error);
  }
}

std::string notOrdinaryText(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISFIFO(mode)) return "is a FIFO, not an ordinary file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not an ordinary file";
  if (S_ISSOCK(mode)) return "is a socket, not an ordinary file";
  return "is not an ordinary file";
}

}  // namespace zorv
