#pragma once
// The key script of zorv-replay: the keys a headless run receives, in order, read from UTF-8 text.

#include <cstddef>
#include <limits>
#include <optional>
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
  // A part of a long group that more parts follow: their keys arrive when these are taken, as
  // if they had been in the buffer all along, and a flush discards them with these.
  bool groupGoesOn = false;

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

// The most keys of a group a run puts into the buffer at once; the rest follow as those are taken.
inline constexpr std::size_t runGroupPartKeys = 4096;

// Reads a script item by item, holding no more than one item (or one part of a group) at a
// time. The text must outlive the reader. Throws KeyScriptError for the first fault found: a
// byte sequence that is not UTF-8 anywhere in the text at once, any other fault when the reading
// reaches it.
class KeyScriptReader {
public:
  // A group of more than groupPartKeys keys comes in parts of that many (groupGoesOn on all but
  // the last). The buffer holds one break request, however many were put in, and hands it out
  // before any key: so a break request anywhere in such a group comes as the first key of its
  // first part, and no other part holds one.
  explicit KeyScriptReader(std::string_view text, std::size_t groupPartKeys = std::numeric_limits<std::size_t>::max());

  // The next item; none at the end of the script.
  std::optional<ScriptItem> next();

  struct Char {
    char32_t value = 0;
    int line = 1;
    int column = 1;
  };

private:
  // A stop in a group: its end, or as many keys as the part holds.
  enum class GroupStop { end, partFull };
  template <class TakeKey>
  GroupStop readGroupKeys(TakeKey&& take);
  std::optional<KeyPress> quotedKey();
  ScriptItem angled();
  bool skipBlankAndComments();
  bool atEnd() const { return pos_ >= text_.size(); }
  Char current() const { return {currentValue_, line_, column_}; }
  void advance();
  void readCurrent();  // the character at pos_, which the text holds

  std::string_view text_;
  std::size_t groupPartKeys_;
  std::size_t pos_ = 0;  // byte offset of the current character
  std::size_t currentLength_ = 0;
  char32_t currentValue_ = 0;
  int line_ = 1;
  int column_ = 1;
  bool inQuote_ = false;
  Char quoteOpen_;
  bool inGroup_ = false;
  Char groupOpen_;
  std::size_t groupKeys_ = 0;          // keys of the open group read so far
  std::optional<KeyPress> carried_;    // read for the next part of the open group
  bool groupBreaksDelivered_ = false;  // the open group's break request went with its first part
};

// The whole script at once, each group one item: for short scripts and tests.
KeyScript parseKeyScript(std::string_view text);

// Reads the whole script, keeping no more than a part of a group: throws the first fault, as the
// run would find it.
void checkKeyScript(std::string_view text);

}  // namespace zorv::script
