// The window's sleep after a poll that found nothing, and the keys that come around it.
#include "host/sdl/sleep_until_needed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "console/pending_keys.h"

namespace zorv::sdl {
namespace {

// The window system's events in time order (in microseconds), and a clock that a wait moves
// on to the next of them or to its wake-up time.
struct Timeline {
  struct Event {
    std::uint64_t at;
    bool key;  // a key for the program; else a modifier going down, a key coming up
  };
  explicit Timeline(std::deque<Event> coming) : events(std::move(coming)) {}

  std::deque<Event> events;
  std::uint64_t clock = 0;
  PendingKeys pending;
  int wakes = 0;

  void waitForEvent(std::uint64_t wake) {
    ++wakes;
    if (events.empty() || events.front().at >= wake) {
      clock = wake;
      return;
    }
    clock = events.front().at;
    if (events.front().key) pending.pushCharacter('L');
    events.pop_front();
  }

  // One empty poll's sleep, as the edit loop has it: the keys that came are kept for the next
  // poll; then the events still to come before the flush arrive; the flush.
  std::string pass(std::uint64_t wake, std::uint64_t flushAt) {
    KeyBuffer keys;
    pending.pollWaits();
    sleepUntilNeeded(
        wake, [this] { return clock; }, [this](std::uint64_t until) { waitForEvent(until); },
        [this] { return !pending.empty(); });
    pending.keepForNextPoll();
    while (!events.empty() && events.front().at < flushAt) waitForEvent(flushAt);
    pending.beforeFlush(keys);
    keys.flush();
    pending.deliver(keys);
    return keys.take();
  }
};

TEST(SleepUntilNeeded, AModifierDoesNotEndTheSleepBeforeTheKeyBehindIt) {
  // Shift at 10 ms, its letter 50 us later: the pass after a wake for the Shift would have
  // reached its flush by then.
  Timeline timeline({{10'000, false}, {10'050, true}});
  EXPECT_EQ(timeline.pass(133'000, 10'100), "L");
  EXPECT_EQ(timeline.clock, 10'050u);  // the key ended the sleep at once
}

TEST(SleepUntilNeeded, EndsAtTheWakeUpTimeWhenNothingComes) {
  Timeline timeline({{20'000, false}, {40'000, false}});
  timeline.pass(133'000, 133'000);
  EXPECT_EQ(timeline.clock, 133'000u);
  EXPECT_EQ(timeline.wakes, 3);
}

TEST(SleepUntilNeeded, AKeyAfterTheWakeUpMeetsTheFlush) {
  // Between the poll's return at the blink edge and the flush: lost, as on the old keyboard.
  Timeline timeline({{133'010, true}});
  EXPECT_EQ(timeline.pass(133'000, 133'020), "");
}

}  // namespace
}  // namespace zorv::sdl
