#include "host/common/pending_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorv {
namespace {

// Everything the program's buffer holds, key by key.
std::vector<std::string> taken(KeyBuffer& keys) {
  std::vector<std::string> out;
  while (!keys.empty()) out.push_back(keys.take());
  return out;
}

using Keys = std::vector<std::string>;

TEST(PendingKeys, DeliversEveryKeyInOrderOnce) {
  PendingKeys pending;
  KeyBuffer keys;
  EXPECT_FALSE(pending.deliver(keys));
  pending.push({KeyPress::Kind::toggleFullScreen, 0});  // the host's, not the program's
  pending.push(KeyPress{});
  EXPECT_TRUE(pending.empty());
  pending.push(KeyPress::character('a'));
  pending.push(KeyPress::scanCode(72));
  pending.push(KeyPress::breakRequest());
  pending.push(KeyPress::character('b'));
  EXPECT_TRUE(pending.deliver(keys));
  EXPECT_TRUE(pending.empty());
  EXPECT_FALSE(pending.deliver(keys));
  // The break request comes first, as the buffer keeps it apart.
  EXPECT_EQ(taken(keys), (Keys{"\x03", "a", std::string("\0H", 2), "b"}));
}

TEST(PendingKeys, TheFlushKeepsWhatCameWhileThePollWaitedAndPassesOnOnlyABreakTypedSince) {
  PendingKeys pending;
  KeyBuffer keys;
  pending.pollWaits();
  pending.push(KeyPress::character('a'));  // while the poll waited
  pending.keepForNextPoll();
  pending.push(KeyPress::character('b'));  // after it returned
  pending.push(KeyPress::breakRequest());
  pending.push(KeyPress::scanCode(80));
  pending.beforeFlush(keys);
  EXPECT_EQ(taken(keys), Keys{"\x03"});
  EXPECT_EQ(pending.size(), 1u);
  pending.deliver(keys);
  EXPECT_EQ(taken(keys), Keys{"a"});
}

TEST(PendingKeys, WithoutAWaitingPollTheFlushDropsEverything) {
  PendingKeys pending;
  KeyBuffer keys;
  pending.push(KeyPress::character('a'));
  pending.push(KeyPress::character('b'));
  EXPECT_FALSE(pending.beforeFlush(keys));
  EXPECT_TRUE(pending.empty());
  EXPECT_TRUE(keys.empty());

  // What was kept counts for one flush only.
  pending.pollWaits();
  pending.push(KeyPress::character('c'));
  pending.keepForNextPoll();
  pending.beforeFlush(keys);
  pending.deliver(keys);
  pending.push(KeyPress::character('d'));
  pending.beforeFlush(keys);
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(taken(keys), Keys{"c"});
}

TEST(PendingKeys, TellsWhetherTheFlushFollowsEachPollThatWaits) {
  PendingKeys pending;
  KeyBuffer keys;
  EXPECT_FALSE(pending.pollWaits());  // no poll before
  EXPECT_TRUE(pending.beforeFlush(keys));
  EXPECT_TRUE(pending.pollWaits());   // the edit loop: wait, flush, wait
  EXPECT_FALSE(pending.pollWaits());  // a loop that polls without a flush
  EXPECT_TRUE(pending.beforeFlush(keys));
  EXPECT_FALSE(pending.beforeFlush(keys));  // the poll took a key: no wait before this flush

  pending.push(KeyPress::character('a'));
  pending.reset();
  EXPECT_TRUE(pending.empty());
  EXPECT_FALSE(pending.pollWaits());
}

}  // namespace
}  // namespace zorv
