#include "host/script/key_script.h"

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

struct Char {
  char32_t value;
  int line;
  int column;
};

// The text as characters with their positions; a byte sequence that is not UTF-8 is an error.
std::vector<Char> charactersOf(std::string_view text) {
  std::vector<Char> chars;
  int line = 1;
  int column = 1;
  // Editors on some systems start UTF-8 files with a byte-order mark; it is no item.
  std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (i < text.size()) {
    const std::optional<char32_t> decoded = decodeUtf8(text, i);
    if (!decoded) throw KeyScriptError(line, column, "not UTF-8 text");
    const char32_t value = *decoded;
    chars.push_back({value, line, column});
    if (value == U'\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return chars;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v'; }

class Parser {
public:
  explicit Parser(std::string_view text) : chars_(charactersOf(text)) {}

  KeyScript parse() {
    KeyScript script;
    // Where the open group began; inGroup tells whether one is open.
    bool inGroup = false;
    Char groupStart{};
    ScriptItem group;
    while (skipBlankAndComments()) {
      const Char c = chars_[pos_];
      if (c.value == U'[') {
        if (inGroup) throw KeyScriptError(c.line, c.column, "a group inside a group");
        inGroup = true;
        groupStart = c;
        group = {};
        ++pos_;
      } else if (c.value == U']') {
        if (!inGroup) throw KeyScriptError(c.line, c.column, "']' without '['");
        if (group.keys.empty()) throw KeyScriptError(groupStart.line, groupStart.column, "an empty group");
        script.items.push_back(std::move(group));
        group = {};
        inGroup = false;
        ++pos_;
      } else if (c.value == U'"') {
        for (KeyPress key : quoted()) {
          if (inGroup)
            group.keys.push_back(key);
          else
            script.items.push_back({{key}, 0});
        }
      } else if (c.value == U'<') {
        ScriptItem item = angled();
        if (inGroup) {
          if (item.keys.empty()) throw KeyScriptError(c.line, c.column, "<idle> inside a group");
          group.keys.insert(group.keys.end(), item.keys.begin(), item.keys.end());
        } else if (!item.keys.empty() || item.idlePolls > 0) {
          script.items.push_back(std::move(item));
        }
      } else {
        throw KeyScriptError(c.line, c.column, "unexpected character; keys are \"text\", <Name> or [ group ]");
      }
    }
    if (inGroup) throw KeyScriptError(groupStart.line, groupStart.column, "unclosed group");
    return script;
  }

private:
  // Skips whitespace and comments; false at the end of the text.
  bool skipBlankAndComments() {
    while (pos_ < chars_.size()) {
      char32_t c = chars_[pos_].value;
      if (isSpace(c)) {
        ++pos_;
      } else if (c == U'#') {
        while (pos_ < chars_.size() && chars_[pos_].value != U'\n') ++pos_;
      } else {
        return true;
      }
    }
    return false;
  }

  std::vector<KeyPress> quoted() {
    const Char open = chars_[pos_++];
    std::vector<KeyPress> keys;
    for (;;) {
      if (pos_ >= chars_.size() || chars_[pos_].value == U'\n')
        throw KeyScriptError(open.line, open.column, "unclosed quote");
      Char c = chars_[pos_++];
      if (c.value == U'"') return keys;
      if (c.value == U'\\') {
        if (pos_ >= chars_.size() || (chars_[pos_].value != U'"' && chars_[pos_].value != U'\\'))
          throw KeyScriptError(c.line, c.column, "unknown escape; only \\\" and \\\\");
        c.value = chars_[pos_++].value;
      }
      if (c.value == U'\r' && pos_ < chars_.size() && chars_[pos_].value == U'\n')
        throw KeyScriptError(open.line, open.column, "unclosed quote");
      std::optional<std::uint8_t> code = cp437FromUnicode(c.value);
      if (!code) throw KeyScriptError(c.line, c.column, "a character without a code page 437 code");
      if (*code == 0) throw KeyScriptError(c.line, c.column, "the character NUL is not a key");
      keys.push_back(charKey(*code));
    }
  }

  ScriptItem angled() {
    const Char open = chars_[pos_++];
    std::u32string content;
    for (;;) {
      if (pos_ >= chars_.size() || chars_[pos_].value == U'\n')
        throw KeyScriptError(open.line, open.column, "unclosed '<'");
      char32_t c = chars_[pos_++].value;
      if (c == U'>') break;
      content += c;
    }
    // Words of the content, with the column where each starts.
    std::vector<std::pair<std::string, int>> words;
    for (std::size_t i = 0; i < content.size();) {
      if (isSpace(content[i])) {
        ++i;
        continue;
      }
      int column = open.column + 1 + static_cast<int>(i);
      std::string word;
      for (; i < content.size() && !isSpace(content[i]); ++i)
        word += content[i] < 0x80 ? static_cast<char>(content[i]) : '\x7f';
      words.emplace_back(std::move(word), column);
    }
    if (words.empty()) throw KeyScriptError(open.line, open.column, "an empty key name");
    const std::string& name = words[0].first;
    if (name == "code" || name == "scan" || name == "idle") {
      if (words.size() != 2) throw KeyScriptError(open.line, open.column, "<" + name + " N> takes one number");
      const long low = name == "code" ? 1 : 0;
      const long high = name == "code" || name == "scan" ? 255 : maxIdlePolls;
      const long n = number(words[1].first, open.line, words[1].second, low, high);
      if (name == "code") return {{charKey(static_cast<std::uint8_t>(n))}, 0};
      if (name == "scan") return {{scanKey(static_cast<std::uint8_t>(n))}, 0};
      return {{}, static_cast<int>(n)};
    }
    if (words.size() == 1) {
      if (name == "Ctrl+Break") return {{KeyPress::breakRequest()}, 0};
      for (const NamedKey& named : namedKeys)
        if (named.name == name) return {{named.key}, 0};
    }
    throw KeyScriptError(open.line, open.column, "unknown key name <" + utf8(content) + ">");
  }

  static long number(const std::string& word, int line, int column, long low, long high) {
    if (word.empty() || word.size() > 10 || word.find_first_not_of("0123456789") != std::string::npos)
      throw KeyScriptError(line, column, "not a number: " + word);
    long n = std::stol(word);
    if (n < low || n > high)
      throw KeyScriptError(line, column, "number out of range " + std::to_string(low) + " to " + std::to_string(high));
    return n;
  }

  static std::string utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) appendUtf8(out, c);
    return out;
  }

  std::vector<Char> chars_;
  std::size_t pos_ = 0;
};

}  // namespace

KeyScriptError::KeyScriptError(int line, int column, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message),
      line_(line),
      column_(column),
      message_(message) {}

KeyScript parseKeyScript(std::string_view text) { return Parser(text).parse(); }

}  // namespace zorv::script
