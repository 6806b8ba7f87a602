#include "host/script/key_script.h"

#include <gtest/gtest.h>

namespace zorv::script {
namespace {

using Kind = KeyPress::Kind;

ScriptItem ch(std::uint8_t code) { return {{{Kind::character, code}}, 0}; }
ScriptItem sc(std::uint8_t code) { return {{{Kind::scanCode, code}}, 0}; }

TEST(KeyScript, QuotedTextIsOneItemPerCharacter) {
  const KeyScript script = parseKeyScript("\"Sa 1\"");
  EXPECT_EQ(script.items, (std::vector<ScriptItem>{ch('S'), ch('a'), ch(' '), ch('1')}));
}

TEST(KeyScript, EscapesAndCodePage437Characters) {
  // \" and \\ escape; é is 130, the smiling face picture is 1, Ç is 128.
  const KeyScript script = parseKeyScript("\"\\\"\\\\\u00e9\u263a\u00c7\"");
  EXPECT_EQ(script.items, (std::vector<ScriptItem>{ch('"'), ch('\\'), ch(130), ch(1), ch(128)}));
}

TEST(KeyScript, NamedKeys) {
  struct Case {
    const char* text;
    ScriptItem item;
  };
  const Case cases[] = {
      {"<Up>", sc(72)},
      {"<Down>", sc(80)},
      {"<Left>", sc(75)},
      {"<Right>", sc(77)},
      {"<Home>", sc(71)},
      {"<End>", sc(79)},
      {"<PgUp>", sc(73)},
      {"<PgDn>", sc(81)},
      {"<Ins>", sc(82)},
      {"<Del>", sc(83)},
      {"<F1>", sc(59)},
      {"<F10>", sc(68)},
      {"<Ctrl+Left>", sc(115)},
      {"<Ctrl+Right>", sc(116)},
      {"<Ctrl+Home>", sc(119)},
      {"<Ctrl+End>", sc(117)},
      {"<Ctrl+PgDn>", sc(118)},
      {"<Alt+Enter>", sc(28)},
      {"<Enter>", ch(13)},
      {"<Esc>", ch(27)},
      {"<Backspace>", ch(8)},
      {"<Tab>", ch(9)},
      {"<Ctrl+C>", ch(3)},
      {"<code 1>", ch(1)},
      {"<code 255>", ch(255)},
      {"<scan 0>", sc(0)},
      {"<scan 255>", sc(255)},
      {"< scan  59 >", sc(59)},
      {"<Ctrl+Break>", {{KeyPress::breakRequest()}, 0}},
      {"<idle 7>", {{}, 7}},
  };
  for (const Case& c : cases) {
    const KeyScript script = parseKeyScript(c.text);
    ASSERT_EQ(script.items.size(), 1u) << c.text;
    EXPECT_EQ(script.items[0], c.item) << c.text;
  }
}

TEST(KeyScript, GroupsCommentsAndWhitespace) {
  const KeyScript script = parseKeyScript(
      "# leave the help screen\n"
      "\" \"  <Right>\t[ \"AB\" <Up> <Ctrl+Break> ]  # a comment with \"quotes\" and <names>\n"
      "\"#\"<Enter>[<Del>]\n");
  ASSERT_EQ(script.items.size(), 6u);
  EXPECT_EQ(script.items[0], ch(' '));
  EXPECT_EQ(script.items[1], sc(77));
  EXPECT_EQ(script.items[2].keys,
            (std::vector<KeyPress>{
                {Kind::character, 'A'}, {Kind::character, 'B'}, {Kind::scanCode, 72}, KeyPress::breakRequest()}));
  EXPECT_EQ(script.items[3], ch('#'));
  EXPECT_EQ(script.items[4], ch(13));
  EXPECT_EQ(script.items[5], sc(83));
}

TEST(KeyScript, EmptyScriptAndZeroIdle) {
  EXPECT_TRUE(parseKeyScript("").items.empty());
  EXPECT_TRUE(parseKeyScript("  # nothing\n\n").items.empty());
  EXPECT_TRUE(parseKeyScript("<idle 0> \"\"").items.empty());
}

TEST(KeyScript, ErrorsNameLineAndColumn) {
  struct Case {
    const char* text;
    int line, column;
  };
  const Case cases[] = {
      {"<Up>\n  <Upp>", 2, 3},  // unknown name
      {"<up>", 1, 1},           // names are spelled exactly
      {"\"abc", 1, 1},          // unclosed quote
      {"\"ab\ncd\"", 1, 1},     // a quote does not run past the line end
      {"\"a\\n\"", 1, 3},       // unknown escape
      {"\"x\u20ac\"", 1, 3},    // a character without a code (the euro sign)
      {"<code 0>", 1, 7},       // out of range
      {"<code 256>", 1, 7},
      {"<scan 256>", 1, 7},
      {"<scan -1>", 1, 7},
      {"<code>", 1, 1},  // number missing
      {"<code 1 2>", 1, 1},
      {"<idle x>", 1, 7},
      {"<idle 1000001>", 1, 7},
      {"<Up", 1, 1},                       // unclosed name
      {"  [ <Up>", 1, 3},                  // unclosed group
      {"[ <Up> [ <Down> ] ]", 1, 8},       // nested group
      {"[ <idle 3> ]", 1, 3},              // idle inside a group
      {"<Up> ]", 1, 6},                    // ] without [
      {"[ ]", 1, 1},                       // empty group
      {"abc", 1, 1},                       // a bare word
      {"<Up>\n\"\u00e9\u00e9\" x", 2, 6},  // columns count characters, not bytes
  };
  for (const Case& c : cases) {
    // The run's check reads the script as the run does, groups in parts: the same fault.
    for (auto read : {+[](std::string_view t) { parseKeyScript(t); }, +[](std::string_view t) { checkKeyScript(t); }}) {
      try {
        read(c.text);
        ADD_FAILURE() << "no error for " << c.text;
      } catch (const KeyScriptError& error) {
        EXPECT_EQ(error.line(), c.line) << c.text << ": " << error.what();
        EXPECT_EQ(error.column(), c.column) << c.text << ": " << error.what();
        EXPECT_FALSE(error.message().empty());
      }
    }
  }
}

TEST(KeyScript, InvalidUtf8IsAnError) {
  // Anywhere in the text, before any other fault.
  for (const char* text : {"<Up>\n \"\xff\"", "<Upp> [\n \"\xff\""}) {
    try {
      parseKeyScript(text);
      ADD_FAILURE();
    } catch (const KeyScriptError& error) {
      EXPECT_EQ(error.line(), 2) << text;
      EXPECT_EQ(error.column(), 3) << text;
      EXPECT_EQ(error.message(), "not UTF-8 text");
    }
  }
}

TEST(KeyScript, AVeryLongNameIsShownCut) {
  const std::string text = "<Up> <" + std::string(100000, 'x') + " 1>";
  try {
    parseKeyScript(text);
    ADD_FAILURE();
  } catch (const KeyScriptError& error) {
    EXPECT_EQ(error.column(), 6);
    EXPECT_LT(error.message().size(), 300u);
    EXPECT_TRUE(error.message().starts_with("unknown key name <xxx")) << error.message();
  }
  // A long word is never a number, and a name runs to its '>' however far away.
  EXPECT_THROW(parseKeyScript("<code " + std::string(50, '0') + "1>"), KeyScriptError);
  EXPECT_EQ(parseKeyScript("<scan" + std::string(5000, ' ') + "7>").items, (std::vector<ScriptItem>{sc(7)}));
}

ScriptItem part(std::vector<KeyPress> keys, bool goesOn) { return {std::move(keys), 0, goesOn}; }

std::vector<ScriptItem> readAll(std::string_view text, std::size_t partKeys) {
  KeyScriptReader reader(text, partKeys);
  std::vector<ScriptItem> items;
  while (std::optional<ScriptItem> item = reader.next()) items.push_back(std::move(*item));
  return items;
}

TEST(KeyScriptReader, ALongGroupComesInParts) {
  const KeyPress a = KeyPress::character('a'), b = KeyPress::character('b'), c = KeyPress::character('c'),
                 d = KeyPress::character('d'), e = KeyPress::character('e'), up = KeyPress::scanCode(72),
                 brk = KeyPress::breakRequest();
  struct Case {
    const char* text;
    std::vector<ScriptItem> items;
  };
  const Case cases[] = {
      {"[ \"ab\" ] [\"abcde\"] <Up>",
       {part({a, b}, false), part({a, b}, true), part({c, d}, true), part({e}, false), sc(72)}},
      // The break requests of a group in parts go with its first part, as its first key.
      {"[ \"ab\" \"cd\" <Ctrl+Break> \"e\" <Ctrl+Break> ]",
       {part({brk, a, b}, true), part({c, d}, true), part({e}, false)}},
      {"[ <Ctrl+Break> \"abc\" <Ctrl+Break> <Up> ]", {part({brk, a}, true), part({b, c}, true), part({up}, false)}},
      // Nothing but break requests after a full part: one item.
      {"[ \"ab\" <Ctrl+Break> <Ctrl+Break> ] \"c\"", {part({brk, a, b}, false), ch('c')}},
      // A group that fits keeps its keys as they stand.
      {"[ \"a\" <Ctrl+Break> ]", {part({a, brk}, false)}},
  };
  for (const Case& k : cases) EXPECT_EQ(readAll(k.text, 2), k.items) << k.text;
  // Read whole, a group is one item.
  EXPECT_EQ(parseKeyScript("[\"abcde\"]").items, (std::vector<ScriptItem>{part({a, b, c, d, e}, false)}));
}

TEST(KeyScript, LeadingByteOrderMarkIsNoItem) {
  EXPECT_EQ(parseKeyScript("\xEF\xBB\xBF\"S\"").items, (std::vector<ScriptItem>{ch('S')}));
  // Anywhere else it is a character without a code.
  EXPECT_THROW(parseKeyScript("\"S\xEF\xBB\xBF\""), KeyScriptError);
}

TEST(KeyScript, MessageReadsWithPosition) {
  try {
    parseKeyScript("\n\n   <Nope>");
    ADD_FAILURE();
  } catch (const KeyScriptError& error) { EXPECT_STREQ(error.what(), "line 3, column 4: unknown key name <Nope>"); }
}

}  // namespace
}  // namespace zorv::script
