#pragma once
// A headless host for tests: keys come from a list, tones are counted, files live in memory.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/file_system.h"
#include "console/host.h"

namespace zorv::test {

// "\0H" style two-character texts are scan-code keys; anything else is one key per character.
std::string scan(int scanCode);

class TestHost : public Host {
public:
  // One item: each key arrives on its own, one per poll or read that finds the buffer empty.
  TestHost& keys(const std::string& characters);
  TestHost& key(const std::string& keyText);  // one key: one character, or scan(n)
  TestHost& group(const std::vector<std::string>& keyTexts);  // arrive together
  TestHost& idle(int polls);
  TestHost& breakRequest();
  TestHost& hostEndsRun();  // the user closes the window here

  void pumpKeys(KeyBuffer& buffer) override;
  void pollFoundNothing(const ScreenState&) override {}
  void waitForKey(const ScreenState&) override {}
  void tone(int hertz, int milliseconds) override { tones.push_back({hertz, milliseconds}); }
  void runEnded(const RunResult& r, const ScreenState&) override { result = r; ++runEndedCalls; }

  struct Tone { int hertz, milliseconds; };
  std::vector<Tone> tones;
  RunResult result;
  int runEndedCalls = 0;

private:
  struct Item {
    std::vector<std::string> keys;  // empty with idle == 0: a break request
    int idle = 0;
    bool isBreak = false;
    bool endsRun = false;
  };
  std::deque<Item> items_;
};

// Files kept in memory; each name maps to its bytes.
class MemoryFileSystem : public FileSystem {
public:
  std::map<std::string, std::vector<std::uint8_t>> files;

  std::vector<std::string> listFiles() override;
  std::unique_ptr<InputFile> openInput(const std::string& name) override;
  std::unique_ptr<OutputFile> createOutput(const std::string& name, ExistingFile existing) override;
  // A file of that name in any case.
  bool holds(const std::string& name) const;
};

// A console over a TestHost and a MemoryFileSystem.
struct TestConsole {
  explicit TestConsole(ScreenMode graphicsMode) : console(graphicsMode, host, files) {}
  TestHost host;
  MemoryFileSystem files;
  Console console;
};

}  // namespace zorv::test
