#include <emscripten.h>

#include <cstdlib>
#include <string_view>

#include "host/web/web_file_system.h"

// The folder's side in the page: host/web/page/zorv_storage.js. Each call answers with a number:
// 0 done, 1 the storage is full, 2 another failure, 3 the name is taken, 4 no such file, 5 not a
// file. What it hands over is in memory from malloc, which the caller frees.

// clang-format off
// Each entry as 'f' (a file) or 'o' (anything else), the name, a newline; names with control
// characters, which no program name has, are left out.
EM_ASYNC_JS(int, zorvFolderList, (char** entries), {
  const answer = await zorvStorage.list();
  if (answer.status !== 0) return answer.status;
  const control = (c) => c.charCodeAt(0) < 32 || c.charCodeAt(0) === 127;
  const text = answer.entries.filter((entry) => !Array.from(entry.name).some(control))
                 .map((entry) => (entry.file ? 'f' : 'o') + entry.name + '\n').join("");
  const size = lengthBytesUTF8(text) + 1;
  const pointer = _malloc(size);
  stringToUTF8(text, pointer, size);
  HEAPU32[entries >> 2] = pointer;
  return 0;
});

EM_ASYNC_JS(int, zorvFolderRead, (const char* name, std::uint8_t** bytes, std::size_t* size), {
  const answer = await zorvStorage.read(UTF8ToString(name));
  if (answer.status !== 0) return answer.status;
  const pointer = _malloc(Math.max(1, answer.bytes.length));
  HEAPU8.set(answer.bytes, pointer);
  HEAPU32[bytes >> 2] = pointer;
  HEAPU32[size >> 2] = answer.bytes.length;
  return 0;
});

// The bytes are copied before the call waits.
EM_ASYNC_JS(int, zorvFolderStore, (const char* name, const std::uint8_t* bytes, std::size_t size, int keep), {
  const copy = HEAPU8.slice(bytes, bytes + size);
  return await zorvStorage.write(UTF8ToString(name), copy, { keep: keep !== 0 });
});
// clang-format on

namespace zorv::web {
namespace {

class BrowserFolder : public StoredFolder {
public:
  Answer list(std::vector<Entry>& entries) override {
    char* text = nullptr;
    const Answer answer = answerOf(zorvFolderList(&text));
    entries.clear();
    if (answer != Answer::done) return answer;
    for (std::string_view rest = text; !rest.empty();) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      if (line.size() > 1) entries.push_back({std::string(line.substr(1)), line[0] == 'f'});
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    std::free(text);
    return answer;
  }

  Answer read(const std::string& name, std::vector<std::uint8_t>& bytes) override {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    const Answer answer = answerOf(zorvFolderRead(name.c_str(), &data, &size));
    bytes.clear();
    if (answer != Answer::done) return answer;
    bytes.assign(data, data + size);
    std::free(data);
    return answer;
  }

  Answer store(const std::string& name, std::span<const std::uint8_t> bytes, ExistingFile existing) override {
    return answerOf(zorvFolderStore(name.c_str(), bytes.data(), bytes.size(), existing == ExistingFile::keep ? 1 : 0));
  }

private:
  static Answer answerOf(int code) {
    switch (code) {
      case 0: return Answer::done;
      case 1: return Answer::full;
      case 3: return Answer::taken;
      case 4: return Answer::notFound;
      case 5: return Answer::notFile;
      default: return Answer::failed;
    }
  }
};

}  // namespace

StoredFolder& browserFolder() {
  static BrowserFolder folder;
  return folder;
}

}  // namespace zorv::web
