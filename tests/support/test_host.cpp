#include "test_host.h"

#include <algorithm>

#include "console/errors.h"
#include "console/keyboard.h"
#include "console/letter_case.h"

namespace zorv::test {

std::string scan(int scanCode) {
  std::string key(2, '\0');
  key[1] = static_cast<char>(scanCode);
  return key;
}

TestHost& TestHost::keys(const std::string& characters) {
  for (char c : characters) items_.push_back({{std::string(1, c)}});
  return *this;
}

TestHost& TestHost::key(const std::string& keyText) {
  items_.push_back({{keyText}});
  return *this;
}

TestHost& TestHost::group(const std::vector<std::string>& keyTexts) {
  items_.push_back({keyTexts});
  return *this;
}

TestHost& TestHost::idle(int polls) {
  if (polls > 0) items_.push_back({{}, polls});
  return *this;
}

TestHost& TestHost::breakRequest() {
  items_.push_back({{}, 0, true});
  return *this;
}

TestHost& TestHost::hostEndsRun() {
  items_.push_back({{}, 0, false, true});
  return *this;
}

void TestHost::pumpKeys(KeyBuffer& buffer) {
  if (!buffer.empty()) return;
  if (items_.empty()) throw KeySourceExhausted{};
  Item& item = items_.front();
  if (item.endsRun) throw HostEndsRun{};
  if (item.idle > 0) {
    if (--item.idle == 0) items_.pop_front();
    return;
  }
  if (item.isBreak) {
    buffer.requestBreak();
  } else {
    for (const std::string& k : item.keys) {
      if (k.size() == 2 && k[0] == '\0')
        buffer.pushScanCode(static_cast<unsigned char>(k[1]));
      else
        for (char c : k) buffer.pushCharacter(static_cast<unsigned char>(c));
    }
  }
  items_.pop_front();
}

namespace {
class MemoryInput : public InputFile {
public:
  explicit MemoryInput(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int readByte() override { return position_ < bytes_.size() ? bytes_[position_++] : -1; }

private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

class MemoryOutput : public OutputFile {
public:
  MemoryOutput(MemoryFileSystem& fs, std::string name, ExistingFile existing)
      : fs_(fs), name_(std::move(name)), mayReplace_(existing == ExistingFile::replace) {}
  void write(std::span<const std::uint8_t> bytes) override { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  void commit() override {
    if (!mayReplace_ && fs_.holds(name_)) throw NameTaken{};
    fs_.files[name_] = bytes_;
  }

private:
  MemoryFileSystem& fs_;
  std::string name_;
  bool mayReplace_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::vector<std::string> MemoryFileSystem::listFiles() {
  std::vector<std::string> names;
  for (const auto& entry : files) names.push_back(entry.first);
  return names;
}

std::unique_ptr<InputFile> MemoryFileSystem::openInput(const std::string& name) {
  auto it = files.find(name);
  if (it == files.end())
    it = std::find_if(files.begin(), files.end(), [&](const auto& e) { return sameIgnoringCase(e.first, name); });
  if (it == files.end()) fatalErrorStop(ErrorCode::fileNotFound);
  return std::make_unique<MemoryInput>(it->second);
}

bool MemoryFileSystem::holds(const std::string& name) const {
  return std::any_of(files.begin(), files.end(), [&](const auto& e) { return sameIgnoringCase(e.first, name); });
}

std::unique_ptr<OutputFile> MemoryFileSystem::createOutput(const std::string& name, ExistingFile existing) {
  if (existing == ExistingFile::keep && holds(name)) throw NameTaken{};
  // As on disk: a save replaces the file that reading the name would read.
  if (existing == ExistingFile::replace && !files.count(name)) {
    const auto it = std::find_if(files.begin(), files.end(), [&](const auto& e) { return sameIgnoringCase(e.first, name); });
    if (it != files.end()) return std::make_unique<MemoryOutput>(*this, it->first, existing);
  }
  return std::make_unique<MemoryOutput>(*this, name, existing);
}

}  // namespace zorv::test
