/*
 * Stands in for the C library's file calls so that a test can list the steps of writing a file and
 * make a chosen one fail. Each function here takes the library's name, finds the real function
 * through the dynamic linker, and calls it unless the step is to fail. Between watchFileCalls and
 * stopWatchingFileCalls, one shared Watch numbers the steps and remembers which descriptors and
 * streams were opened for writing. Outside that span the calls go straight through, apart from the
 * two settings beforeFsync and renameatError, which work without watching.
 */
#include "injected_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace zorv::test {
// When set, runs before each fsync and fdatasync. A result other than 0 becomes errno, and the
// call fails without reaching the real function.
std::function<int()> beforeFsync;
// While not 0, renameat fails with this errno. The other renaming calls do not look at it.
int renameatError = 0;

// The step's value is the index, so the names must stay in the order of FileStep's enumerators.
std::string_view nameOf(FileStep step) {
  static constexpr std::array<std::string_view, 7> names{
      "open", "write", "flush", "fsync", "close", "rename", "fsync of the directory"};
  return names[static_cast<std::size_t>(step)];
}

namespace {

// What one span of watching knows. A file opened with fopen is in both sets, its stream in one and
// its descriptor in the other, and fclose must clear both.
struct Watch {
  bool on = false;
  std::vector<FileCall> calls;
  // Index into calls, counted from 0. Without a value no step fails.
  std::optional<std::size_t> failAt;
  int error = 0;
  std::set<int> descriptors;    // files opened for writing while watching
  std::set<FILE*> streams;      // the same as streams
  std::set<FILE*> failedFlush;  // streams whose fflush failed
};

// Built on first use, so a file call made while other static objects are still being set up finds
// it ready.
Watch& watch() {
  static Watch w;
  return w;
}

// Gives 0 when the descriptor cannot be examined.
std::uint64_t inodeOf(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 ? static_cast<std::uint64_t>(status.st_ino) : 0;
}

// Does not follow a symbolic link, as a rename moves the link itself and not its target.
std::uint64_t inodeAt(int directory, const char* name) {
  struct stat status {};
  return ::fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) == 0 ? static_cast<std::uint64_t>(status.st_ino) : 0;
}

// Records a step; true (errno set) when it is the one to fail.
bool failsHere(FileStep step, std::uint64_t inode) {
  Watch& w = watch();
  // Taken before the step is added, so the first step is number 0: failAt = 2 fails the third one.
  // A failing step is recorded too, and an empty failAt differs from every number.
  const std::size_t number = w.calls.size();
  w.calls.push_back({step, inode});
  if (w.failAt != number) return false;
  errno = w.error;
  return true;
}

bool watched(int fd) { return watch().on && watch().descriptors.count(fd) != 0; }
bool watched(FILE* stream) { return watch().on && stream != nullptr && watch().streams.count(stream) != 0; }
// O_RDONLY has no bit to test, so writing is recognised by the other flags. O_CREAT counts even
// with read-only access.
bool opensForWriting(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0; }
// A plus sign makes "r+" count as writing, while "r" and "rb" do not.
bool opensForWriting(const char* mode) { return mode != nullptr && std::strpbrk(mode, "wa+") != nullptr; }

// The step of opening, before the call: true when it is to fail.
bool openFails(bool forWriting) { return watch().on && forWriting && failsHere(FileStep::open, 0); }

// Must directly follow an openFails for writing, since it fills in the inode of the last recorded
// step. That was 0 because the file was not open yet, and it stays 0 if the real open failed.
int opened(int fd) {
  if (fd >= 0 && watch().on) {
    watch().descriptors.insert(fd);
    watch().calls.back().inode = inodeOf(fd);
  }
  return fd;
}

template <typename Function>
Function next(const char* name) {
  // RTLD_NEXT looks in the libraries after this one, and so finds the real function. A plain call
  // by name would come back here and recurse.
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

mode_t modeArgument(int flags, va_list arguments) {
  // The caller passes a mode only with O_CREAT or O_TMPFILE, and reading an argument that was not
  // passed is undefined. O_TMPFILE consists of several bits, one shared with O_DIRECTORY, so all
  // of them must be set.
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);
using Fopen = FILE* (*)(const char*, const char*);

int openWith(Open real, const char* path, int flags, mode_t mode) {
  // Decided before the real call, so a failed open neither creates nor truncates the file.
  if (openFails(opensForWriting(flags))) return -1;
  const int fd = real(path, flags, mode);
  return opensForWriting(flags) ? opened(fd) : fd;
}

int openAtWith(OpenAt real, int directory, const char* path, int flags, mode_t mode) {
  if (openFails(opensForWriting(flags))) return -1;
  const int fd = real(directory, path, flags, mode);
  return opensForWriting(flags) ? opened(fd) : fd;
}

FILE* fopenWith(Fopen real, const char* path, const char* mode) {
  if (openFails(opensForWriting(mode))) return nullptr;
  FILE* stream = real(path, mode);
  if (stream != nullptr && opensForWriting(mode) && watch().on) {
    // Both handles are noted, so that calls on the stream and on its descriptor are recognised.
    watch().streams.insert(stream);
    opened(::fileno(stream));
  }
  return stream;
}

// Reads the inode under the old name before the call, because that name is gone after a successful
// rename.
bool renameFails(int directory, const char* oldName) {
  return watch().on && failsHere(FileStep::rename, inodeAt(directory, oldName));
}

}  // namespace

void watchFileCalls(std::optional<std::size_t> failAt, int error) {
  Watch& w = watch();
  // Starts from nothing, so a file opened earlier is not watched even if it is written to now.
  w = Watch{};
  w.on = true;
  w.failAt = failAt;
  w.error = error;
}

std::vector<FileCall> stopWatchingFileCalls() {
  Watch& w = watch();
  // The list has to be moved out before the reset clears it. The reset also turns watching off,
  // and files still open are then ordinary ones.
  std::vector<FileCall> calls = std::move(w.calls);
  w = Watch{};
  return calls;
}

}  // namespace zorv::test

using zorv::test::FileStep;
using zorv::test::watch;

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = zorv::test::modeArgument(flags, arguments);
  va_end(arguments);
  static const auto real = zorv::test::next<zorv::test::Open>("open");
  return zorv::test::openWith(real, path, flags, mode);
}

// Programs built for large files call this name instead of open, so it needs its own replacement
// and its own real function.
extern "C" int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = zorv::test::modeArgument(flags, arguments);
  va_end(arguments);
  static const auto real = zorv::test::next<zorv::test::Open>("open64");
  return zorv::test::openWith(real, path, flags, mode);
}

extern "C" int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = zorv::test::modeArgument(flags, arguments);
  va_end(arguments);
  static const auto real = zorv::test::next<zorv::test::OpenAt>("openat");
  return zorv::test::openAtWith(real, directory, path, flags, mode);
}

extern "C" int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = zorv::test::modeArgument(flags, arguments);
  va_end(arguments);
  static const auto real = zorv::test::next<zorv::test::OpenAt>("openat64");
  return zorv::test::openAtWith(real, directory, path, flags, mode);
}

extern "C" int mkstemp(char* pattern) {
  static const auto real = zorv::test::next<int (*)(char*)>("mkstemp");
  // There are no flags to inspect: mkstemp opens for reading and writing. On failure the pattern
  // keeps its placeholder letters.
  if (zorv::test::openFails(true)) return -1;
  return zorv::test::opened(real(pattern));
}

extern "C" FILE* fopen(const char* path, const char* mode) {
  static const auto real = zorv::test::next<zorv::test::Fopen>("fopen");
  return zorv::test::fopenWith(real, path, mode);
}

extern "C" FILE* fopen64(const char* path, const char* mode) {
  static const auto real = zorv::test::next<zorv::test::Fopen>("fopen64");
  return zorv::test::fopenWith(real, path, mode);
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto real = zorv::test::next<ssize_t (*)(int, const void*, size_t)>("write");
  // Writes to other descriptors, such as standard output, are not recorded and do not shift the
  // step numbers. A failing write passes on no bytes.
  if (zorv::test::watched(fd) && zorv::test::failsHere(FileStep::write, zorv::test::inodeOf(fd))) return -1;
  return real(fd, bytes, count);
}

extern "C" ssize_t writev(int fd, const struct iovec* parts, int count) {
  static const auto real = zorv::test::next<ssize_t (*)(int, const struct iovec*, int)>("writev");
  if (zorv::test::watched(fd) && zorv::test::failsHere(FileStep::write, zorv::test::inodeOf(fd))) return -1;
  return real(fd, parts, count);
}

extern "C" size_t fwrite(const void* bytes, size_t size, size_t count, FILE* stream) {
  static const auto real = zorv::test::next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
  if (zorv::test::watched(stream) && zorv::test::failsHere(FileStep::write, zorv::test::inodeOf(::fileno(stream))))
    return 0;
  return real(bytes, size, count, stream);
}

// A null stream, which means all output streams, goes straight to the real function. After a
// failure here the real flush has not run, so the stream is remembered and fclose reports the
// error again.
extern "C" int fflush(FILE* stream) {
  static const auto real = zorv::test::next<int (*)(FILE*)>("fflush");
  if (zorv::test::watched(stream) && zorv::test::failsHere(FileStep::flush, zorv::test::inodeOf(::fileno(stream)))) {
    watch().failedFlush.insert(stream);
    return EOF;
  }
  return real(stream);
}

namespace {
int fsyncWith(int (*real)(int), int fd) {
  if (zorv::test::beforeFsync) {
    if (const int error = zorv::test::beforeFsync(); error != 0) {
      errno = error;
      return -1;
    }
  }
  if (watch().on) {
    struct stat status {};
    // Descriptors are not looked up in the watched set here: a directory is opened for reading and
    // would not be in it. The file type decides instead, and anything but a regular file or
    // directory is left unrecorded.
    if (::fstat(fd, &status) == 0 && (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode)) &&
        zorv::test::failsHere(S_ISDIR(status.st_mode) ? FileStep::fsyncDirectory : FileStep::fsync,
                              static_cast<std::uint64_t>(status.st_ino)))
      return -1;
  }
  return real(fd);
}
}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = zorv::test::next<int (*)(int)>("fsync");
  return fsyncWith(real, fd);
}

// Recorded as the same step as fsync, so a test does not see which of the two was used.
extern "C" int fdatasync(int fd) {
  static const auto real = zorv::test::next<int (*)(int)>("fdatasync");
  return fsyncWith(real, fd);
}

extern "C" int close(int fd) {
  static const auto real = zorv::test::next<int (*)(int)>("close");
  if (!zorv::test::watched(fd)) return real(fd);
  const bool fails = zorv::test::failsHere(FileStep::close, zorv::test::inodeOf(fd));
  // Saved because the real close may change errno before it is reported. The descriptor is really
  // closed even when the step fails, so none is leaked, and it leaves the set first because its
  // number can be reused.
  const int error = errno;
  watch().descriptors.erase(fd);
  const int result = real(fd);
  if (!fails) return result;
  errno = error;
  return -1;
}

extern "C" int fclose(FILE* stream) {
  static const auto real = zorv::test::next<int (*)(FILE*)>("fclose");
  if (!zorv::test::watched(stream)) return real(stream);
  // Descriptor and inode must be read now, as the stream may not be used after the real fclose.
  const int fd = ::fileno(stream);
  const bool fails = zorv::test::failsHere(FileStep::close, zorv::test::inodeOf(fd));
  const bool flushFailed = watch().failedFlush.erase(stream) != 0;
  // If this step fails, errno was just set. If an earlier flush failed, errno may have changed
  // since, so the error comes from the watch.
  const int error = fails ? errno : watch().error;
  watch().streams.erase(stream);
  watch().descriptors.erase(fd);
  const int result = real(stream);
  if (!fails && !flushFailed) return result;
  errno = error;
  return EOF;
}

extern "C" int rename(const char* oldName, const char* newName) __THROW {
  static const auto real = zorv::test::next<int (*)(const char*, const char*)>("rename");
  if (zorv::test::renameFails(AT_FDCWD, oldName)) return -1;
  return real(oldName, newName);
}

extern "C" int renameat(int oldDirectory, const char* oldName, int newDirectory, const char* newName) __THROW {
  static const auto real = zorv::test::next<int (*)(int, const char*, int, const char*)>("renameat");
  // Comes before the recording, so a call refused this way takes no step number.
  if (zorv::test::renameatError != 0) {
    errno = zorv::test::renameatError;
    return -1;
  }
  if (zorv::test::renameFails(oldDirectory, oldName)) return -1;
  return real(oldDirectory, oldName, newDirectory, newName);
}

extern "C" int renameat2(int oldDirectory, const char* oldName, int newDirectory, const char* newName,
                         unsigned int flags) __THROW {
  static const auto real = zorv::test::next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  if (zorv::test::renameFails(oldDirectory, oldName)) return -1;
  return real(oldDirectory, oldName, newDirectory, newName, flags);
}

// Recorded as a rename, because linking also puts a file in place under a new name. That is how a
// file opened with O_TMPFILE gets one.
extern "C" int linkat(int oldDirectory, const char* oldName, int newDirectory, const char* newName, int flags) __THROW {
  static const auto real = zorv::test::next<int (*)(int, const char*, int, const char*, int)>("linkat");
  if (zorv::test::renameFails(oldDirectory, oldName)) return -1;
  return real(oldDirectory, oldName, newDirectory, newName, flags);
}
