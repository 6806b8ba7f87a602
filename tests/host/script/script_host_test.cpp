#include "host/script/script_host.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/errors.h"
#include "host/files/memory_file_system.h"

namespace zorv::script {
namespace {

struct ScriptConsole {
  explicit ScriptConsole(const char* script)
      : host(parseKeyScript(script)), console(ScreenMode::colourGraphics, host, files) {}
  ScriptHost host;
  MemoryFileSystem files;
  Console console;
};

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
  EXPECT_EQ(waitForKey(s.console), "b");
  EXPECT_EQ(s.host.itemsLeft(), 0u);
}

TEST(ScriptHost, BreakRequestIsReadAsCodeThreeBeforeWaitingKeys) {
  ScriptConsole s("<Ctrl+Break> [ \"a\" <Ctrl+Break> ]");
  EXPECT_TRUE(s.console.keys.empty());
  EXPECT_EQ(waitForKey(s.console), "\x03");
  EXPECT_EQ(pollKey(s.console), "\x03");
  EXPECT_EQ(pollKey(s.console), "a");
  EXPECT_THROW(pollKey(s.console), KeySourceExhausted);
}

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
  EXPECT_EQ(s.host.itemsLeft(), 4u);
  EXPECT_EQ(pollKey(s.console), "A");
  EXPECT_EQ(pollKey(s.console), "B");
  EXPECT_TRUE(s.console.keys.empty()) << "one typed character an item";
  EXPECT_EQ(pollKey(s.console), "C");
  EXPECT_EQ(pollKey(s.console), up);
}

// What polls and reads find once the script is used up, for each way it can end.
TEST(ScriptHost, TheEndOfTheScript) {
  ScriptConsole exhausted("\"a\"");
  EXPECT_EQ(pollKey(exhausted.console), "a");
  EXPECT_THROW(pollKey(exhausted.console), KeySourceExhausted);

  ScriptConsole closed("\"a\" <idle 2>");
  closed.host.endWith(ScriptEnd::closed);
  EXPECT_EQ(waitForKey(closed.console), "a");
  EXPECT_THROW(waitForKey(closed.console), HostEndsRun) << "through the idle item to the end";
  EXPECT_THROW(pollKey(closed.console), HostEndsRun);

  ScriptConsole idle("<idle 2> \"a\"");
  idle.host.endWith(ScriptEnd::idle);
  EXPECT_EQ(waitForKey(idle.console), "a");
  for (int poll = 0; poll < 3; ++poll) EXPECT_EQ(pollKey(idle.console), "");
  EXPECT_THROW(waitForKey(idle.console), KeySourceExhausted) << "a read that would wait for ever";
}

}  // namespace
}  // namespace zorv::script
