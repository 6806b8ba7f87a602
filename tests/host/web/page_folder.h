#pragma once
// The page's folder without a browser: the storage as host/web/page/zorv_storage.js keeps it (one
// record per name, each store whole, a name kept free in any case), stood in for by a map, under
// the page's file system.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/letter_case.h"
#include "host/web/web_file_system.h"
#include "support/file_checks.h"

namespace zorv::test {

class StoredMap : public web::StoredFolder {
public:
  struct Record {
    Bytes bytes;
    bool file = true;
  };
  std::map<std::string, Record> records;
  // Each set one is the storage's answer to that call from then on.
  std::optional<Answer> listFault;
  std::optional<Answer> readFault;
  std::optional<Answer> storeFault;
  int stores = 0;

  Answer list(std::vector<Entry>& entries) override {
    if (listFault) return *listFault;
    entries.clear();
    for (const auto& [name, record] : records) entries.push_back({name, record.file});
    return Answer::done;
  }
  Answer read(const std::string& name, Bytes& bytes) override {
    if (readFault) return *readFault;
    const auto it = records.find(name);
    if (it == records.end()) return Answer::notFound;
    if (!it->second.file) return Answer::notFile;
    bytes = it->second.bytes;
    return Answer::done;
  }
  Answer store(const std::string& name, std::span<const std::uint8_t> bytes, ExistingFile existing) override {
    if (storeFault) return *storeFault;
    if (existing == ExistingFile::keep) {
      for (const auto& entry : records)
        if (sameIgnoringCase(entry.first, name)) return Answer::taken;
    }
    const auto it = records.find(name);
    if (it != records.end() && !it->second.file) return Answer::notFile;
    records[name] = {Bytes(bytes.begin(), bytes.end()), true};
    ++stores;
    return Answer::done;
  }
};

struct PageFolder {
  StoredMap stored;
  web::WebFileSystem files{stored};
  void put(const std::string& name, std::string_view text) { stored.records[name] = {bytesOf(text), true}; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : stored.records) out.push_back(entry.first);
    return out;
  }
};

}  // namespace zorv::test
