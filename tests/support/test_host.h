#pragma once
// The script host with its keys given as texts, and a console over it and files in memory.

#include <string>
#include <vector>

#include "console/console.h"
#include "host/files/memory_file_system.h"
#include "host/script/script_host.h"

namespace zorv::test {

// "\0H" style two-character texts are scan-code keys; anything else is one key per character.
std::string scan(int scanCode);

class TestHost : public script::ScriptHost {
public:
  // One item: each key arrives on its own, one per poll or read that finds the buffer empty.
  TestHost& keys(const std::string& characters);
  TestHost& key(const std::string& keyText);                  // one key: one character, or scan(n)
  TestHost& group(const std::vector<std::string>& keyTexts);  // arrive together
  TestHost& idle(int polls);
  TestHost& breakRequest();
  TestHost& hostEndsRun();  // the user closes the window once the keys are handed out
};

// A console over a TestHost and a MemoryFileSystem.
struct TestConsole {
  explicit TestConsole(ScreenMode graphicsMode) : console(graphicsMode, host, files) {}
  TestHost host;
  MemoryFileSystem files;
  Console console;
};

}  // namespace zorv::test
