#pragma once
// The key script of zorv-replay: the keys a headless run receives, in order, read from UTF-8 text.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/key_press.h"

namespace zorv::script {

// One delivery: the keys of one item (one key, or a whole group; each a character, a scan code
// or a break request) arrive together; an item without keys is that many polls that find nothing.
struct ScriptItem {
  std::vector<KeyPress> keys;
  int idlePolls = 0;

  friend bool operator==(const ScriptItem&, const ScriptItem&) = default;
};

struct KeyScript {
  std::vector<ScriptItem> items;
};

// Line and column are 1-based; the column counts characters, not bytes.
class KeyScriptError : public std::runtime_error {
public:
  KeyScriptError(int line, int column, const std::string& message);
  int line() const { return line_; }
  int column() const { return column_; }
  const std::string& message() const { return message_; }

private:
  int line_;
  int column_;
  std::string message_;
};

// Throws KeyScriptError for the first fault found; what() reads "line L, column C: message".
KeyScript parseKeyScript(std::string_view text);

}  // namespace zorv::script
