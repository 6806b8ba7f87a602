/*
 * Drives a console from a key script through the script host and checks what polls, waiting reads
 * and flushes find. The host hands the script over item by item as the console asks; a group's
 * keys go into the console's buffer together, and later polls take them from there. Other tests
 * cover what the host records of tones and of the run's end, and what happens once the script is
 * used up. A random comparison shows that long groups split into parts behave like whole ones.
 */
#include "host/script/script_host.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/console.h"
#include "console/errors.h"
#include "host/files/memory_file_system.h"

namespace zorv::script {
namespace {

// Members are built in the order declared, and the console is built from the host and the files,
// so it must stay last.
struct ScriptConsole {
  explicit ScriptConsole(const char* script)
      : host(parseKeyScript(script)), console(ScreenMode::colourGraphics, host, files) {}
  ScriptHost host;
  MemoryFileSystem files;
  Console console;
};

// The length is given because the text starts with a zero byte, which would otherwise end it at
// once. A key without a character is read as zero and its scan code: H is 72, the Up key.
const std::string up = std::string("\0H", 2);

TEST(ScriptHost, KeysArriveOnePerPollAndTheEndThrows) {
  ScriptConsole s("\"AB\" <Up>");
  EXPECT_EQ(pollKey(s.console), "A");
  EXPECT_TRUE(s.console.keys.empty());  // the next key is not handed out before it is asked for
  EXPECT_EQ(pollKey(s.console), "B");
  EXPECT_EQ(pollKey(s.console), up);
  EXPECT_THROW(pollKey(s.console), KeySourceExhausted);
  EXPECT_THROW(waitForKey(s.console), KeySourceExhausted);
}

// The first poll puts X, Y and Z in the buffer and takes X, leaving two. After Y the flush drops
// Z, but Q is still in the script, out of the flush's reach.
TEST(ScriptHost, AGroupFillsTheBufferAndTheFlushDiscardsTheRest) {
  ScriptConsole s("[ \"XYZ\" ] \"Q\"");
  EXPECT_EQ(pollKey(s.console), "X");
  EXPECT_EQ(s.console.keys.size(), 2u);
  EXPECT_EQ(pollKey(s.console), "Y");  // left in the buffer: taken by the next poll
  flushTypeAhead(s.console);
  EXPECT_EQ(pollKey(s.console), "Q");
}

TEST(ScriptHost, IdlePollsFindNothingAndAWaitingReadWaitsThroughThem) {
  ScriptConsole s("<idle 3> \"a\" <idle 1000000> \"b\"");
  EXPECT_EQ(pollKey(s.console), "");
  EXPECT_EQ(pollKey(s.console), "");
  EXPECT_EQ(pollKey(s.console), "");
  EXPECT_EQ(pollKey(s.console), "a");
  EXPECT_EQ(pollKey(s.console), "");  // one of the million
  // The read passes over the rest of the million idle polls, where a poll would find nothing.
  EXPECT_EQ(waitForKey(s.console), "b");
  EXPECT_EQ(s.host.itemsLeft(), 0u);
}

TEST(ScriptHost, BreakRequestIsReadAsCodeThreeBeforeWaitingKeys) {
  ScriptConsole s("<Ctrl+Break> [ \"a\" <Ctrl+Break> ]");
  EXPECT_TRUE(s.console.keys.empty());
  EXPECT_EQ(waitForKey(s.console), "\x03");
  // The group puts a before the break request, yet the request is read first.
  EXPECT_EQ(pollKey(s.console), "\x03");
  EXPECT_EQ(pollKey(s.console), "a");
  EXPECT_THROW(pollKey(s.console), KeySourceExhausted);
}

// The group is the script's last item, so after the first poll the script is empty while Ins still
// waits in the buffer; the end may not be reported until it is taken.
TEST(ScriptHost, KeysStillWaitingAreTakenBeforeTheScriptEnds) {
  ScriptConsole s("[ <Del> <Ins> ]");
  EXPECT_EQ(pollKey(s.console), std::string("\0S", 2));
  EXPECT_EQ(pollKey(s.console), std::string("\0R", 2));
  EXPECT_THROW(pollKey(s.console), KeySourceExhausted);
}

TEST(ScriptHost, RecordsTheRunResultAndTones) {
  ScriptConsole s("");
  warningSound(s.console);
  EXPECT_EQ(s.console.warningSounds, 1);
  ASSERT_EQ(s.host.tones().size(), 2u);
  EXPECT_EQ(s.host.tones()[0].hertz, 1000);
  EXPECT_EQ(s.host.tones()[1].milliseconds, 90);
  EXPECT_EQ(s.host.runEndedCalls(), 0);
  EXPECT_EQ(s.host.result().kind, RunEndKind::running);
  RunResult result;
  result.kind = RunEndKind::breakStop;
  result.endStatus = 3;
  s.host.runEnded(result, s.console.screen);
  EXPECT_EQ(s.host.runEndedCalls(), 1);
  EXPECT_EQ(s.host.result().kind, RunEndKind::breakStop);
}

TEST(ScriptHost, KeysAddedLaterFollowInTurn) {
  ScriptConsole s("\"A\"");
  s.host.type("BC");
  ScriptItem arrow;
  arrow.keys.push_back(KeyPress::scanCode(72));
  s.host.add(arrow);
  // One item for A, one each for B and C, and one for the arrow.
  EXPECT_EQ(s.host.itemsLeft(), 4u);
  EXPECT_EQ(pollKey(s.console), "A");
  EXPECT_EQ(pollKey(s.console), "B");
  EXPECT_TRUE(s.console.keys.empty()) << "one typed character an item";
  EXPECT_EQ(pollKey(s.console), "C");
  EXPECT_EQ(pollKey(s.console), up);
}

TEST(ScriptHost, KeepsTheLastTonesAndCountsThemAll) {
  ScriptConsole s("");
  for (int i = 0; i < 100; ++i) s.host.tone(100 + i, 10);
  EXPECT_EQ(s.host.toneCount(), 100u);
  ASSERT_EQ(s.host.tones().size(), ScriptHost::keptTones);
  // The pitches run from 100 to 199. With k tones kept, the oldest is number 100 - k, counted from
  // 0, and its pitch is 200 - k.
  EXPECT_EQ(s.host.tones().front().hertz, 100 + 100 - static_cast<int>(ScriptHost::keptTones));
  EXPECT_EQ(s.host.tones().back().hertz, 199);
}

// A key script with groups, break requests and waits, at random.
std::string randomScript(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 9), length(1, 9);
  auto keys = [&] {
    std::string text;
    for (int n = length(random); n > 0; --n) {
      const int which = pick(random);
      // Up to nine picks of one to three keys each, so many groups exceed the two keys of a part,
      // and break requests turn up at any place in them.
      text += which < 5   ? std::string("\"") + static_cast<char>('a' + which) + "\" "
              : which < 7 ? "<Up> "
              : which < 9 ? "<Ctrl+Break> "
                          : "\"xyz\" ";
    }
    return text;
  };
  std::string script;
  for (int item = 0; item < 12; ++item) {
    const int which = pick(random);
    script += which < 4 ? "[ " + keys() + "] " : which < 6 ? "<idle " + std::to_string(length(random)) + "> " : keys();
  }
  return script;
}

// What one step of a run finds: a poll's or a read's key, or the end.
std::string stepFinds(Console& console, int step) {
  // The word in front keeps a poll and a read that find the same key apart, and the end becomes a
  // result to compare like the others.
  try {
    if (step == 0) return "poll " + pollKey(console);
    if (step == 1) return "read " + waitForKey(console);
    flushTypeAhead(console);
    return "flush";
  } catch (const KeySourceExhausted&) { return "end"; }
}

TEST(ScriptHost, GroupsInPartsLookLikeWholeGroups) {
  // The same script, once with each group whole and once with groups of more than two keys in
  // parts: every poll, read and flush finds the same.
  std::mt19937 random(99);
  // The fixed seed makes a failure come back on the next run.
  std::uniform_int_distribution<int> step(0, 2);
  for (int round = 0; round < 300; ++round) {
    const std::string text = randomScript(random);
    ScriptConsole whole(text.c_str());
    KeyScriptReader reader(text, 2);
    ScriptHost parted(reader, ScriptEnd::exhausted);
    MemoryFileSystem files;
    Console console(ScreenMode::colourGraphics, parted, files);
    for (int i = 0; i < 200; ++i) {
      // Drawn once and given to both consoles, so that they share one history and the first
      // difference shows where they part.
      const int s = step(random);
      const std::string expected = stepFinds(whole.console, s);
      ASSERT_EQ(stepFinds(console, s), expected) << text << "\nstep " << i;
      if (expected == "end") break;
    }
  }
}

// What polls and reads find once the script is used up, for each way it can end.
TEST(ScriptHost, TheEndOfTheScript) {
  ScriptConsole exhausted("\"a\"");
  EXPECT_EQ(pollKey(exhausted.console), "a");
  EXPECT_THROW(pollKey(exhausted.console), KeySourceExhausted);

  ScriptConsole closed("\"a\" <idle 2>");
  // The script's end now throws HostEndsRun in place of KeySourceExhausted, for reads and polls
  // alike.
  closed.host.endWith(ScriptEnd::closed);
  EXPECT_EQ(waitForKey(closed.console), "a");
  EXPECT_THROW(waitForKey(closed.console), HostEndsRun) << "through the idle item to the end";
  EXPECT_THROW(pollKey(closed.console), HostEndsRun);

  ScriptConsole idle("<idle 2> \"a\"");
  idle.host.endWith(ScriptEnd::idle);
  EXPECT_EQ(waitForKey(idle.console), "a");
  // With this ending polls go on finding nothing, as if nobody typed, but a waiting read must
  // still throw or it would hang.
  for (int poll = 0; poll < 3; ++poll) EXPECT_EQ(pollKey(idle.console), "");
  EXPECT_THROW(waitForKey(idle.console), KeySourceExhausted) << "a read that would wait for ever";
}

}  // namespace
}  // namespace zorv::script
