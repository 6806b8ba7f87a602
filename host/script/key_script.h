#pragma once
// The key script of zorv-replay: the keys a headless run receives, in order, read from UTF-8 text.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::script {

struct ScriptKey {
  enum class Kind { character, scanCode, breakRequest };
  Kind kind = Kind::character;
  std::uint8_t code = 0;  // the character code, or the scan code after NUL

  friend bool operator==(const ScriptKey&, const ScriptKey&) = default;
};

// One delivery: the keys of one item (one key, or a whole group) arrive together; an item without
// keys is that many polls that find nothing.
struct ScriptItem {
  std::vector<ScriptKey> keys;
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
