/*
 * Reads the tool's input under a size limit and puts its output on disk. InputFile opens and
 * examines the file once, and its reads and comparisons use that descriptor and status.
 * checkOutput is meant to run before the work, while the input is at hand to compare with; the
 * writeOutputFile forms all end in the one that calls putFile, and writeOutputFiles uses
 * putFilesTogether. System errors and write failures are turned into badInput messages that name
 * the path.
 */
#include "host/shape/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "host/shape/tool_error.h"

namespace zorv::shape {

namespace {

std::string tooLarge(const std::string& path, const std::string& what) { return path + ": too large for a " + what; }

// Where a path leads, as far as it exists: a file that does not exist yet compared by the place
// its name stands.
std::filesystem::path placeOf(const std::string& path) {
  // An error is ignored because an empty result already tells of it: the path is then compared as
  // it was given.
  std::error_code ignored;
  const std::filesystem::path place = std::filesystem::weakly_canonical(std::filesystem::absolute(path), ignored);
  return place.empty() ? std::filesystem::path(path) : place;
}

}  // namespace

InputFile::InputFile(const std::string& path, std::size_t limit, const std::string& what)
    : path_(path), limit_(limit), what_(what) {
  if (path.empty()) badInput("the " + what + " name is empty");
  // Not waiting in open keeps a FIFO without a writer from hanging the run.
  fd_ = Descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd_.valid()) badInput(path + ": " + fileErrorText(errno));
  // Asks the open descriptor and not the name again, so the kind, size and identity belong to the
  // very file that is read.
  if (::fstat(fd_.get(), &status_) != 0) badInput(path + ": " + fileErrorText(errno));
  if (!S_ISREG(status_.st_mode)) badInput(path + ": " + notOrdinaryText(status_.st_mode));
  if (static_cast<unsigned long long>(status_.st_size) > limit)
    badInput(tooLarge(path, what) + " (" + std::to_string(status_.st_size) + " bytes, at most " +
             std::to_string(limit) + ")");
}

// A read may bring less than was asked for, so the loop goes on until the buffer is full or the
// file ends; a count below size therefore means the end. The limit is tested on the position
// reached: with a limit of 100, a file that has grown to 101 bytes is refused once byte 101 is
// read.
std::size_t InputFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_.get(), buffer + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      badInput(path_ + ": " + fileErrorText(errno));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (offset + done > limit_) badInput(tooLarge(path_, what_));
  return done;
}

std::vector<std::uint8_t> InputFile::readAll() {
  std::vector<std::uint8_t> bytes;
  // The size from the opening just saves reallocation; the loop runs until a read brings nothing.
  // A file of 70000 bytes takes reads of 65536, 4464 and 0.
  bytes.reserve(static_cast<std::size_t>(status_.st_size));
  char buffer[65536];
  for (std::size_t n; (n = readAt(bytes.size(), buffer, sizeof buffer)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  return bytes;
}

bool InputFile::isAt(const std::string& path) const {
  struct stat other {};
  // Device and inode also match when the path is a symbolic or hard link to the input, which a
  // comparison of names could miss.
  if (::stat(path.c_str(), &other) == 0) return other.st_dev == status_.st_dev && other.st_ino == status_.st_ino;
  return placeOf(path) == placeOf(path_);
}

void checkOutput(const std::string& path, const std::string& option, const InputFile& input) {
  if (path.empty()) badInput("an output file name is empty");
  struct stat info {};
  // A path that stat cannot find passes here, as the output may be a new file.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) badInput(path + ": " + notOrdinaryText(info.st_mode));
  if (input.isAt(path))
    badInput(option + " " + path + " is the input file " + input.path() + ": it would be written over");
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

void writeOutputFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> paths;
  for (const auto& [path, text] : files) paths.push_back(path);
  // Every path is examined before the first file is begun, so an unsuitable one late in the list
  // stops the run with nothing written.
  for (const std::string& path : paths) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
      badInput(path + ": " + notOrdinaryText(info.st_mode));
  }
  try {
    putFilesTogether(paths, [&](std::size_t i, WholeFile& file) {
      const std::string& text = files[i].second;
      file.write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    });
  } catch (const FileWriteFailure& failure) {
    // failure.file is the index of the file that failed, in the order of paths, which is the order
    // of files.
    badInput("cannot write " + files.at(failure.file).first + ": " + failure.text());
  }
}

}  // namespace zorv::shape
