#include "host/files/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <source_location>
#include <string_view>
#include <utility>

#include "console/errors.h"
#include "console/letter_case.h"
#include "host/files/descriptor.h"

namespace zorv {

namespace {

using Where = std::source_location;

// Each failing system call shows a location of its own.
[[noreturn]] void failWith(int error, FileAccess access, const Where& where = Where::current()) {
  fatalErrorStop(errorCodeForErrno(error, access), where);
}

Descriptor openDirectory(const std::string& directory, const Where& where) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) failWith(errno, FileAccess::directory, where);
  Descriptor opened(fd);
  // "." still opens once the current directory is removed; it then has no links and no entries.
  struct stat status {};
  if (::fstat(opened.get(), &status) != 0) failWith(errno, FileAccess::directory, where);
  if (status.st_nlink == 0) failWith(ENOENT, FileAccess::directory, where);
  return opened;
}

// The file name rule already keeps names inside the directory; this holds for any caller.
void requireSimpleName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    fatalErrorStop(ErrorCode::badFileNumber);
}

std::vector<std::string> entryNames(int directoryFd, const Where& where) {
  const int fd = ::dup(directoryFd);
  if (fd < 0) failWith(errno, FileAccess::directory, where);
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    ::close(fd);
    failWith(error, FileAccess::directory, where);
  }
  ::rewinddir(dir);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    names.emplace_back(entry->d_name);
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) failWith(error, FileAccess::directory, where);
  std::sort(names.begin(), names.end());
  return names;
}

// The first ordinary file, in name order, whose name is the typed one regardless of case; used
// when no entry has the typed name itself.
std::optional<std::string> ordinaryFileIgnoringCase(int directoryFd, const std::string& typedName, const Where& where) {
  for (const std::string& entry : entryNames(directoryFd, where)) {
    if (!sameIgnoringCase(entry, typedName)) continue;
    struct stat status {};
    if (::fstatat(directoryFd, entry.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode)) return entry;
  }
  return std::nullopt;
}

// An entry of any kind under the name in any case, a link that leads nowhere included.
bool nameInUse(int directoryFd, const std::string& name) {
  struct stat status {};
  if (::fstatat(directoryFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return true;
  const std::vector<std::string> names = entryNames(directoryFd, Where::current());
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& entry) { return sameIgnoringCase(entry, name); });
}

// A save killed midway leaves its temporary file; the next save removes those whose process is
// gone. Only ordinary files of the temporary form are touched, and nothing fails here: a
// directory that cannot be read is the save's own business.
void removeStaleTemporaries(int directoryFd) {
  const int fd = ::dup(directoryFd);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  ::rewinddir(dir);  // the descriptor shares its place with the directory's, which a listing moved
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const long process = processOfTemporaryName(entry->d_name);
    if (process > 0 && ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH) stale.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) {
    struct stat status {};
    if (::fstatat(directoryFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
      ::unlinkat(directoryFd, name.c_str(), 0);
  }
}

class PosixInputFile : public InputFile {
public:
  explicit PosixInputFile(Descriptor fd) : fd_(std::move(fd)) { fill(); }

  int readByte() override {
    if (position_ == length_) {
      if (atEnd_) return -1;
      fill();
      if (position_ == length_) return -1;
    }
    return buffer_[position_++];
  }

private:
  void fill() {
    position_ = length_ = 0;
    for (;;) {
      const ssize_t n = ::read(fd_.get(), buffer_.data(), buffer_.size());
      if (n > 0) {
        length_ = static_cast<std::size_t>(n);
        return;
      }
      if (n == 0) {
        atEnd_ = true;
        return;
      }
      if (errno != EINTR) failWith(errno, FileAccess::read);
    }
  }

  Descriptor fd_;
  std::array<std::uint8_t, 32 * 128> buffer_{};
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool atEnd_ = false;
};

// The shape file's save and the rescue file: the one way of putting a file on disk, its failures
// as the program's messages.
class PosixOutputFile : public OutputFile {
public:
  PosixOutputFile(Descriptor directory, std::string name, ExistingFile existing, std::optional<ReplacedFile> replaced) {
    try {
      file_.emplace(std::move(directory), std::move(name), existing, replaced);
    } catch (const FileWriteFailure& failure) { stopOn(failure); }
  }

  void write(std::span<const std::uint8_t> bytes) override {
    if (!file_->open()) fatalErrorStop(ErrorCode::badFileNumber);
    try {
      file_->write(bytes);
    } catch (const FileWriteFailure& failure) { stopOn(failure); }
  }

  void commit() override {
    if (!file_->open()) return;
    bool placed = false;
    try {
      placed = file_->commit();
    } catch (const FileWriteFailure& failure) { stopOn(failure); }
    if (!placed) throw NameTaken{};
  }

private:
  [[noreturn]] static void stopOn(const FileWriteFailure& failure) {
    fatalErrorStop(errorCodeForErrno(failure.error, failure.access), failure.where);
  }

  std::optional<WholeFile> file_;
};

}  // namespace

int errorCodeForErrno(int error, FileAccess access) {
  switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return ErrorCode::diskFull;
    case EROFS: return ErrorCode::diskWriteProtect;
    case EIO:
      return access == FileAccess::write || access == FileAccess::finish ? ErrorCode::deviceIoError
                                                                         : ErrorCode::diskMediaError;
    default: break;
  }
  // A directory that is gone is a drive without its disk, whenever it is noticed.
  const bool directoryGone = error == ENOENT || error == ENOTDIR;
  switch (access) {
    case FileAccess::directory:
      if (directoryGone) return ErrorCode::diskNotReady;
      if (error == EMFILE || error == ENFILE) return ErrorCode::tooManyFiles;
      return ErrorCode::diskMediaError;
    case FileAccess::open:
      if (directoryGone || error == ENAMETOOLONG) return ErrorCode::fileNotFound;
      if (error == EISDIR || error == ENXIO || error == ENODEV || error == ELOOP) return ErrorCode::badFileMode;
      if (error == EMFILE || error == ENFILE) return ErrorCode::tooManyFiles;
      // A file the disk will not let us read (no read permission included) is a failure the
      // disk reports.
      return ErrorCode::diskMediaError;
    case FileAccess::read:
      if (error == EISDIR) return ErrorCode::badFileMode;
      return ErrorCode::diskMediaError;
    case FileAccess::create:
      // A new file in a directory that exists only as long as it is open.
      if (directoryGone) return ErrorCode::diskNotReady;
      // The directory refuses the new file: no permission, no descriptor, a name too long.
      return ErrorCode::tooManyFiles;
    case FileAccess::write:
    case FileAccess::finish:
      // Flushing and closing write the last blocks: a failure there is a block write's.
      return ErrorCode::deviceIoError;
    case FileAccess::place:
      if (directoryGone) return ErrorCode::diskNotReady;
      if (error == EACCES || error == EPERM || error == EEXIST || error == EISDIR || error == ENOTEMPTY ||
          error == EMLINK)
        return ErrorCode::tooManyFiles;
      // Another device under the name (EXDEV), a name in use (EBUSY) and the like.
      return ErrorCode::diskMediaError;
  }
  return ErrorCode::diskMediaError;
}

bool fitsShortName(const std::string& name) {
  const std::size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || base.back() == ' ') return false;
  if (dot != std::string::npos && (extension.empty() || extension.size() > 3 || extension.back() == ' ' ||
                                   extension.find('.') != std::string::npos))
    return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || c == '/' || c == '\\') return false;
  return true;
}

PosixFileSystem::PosixFileSystem(std::string directory) : directory_(std::move(directory)) {}

std::vector<std::string> PosixFileSystem::listFiles() {
  const Descriptor directory = openDirectory(directory_, Where::current());
  std::vector<std::string> files;
  for (const std::string& name : entryNames(directory.get(), Where::current())) {
    if (!fitsShortName(name)) continue;
    struct stat status {};
    if (::fstatat(directory.get(), name.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode)) files.push_back(name);
  }
  return files;
}

std::unique_ptr<InputFile> PosixFileSystem::openInput(const std::string& typedName) {
  requireSimpleName(typedName);
  const Descriptor directory = openDirectory(directory_, Where::current());
  std::string name = typedName;
  struct stat status {};
  if (::fstatat(directory.get(), name.c_str(), &status, 0) != 0) {
    if (errno != ENOENT) failWith(errno, FileAccess::open);
    const std::optional<std::string> match = ordinaryFileIgnoringCase(directory.get(), typedName, Where::current());
    if (!match) fatalErrorStop(ErrorCode::fileNotFound);
    name = *match;
    if (::fstatat(directory.get(), name.c_str(), &status, 0) != 0) failWith(errno, FileAccess::open);
  }
  // Only ordinary files: a folder, a pipe or a device would hang or never end.
  if (!S_ISREG(status.st_mode)) fatalErrorStop(ErrorCode::badFileMode);
  const int fd = ::openat(directory.get(), name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) failWith(errno, FileAccess::open);
  Descriptor file(fd);
  if (::fstat(file.get(), &status) != 0) failWith(errno, FileAccess::open);
  if (!S_ISREG(status.st_mode)) fatalErrorStop(ErrorCode::badFileMode);
  return std::make_unique<PosixInputFile>(std::move(file));
}

std::unique_ptr<OutputFile> PosixFileSystem::createOutput(const std::string& typedName, ExistingFile existing) {
  requireSimpleName(typedName);
  Descriptor directory = openDirectory(directory_, Where::current());
  std::string name = typedName;
  if (existing == ExistingFile::keep && nameInUse(directory.get(), typedName)) throw NameTaken{};
  std::optional<ReplacedFile> replaced;
  struct stat status {};
  bool exists = ::fstatat(directory.get(), name.c_str(), &status, 0) == 0;
  // A save replaces the file that reading the same name would read; the rescue takes only a
  // name that is free.
  if (!exists && errno == ENOENT && existing == ExistingFile::replace) {
    if (const auto match = ordinaryFileIgnoringCase(directory.get(), typedName, Where::current())) {
      name = *match;
      exists = ::fstatat(directory.get(), name.c_str(), &status, 0) == 0;
    }
  }
  if (exists) {
    if (!S_ISREG(status.st_mode))
      fatalErrorStop(S_ISDIR(status.st_mode) ? ErrorCode::tooManyFiles : ErrorCode::badFileMode);
    if (existing == ExistingFile::replace) replaced = ReplacedFile{status.st_mode, status.st_uid, status.st_gid};
  }
  removeStaleTemporaries(directory.get());
  return std::make_unique<PosixOutputFile>(std::move(directory), name, existing, replaced);
}

}  // namespace zorv
