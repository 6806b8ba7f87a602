/*
 * Gives the program its directory out of a stored folder, turning code page 437 names into UTF-8
 * on the way in and back on the way out. A read or a replacing save prefers the exact name and
 * falls back on an ordinary file whose name differs only in case. Output is gathered in memory and
 * reaches the folder at commit, so nothing is stored for a file that is dropped before. Answers
 * from the storage become the console's fatal errors, or NameTaken when a save must keep what
 * exists.
 */
#include "host/web/web_file_system.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "console/errors.h"
#include "console/letter_case.h"
#include "host/common/cp437.h"
#include "host/common/utf8.h"
#include "host/files/memory_file_system.h"
#include "host/files/posix_file_system.h"

namespace zorv::web {
namespace {

using Answer = StoredFolder::Answer;

// The storage could not do it: "Disk full" when it is out of room, "Disk Media Error" for any
// other failure, as a disk that reports an error.
[[noreturn]] void stopOnFailure(Answer answer, const std::source_location& where = std::source_location::current()) {
  // The default argument is evaluated at the call, so where is the caller's position and not this
  // helper's.
  fatalErrorStop(answer == Answer::full ? ErrorCode::diskFull : ErrorCode::diskMediaError, where);
}

// As on disk: no name that leaves the folder or names it.
void requireSimpleName(const std::string& name) {
  // The length 3 is given because the set holds a NUL, where a plain C string would end.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
    fatalErrorStop(ErrorCode::badFileNumber);
}

// Collects the file; committing stores it whole under its name, or nothing.
class StoredOutputFile : public OutputFile {
public:
  StoredOutputFile(StoredFolder& folder, std::string name, ExistingFile existing)
      : folder_(folder), name_(std::move(name)), existing_(existing) {}

  void write(std::span<const std::uint8_t> bytes) override {
    if (committed_) fatalErrorStop(ErrorCode::badFileNumber);  // closed, as on disk
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }

  void commit() override {
    if (committed_) return;
    // Set before the store, so that it is tried once at most: after a failure a second commit
    // returns at once and a write stops.
    committed_ = true;
    switch (folder_.store(storedName(name_), bytes_, existing_)) {
      case Answer::done: return;
      case Answer::taken:
        // createOutput has already looked, but another page may have taken the name since; the
        // store's own check catches that.
        if (existing_ == ExistingFile::keep) throw NameTaken{};
        stopOnFailure(Answer::failed);
      case Answer::notFile: fatalErrorStop(ErrorCode::tooManyFiles);  // writing over a folder
      case Answer::full: stopOnFailure(Answer::full);
      default: stopOnFailure(Answer::failed);
    }
  }

private:
  // Not owned: the folder must outlive the file.
  StoredFolder& folder_;
  std::string name_;
  ExistingFile existing_;
  std::vector<std::uint8_t> bytes_;
  bool committed_ = false;
};

}  // namespace

std::string storedName(const std::string& programName) {
  std::string text;
  for (const char c : programName) {
    // A plain char may be signed; without the cast byte 0x81 would be negative and pass for ASCII,
    // instead of becoming U+00FC, stored as C3 BC.
    const auto code = static_cast<std::uint8_t>(c);
    appendUtf8(text, code < 0x80 ? static_cast<char32_t>(code) : unicodeFromCp437(code));
  }
  return text;
}

// On false, programName may hold the part converted so far, so it is to be used only on true.
bool programNameOf(const std::string& stored, std::string& programName) {
  programName.clear();
  // The loop has no step of its own: decodeUtf8 moves i past the character it reads.
  for (std::size_t i = 0; i < stored.size();) {
    const std::optional<char32_t> character = decodeUtf8(stored, i);
    if (!character) return false;
    if (*character < 0x80) {
      programName.push_back(static_cast<char>(*character));
      continue;
    }
    const std::optional<std::uint8_t> code = cp437FromUnicode(*character);
    // A code below 0x80 is refused as well: storedName writes such a byte as ASCII, so the name
    // would not lead back to the stored one.
    if (!code || *code < 0x80) return false;
    programName.push_back(static_cast<char>(*code));
  }
  return true;
}

std::vector<WebFileSystem::Entry> WebFileSystem::entries() {
  std::vector<StoredFolder::Entry> stored;
  const Answer answer = folder_.list(stored);
  if (answer != Answer::done) stopOnFailure(answer);
  std::vector<Entry> found;
  std::string name;
  for (const StoredFolder::Entry& entry : stored) {
    if (programNameOf(entry.name, name)) found.push_back({name, entry.file});
  }
  // Byte order settles which of several names differing only in case is found first, however the
  // storage lists them: A.SHP comes before a.shp, as 'A' is 65 and 'a' 97.
  std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return found;
}

std::vector<std::string> WebFileSystem::listFiles() {
  std::vector<std::string> names;
  for (const Entry& entry : entries()) {
    // A name left out here can still be opened by typing it, as openInput does not ask for a short
    // name.
    if (entry.file && fitsShortName(entry.name)) names.push_back(entry.name);
  }
  return names;
}

std::unique_ptr<InputFile> WebFileSystem::openInput(const std::string& typedName) {
  requireSimpleName(typedName);
  std::vector<std::uint8_t> bytes;
  Answer answer = folder_.read(storedName(typedName), bytes);
  // Only a missing name leads to the search; a folder under the exact name ends in badFileMode
  // below.
  if (answer == Answer::notFound) {
    // A name that differs only in case: the first ordinary file in name order.
    const std::vector<Entry> found = entries();
    const auto match = std::find_if(found.begin(), found.end(), [&](const Entry& entry) {
      return entry.file && sameIgnoringCase(entry.name, typedName);
    });
    if (match == found.end()) fatalErrorStop(ErrorCode::fileNotFound);
    answer = folder_.read(storedName(match->name), bytes);
  }
  switch (answer) {
    case Answer::done: return std::make_unique<MemoryInputFile>(std::move(bytes));
    case Answer::notFound: fatalErrorStop(ErrorCode::fileNotFound);  // removed meanwhile
    case Answer::notFile: fatalErrorStop(ErrorCode::badFileMode);
    default: stopOnFailure(answer);
  }
}

std::unique_ptr<OutputFile> WebFileSystem::createOutput(const std::string& typedName, ExistingFile existing) {
  requireSimpleName(typedName);
  const std::vector<Entry> found = entries();
  auto sameName = [&](const Entry& entry) { return sameIgnoringCase(entry.name, typedName); };
  if (existing == ExistingFile::keep) {
    // Folders count too. Refusing here tells the caller before it has written anything.
    if (std::any_of(found.begin(), found.end(), sameName)) throw NameTaken{};
    return std::make_unique<StoredOutputFile>(folder_, typedName, existing);
  }
  // A save replaces the file that reading the same name would read.
  std::string name = typedName;
  // The exact name must be looked for first: with A.SHP and a.shp both stored, typing a.shp would
  // otherwise replace A.SHP.
  const auto exact =
      std::find_if(found.begin(), found.end(), [&](const Entry& entry) { return entry.name == typedName; });
  if (exact != found.end()) {
    if (!exact->file) fatalErrorStop(ErrorCode::tooManyFiles);
  } else {
    // A folder that differs only in case is passed over, and the typed name is then used as it
    // stands.
    const auto match =
        std::find_if(found.begin(), found.end(), [&](const Entry& entry) { return entry.file && sameName(entry); });
    if (match != found.end()) name = match->name;
  }
  return std::make_unique<StoredOutputFile>(folder_, name, existing);
}

}  // namespace zorv::web
