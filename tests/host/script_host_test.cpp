/*
 * Feeds the console's key reads from a written script and checks what each read gets. Items reach
 * the key buffer only as reads ask for them: a single key, a whole bracketed group, an idle poll
 * or a break request. Once script and buffer are both used up, a read throws KeySourceExhausted.
 * The host also records tones and the run's result.
 */
#include "host/script/script_host.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/errors.h"
#include "support/test_host.h"

namespace zorv::script {
namespace {

struct ScriptConsole {
  explicit ScriptConsole(const char* script) : host(parseKeyScript(script)), console(ScreenMode::colourGraphics, host, files) {}
  // Members are built in this order: console takes host and files, so it has to come last.
  ScriptHost host;
  test::MemoryFileSystem files;
  Console console;
};

// A key without a character reads as a zero byte and its scan code, here 72; the length keeps the
// zero.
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
  // Drops only Z, which is already in the buffer; Q is still in the script and survives.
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
  // One waiting read passes the remaining 999999 idle polls.
  EXPECT_EQ(waitForKey(s.console), "b");
  EXPECT_EQ(s.host.itemsLeft(), 0u);
}

TEST(ScriptHost, BreakRequestIsReadAsCodeThreeBeforeWaitingKeys) {
  ScriptConsole s("<Ctrl+Break> [ \"a\" <Ctrl+Break> ]");
  EXPECT_TRUE(s.console.keys.empty());
  EXPECT_EQ(waitForKey(s.console), "\x03");
  // The group brings in both items at once, and the break overtakes the "a" written before it.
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
  // One warning sound makes two tone calls.
  EXPECT_EQ(s.host.toneCalls(), 2);
  EXPECT_FALSE(s.host.runEndedCalled());
  RunResult result;
  result.kind = RunEndKind::breakStop;
  result.endStatus = 3;
  s.host.runEnded(result, s.console.screen);
  EXPECT_TRUE(s.host.runEndedCalled());
  EXPECT_EQ(s.host.result().kind, RunEndKind::breakStop);
}

}  // namespace
}  // namespace zorv::script
