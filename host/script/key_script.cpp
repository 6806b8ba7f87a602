/*
 * Turns the text of a key script into items, one for each call of next(). The constructor decodes
 * the whole text once, so the later steps can rely on valid UTF-8. After that the methods share
 * one current character with its line and column: they look at it, then step past it with
 * advance(). An open quote or group is remembered in the reader between calls, which lets next()
 * hand out a quote key by key or a group in parts and go on from the middle. Faults leave as
 * KeyScriptError with the position they are blamed on.
 */
#include "host/script/key_script.h"

#include <algorithm>
#include <array>
#include <optional>

#include "host/common/cp437.h"
#include "host/common/utf8.h"

namespace zorv::script {

namespace {

// Enough for any wait a script means; keeps every run short.
constexpr long maxIdlePolls = 1000000;

struct NamedKey {
  std::string_view name;
  KeyPress key;
};

constexpr KeyPress scanKey(std::uint8_t code) { return KeyPress::scanCode(code); }
constexpr KeyPress charKey(std::uint8_t code) { return KeyPress::character(code); }

// Matched by angled() against one whole word, upper and lower case distinct. Ctrl+Break is not
// here because it is a break request, neither a scan code nor a character; angled() tests for it
// on its own.
constexpr std::array<NamedKey, 31> namedKeys{{
    {"Up", scanKey(72)},         {"Down", scanKey(80)},        {"Left", scanKey(75)},       {"Right", scanKey(77)},
    {"Home", scanKey(71)},       {"End", scanKey(79)},         {"PgUp", scanKey(73)},       {"PgDn", scanKey(81)},
    {"Ins", scanKey(82)},        {"Del", scanKey(83)},         {"F1", scanKey(59)},         {"F2", scanKey(60)},
    {"F3", scanKey(61)},         {"F4", scanKey(62)},          {"F5", scanKey(63)},         {"F6", scanKey(64)},
    {"F7", scanKey(65)},         {"F8", scanKey(66)},          {"F9", scanKey(67)},         {"F10", scanKey(68)},
    {"Ctrl+Left", scanKey(115)}, {"Ctrl+Right", scanKey(116)}, {"Ctrl+Home", scanKey(119)}, {"Ctrl+End", scanKey(117)},
    {"Ctrl+PgDn", scanKey(118)}, {"Alt+Enter", scanKey(28)},   {"Enter", charKey(13)},      {"Esc", charKey(27)},
    {"Backspace", charKey(8)},   {"Tab", charKey(9)},          {"Ctrl+C", charKey(3)},
}};

using Char = KeyScriptReader::Char;

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v'; }

// A name's text is kept up to this many characters for its message, each word up to this many
// for matching: a longer word matches nothing, and a name runs to the end of its line at most.
constexpr std::size_t shownNameLength = 200;
constexpr std::size_t keptWordLength = 32;

struct Word {
  std::string text;  // ASCII as it stands, any other character as 0x7F
  int column = 0;
  bool cut = false;  // longer than the text kept
  std::string shown() const { return cut ? text + "..." : text; }
};

// Digits only, so "-1" and "+1" are refused as not a number, while "007" is read as 7. The length
// is tested before std::stol sees the text, so a long run of digits gets a message with its
// position.
long number(const Word& word, int line, long low, long high) {
  if (word.cut || word.text.empty() || word.text.size() > 10 ||
      word.text.find_first_not_of("0123456789") != std::string::npos)
    throw KeyScriptError(line, word.column, "not a number: " + word.shown());
  long n = std::stol(word.text);
  if (n < low || n > high)
    throw KeyScriptError(line, word.column,
                         "number out of range " + std::to_string(low) + " to " + std::to_string(high));
  return n;
}

std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

bool isBreak(KeyPress key) { return key.kind == KeyPress::Kind::breakRequest; }

}  // namespace

// A part size of 0 counts as 1, so that each part has room for the key carried over from the part
// before.
KeyScriptReader::KeyScriptReader(std::string_view text, std::size_t groupPartKeys)
    : text_(text), groupPartKeys_(std::max<std::size_t>(groupPartKeys, 1)) {
  // Editors on some systems start UTF-8 files with a byte-order mark; it is no item.
  pos_ = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // A text that is not UTF-8 is refused before anything in it counts.
  int line = 1, column = 1;
  for (std::size_t i = pos_; i < text.size();) {
    // A newline is ASCII too but has to take the longer way below, where the line count goes up.
    // Lines and columns are counted as advance() counts them, so both kinds of fault report
    // positions alike.
    if (text[i] != '\n' && static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      ++column;
      continue;
    }
    const std::optional<char32_t> decoded = decodeUtf8(text, i);
    if (!decoded) throw KeyScriptError(line, column, "not UTF-8 text");
    if (*decoded == U'\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  if (!atEnd()) readCurrent();
}

void KeyScriptReader::readCurrent() {
  // Nearly every character of a script is ASCII: one byte, its own value.
  const auto lead = static_cast<unsigned char>(text_[pos_]);
  if (lead < 0x80) {
    currentValue_ = lead;
    currentLength_ = 1;
    return;
  }
  std::size_t i = pos_;
  // Taken without a test: the constructor has decoded the text from the same start, and pos_ moves
  // by whole characters only.
  currentValue_ = *decodeUtf8(text_, i);
  currentLength_ = i - pos_;
}

// Needs a current character, so callers ask atEnd() first. At the end of the text currentValue_
// keeps the last character, which is why it means nothing until atEnd() has said no.
void KeyScriptReader::advance() {
  if (currentValue_ == U'\n') {
    ++line_;
    column_ = 1;
  } else {
    ++column_;
  }
  pos_ += currentLength_;
  if (!atEnd()) readCurrent();
}

// Loops until something is ready to deliver. An opening '[' or '"' only sets the state, and the
// next turn of the loop reads what is inside; a group takes precedence, since readGroupKeys()
// deals with the quotes in it.
std::optional<ScriptItem> KeyScriptReader::next() {
  for (;;) {
    if (inGroup_) {
      ScriptItem part;
      // This key was already read from the text when the last part turned out full, so it must
      // come first here or it would be lost.
      if (carried_) part.keys.push_back(*carried_);
      carried_.reset();
      bool breakFirst = false;
      const GroupStop stop = readGroupKeys([&](KeyPress key) {
        // The first part has already brought the group's break request, so later ones are dropped
        // without taking room in the part.
        if (groupBreaksDelivered_ && isBreak(key)) return true;
        if (part.keys.size() < groupPartKeys_) {
          part.keys.push_back(key);
          return true;
        }
        if (!groupBreaksDelivered_) {
          // The first part is full and more keys follow: every break request of the group goes
          // with it, as the first key if it holds none.
          groupBreaksDelivered_ = true;
          // Looks ahead on a copy, so this reader keeps its place. The callback stops at the first
          // break request, so partFull here means that one was found. A fault further on in the
          // group can be thrown from here, before the first part is delivered.
          KeyScriptReader scout = *this;
          const bool later =
              isBreak(key) || scout.readGroupKeys([](KeyPress k) { return !isBreak(k); }) == GroupStop::partFull;
          // With parts of 2 keys, the group "abc" <Ctrl+Break> "d" fills up with a and b, and c
          // does not fit. The look ahead finds the break request, so the first part is break, a,
          // b: one key more than the part size. The second part is c, d.
          breakFirst = later && std::none_of(part.keys.begin(), part.keys.end(), isBreak);
          // A break request that does not fit is covered by breakFirst and must not be carried as
          // well. Reading goes on, and if only break requests follow, the group ends with this
          // part.
          if (isBreak(key)) return true;
        }
        carried_ = key;
        return false;
      });
      if (breakFirst) part.keys.insert(part.keys.begin(), KeyPress::breakRequest());
      // The callback refuses a key only after putting it in carried_, so a part that goes on is
      // always followed by one with at least one key.
      part.groupGoesOn = stop == GroupStop::partFull;
      if (!part.groupGoesOn) inGroup_ = false;
      return part;
    }
    if (inQuote_) {
      // Outside a group each quoted character is an item of its own. No key means the closing
      // quote was passed, and the loop looks for the next item.
      if (const std::optional<KeyPress> key = quotedKey()) return ScriptItem{{*key}, 0};
      continue;
    }
    if (!skipBlankAndComments()) return std::nullopt;
    const Char c = current();
    if (c.value == U'[') {
      inGroup_ = true;
      groupOpen_ = c;
      groupKeys_ = 0;
      groupBreaksDelivered_ = false;
      advance();
    } else if (c.value == U']') {
      throw KeyScriptError(c.line, c.column, "']' without '['");
    } else if (c.value == U'"') {
      inQuote_ = true;
      quoteOpen_ = c;
      advance();
    } else if (c.value == U'<') {
      ScriptItem item = angled();
      // <idle 0> has neither keys nor polls and is passed over, so an item that is returned always
      // holds something.
      if (!item.keys.empty() || item.idlePolls > 0) return item;
    } else {
      throw KeyScriptError(c.line, c.column, "unexpected character; keys are \"text\", <Name> or [ group ]");
    }
  }
}

// Hands each key to take until it returns false or the group closes. The refused key has already
// been read from the text, so take must keep it if it is still wanted. A stop may fall inside a
// quote; inQuote_ stays set and the next call goes on there.
template <class TakeKey>
KeyScriptReader::GroupStop KeyScriptReader::readGroupKeys(TakeKey&& take) {
  for (;;) {
    if (inQuote_) {
      if (const std::optional<KeyPress> key = quotedKey()) {
        ++groupKeys_;
        if (!take(*key)) return GroupStop::partFull;
      }
      continue;
    }
    if (!skipBlankAndComments()) throw KeyScriptError(groupOpen_.line, groupOpen_.column, "unclosed group");
    const Char c = current();
    if (c.value == U'[') throw KeyScriptError(c.line, c.column, "a group inside a group");
    if (c.value == U']') {
      // groupKeys_ counts over all parts of the group. A last part may hold nothing but the
      // carried key and meet ']' at once, and that is no empty group.
      if (groupKeys_ == 0) throw KeyScriptError(groupOpen_.line, groupOpen_.column, "an empty group");
      advance();
      return GroupStop::end;
    }
    if (c.value == U'"') {
      inQuote_ = true;
      quoteOpen_ = c;
      advance();
    } else if (c.value == U'<') {
      const ScriptItem item = angled();
      if (item.keys.empty()) throw KeyScriptError(c.line, c.column, "<idle> inside a group");
      ++groupKeys_;
      if (!take(item.keys.front())) return GroupStop::partFull;
    } else {
      throw KeyScriptError(c.line, c.column, "unexpected character; keys are \"text\", <Name> or [ group ]");
    }
  }
}

// Skips whitespace and comments; false at the end of the text.
bool KeyScriptReader::skipBlankAndComments() {
  while (!atEnd()) {
    if (isSpace(currentValue_)) {
      advance();
    } else if (currentValue_ == U'#') {
      while (!atEnd() && currentValue_ != U'\n') advance();
    } else {
      return true;
    }
  }
  return false;
}

// The next key inside a quote; none once the closing quote is passed.
std::optional<KeyPress> KeyScriptReader::quotedKey() {
  if (atEnd() || currentValue_ == U'\n') throw KeyScriptError(quoteOpen_.line, quoteOpen_.column, "unclosed quote");
  Char c = current();
  advance();
  if (c.value == U'"') {
    inQuote_ = false;
    return std::nullopt;
  }
  if (c.value == U'\\') {
    // Only the character after the backslash is replaced, not its position, so a later fault is
    // reported at the backslash.
    if (atEnd() || (currentValue_ != U'"' && currentValue_ != U'\\'))
      throw KeyScriptError(c.line, c.column, "unknown escape; only \\\" and \\\\");
    c.value = currentValue_;
    advance();
  }
  // In a script with CR LF line ends an unclosed quote meets the CR first. Without this test the
  // CR would be looked up as a key before the line end was noticed.
  if (c.value == U'\r' && !atEnd() && currentValue_ == U'\n')
    throw KeyScriptError(quoteOpen_.line, quoteOpen_.column, "unclosed quote");
  const std::optional<std::uint8_t> code = cp437FromUnicode(c.value);
  if (!code) throw KeyScriptError(c.line, c.column, "a character without a code page 437 code");
  if (*code == 0) throw KeyScriptError(c.line, c.column, "the character NUL is not a key");
  return charKey(*code);
}

// Starts on '<' and reads past '>'. Blanks only separate words, so < Up > is the same as <Up>. The
// result holds either one key or a number of polls, never both.
ScriptItem KeyScriptReader::angled() {
  const Char open = current();
  advance();
  std::u32string shown;
  bool shownCut = false;
  // The first two words and how many there are: no name takes more.
  std::array<Word, 2> words;
  int wordCount = 0;
  bool inWord = false;
  for (;;) {
    if (atEnd() || currentValue_ == U'\n') throw KeyScriptError(open.line, open.column, "unclosed '<'");
    const Char c = current();
    advance();
    if (c.value == U'>') break;
    if (shown.size() < shownNameLength)
      shown += c.value;
    else
      shownCut = true;
    if (isSpace(c.value)) {
      inWord = false;
      continue;
    }
    if (!inWord) {
      inWord = true;
      if (wordCount < 2) words[static_cast<std::size_t>(wordCount)].column = c.column;
      ++wordCount;
    }
    // Further words are only counted. Reading still goes on to '>', so that a missing one is found
    // and the message can show the name.
    if (wordCount > 2) continue;
    Word& word = words[static_cast<std::size_t>(wordCount - 1)];
    if (word.text.size() < keptWordLength)
      word.text += c.value < 0x80 ? static_cast<char>(c.value) : '\x7f';
    else
      word.cut = true;
  }
  if (wordCount == 0) throw KeyScriptError(open.line, open.column, "an empty key name");
  const Word& name = words[0];
  if (!name.cut && (name.text == "code" || name.text == "scan" || name.text == "idle")) {
    if (wordCount != 2) throw KeyScriptError(open.line, open.column, "<" + name.text + " N> takes one number");
    // <code 0> is refused just as quotedKey() refuses NUL, but <scan 0> is accepted.
    const long low = name.text == "code" ? 1 : 0;
    const long high = name.text == "code" || name.text == "scan" ? 255 : maxIdlePolls;
    // The line of '<' serves for the number too, because a name cannot run over a line end.
    const long n = number(words[1], open.line, low, high);
    if (name.text == "code") return {{charKey(static_cast<std::uint8_t>(n))}, 0};
    if (name.text == "scan") return {{scanKey(static_cast<std::uint8_t>(n))}, 0};
    return {{}, static_cast<int>(n)};
  }
  if (wordCount == 1 && !name.cut) {
    if (name.text == "Ctrl+Break") return {{KeyPress::breakRequest()}, 0};
    for (const NamedKey& named : namedKeys)
      if (named.name == name.text) return {{named.key}, 0};
  }
  throw KeyScriptError(open.line, open.column, "unknown key name <" + utf8(shown) + (shownCut ? "..." : "") + ">");
}

// what() has the position in its text, while message() leaves it out for callers that print the
// position in their own form, such as after a file name.
KeyScriptError::KeyScriptError(int line, int column, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message),
      line_(line),
      column_(column),
      message_(message) {}

KeyScript parseKeyScript(std::string_view text) {
  KeyScriptReader reader(text);
  KeyScript script;
  while (std::optional<ScriptItem> item = reader.next()) script.items.push_back(std::move(*item));
  return script;
}

void checkKeyScript(std::string_view text) {
  KeyScriptReader reader(text, runGroupPartKeys);
  // The items are dropped; reading to the end is the check, since next() throws at a fault.
  while (reader.next()) {}
}

}  // namespace zorv::script
