#include "host/web/web_file_system.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "console/errors.h"

// Stores the folder in the browser's storage and shows the page's file list again: 0 when
// stored, 1 when the storage is full, 2 for any other failure.
EM_ASYNC_JS(int, zorvStoreFolder, (), { return await Module.zorvPage.storeFolder(); });

namespace zorv::web {
namespace {

std::optional<std::vector<char>> readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putBack(const std::string& path, const std::optional<std::vector<char>>& old) {
  if (!old) {
    ::unlink(path.c_str());
    return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(old->data(), static_cast<std::streamsize>(old->size()));
}

class StoredOutputFile : public OutputFile {
public:
  StoredOutputFile(std::unique_ptr<OutputFile> file, std::string path, ExistingFile existing)
      : file_(std::move(file)), path_(std::move(path)), existing_(existing) {}

  void write(std::span<const std::uint8_t> bytes) override { file_->write(bytes); }

  void commit() override {
    if (committed_) return;
    struct stat status {};
    const bool exists = ::lstat(path_.c_str(), &status) == 0;
    // The page's file system has no link that could refuse an existing name on its own; the run
    // is the only writer, so looking first is as good.
    if (exists && existing_ == ExistingFile::keep) fatalErrorStop(ErrorCode::tooManyFiles);
    const std::optional<std::vector<char>> old = exists ? readWhole(path_) : std::nullopt;
    file_->commit();
    committed_ = true;
    switch (zorvStoreFolder()) {
      case 0: return;
      case 1:
        putBack(path_, old);
        zorvStoreFolder();
        fatalErrorStop(ErrorCode::diskFull);
      default:
        putBack(path_, old);
        zorvStoreFolder();
        fatalErrorStop(ErrorCode::diskMediaError);
    }
  }

private:
  std::unique_ptr<OutputFile> file_;
  std::string path_;
  ExistingFile existing_;
  bool committed_ = false;
};

}  // namespace

WebFileSystem::WebFileSystem(std::string directory) : directory_(directory), files_(std::move(directory)) {}

std::vector<std::string> WebFileSystem::listFiles() { return files_.listFiles(); }

std::unique_ptr<InputFile> WebFileSystem::openInput(const std::string& name) { return files_.openInput(name); }

std::unique_ptr<OutputFile> WebFileSystem::createOutput(const std::string& name, ExistingFile existing) {
  auto file = files_.createOutput(name, ExistingFile::replace);
  return std::make_unique<StoredOutputFile>(std::move(file), directory_ + "/" + name, existing);
}

}  // namespace zorv::web
