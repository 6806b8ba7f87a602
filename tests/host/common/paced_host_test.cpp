// The frame pacing the window and the page share, on a clock of the test's own: what is shown,
// when, and where a wait ends.

#include "host/common/paced_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"

namespace zorv {
namespace {

// No file is touched here; the console only needs one to exist.
class NoFiles final : public FileSystem {
public:
  std::vector<std::string> listFiles() override { return {}; }
  std::unique_ptr<InputFile> openInput(const std::string&) override { return nullptr; }
  std::unique_ptr<OutputFile> createOutput(const std::string&, ExistingFile) override { return nullptr; }
};

// A platform whose time moves only while the host waits (or when the test says the program
// worked for a while), and whose keys and events arrive at set moments.
class Platform final : public PacedHost {
public:
  using PacedHost::endFinalScreen;
  using PacedHost::holdFinalScreen;
  using PacedHost::startRun;

  struct Arrival {
    Millis at;
    enum class What { key, end, pictureLost, nothing } what = What::key;
    KeyPress key{};
  };
  struct Frame {
    Millis at;
    ImageRect changed;
    bool whole;
    std::uint32_t probe;  // the colour at the probe pixel
  };

  Millis clock = 10 * blinkHalfPeriodMs + 40;  // inside an "on" phase
  std::deque<Arrival> arrivals;                // given in the order of time
  std::vector<Frame> frames;
  std::vector<Millis> deadlines;  // of the waits, in turn
  int probeX = 0;
  int probeY = 0;

  void keyAt(Millis at, KeyPress key) { arrivals.push_back({at, Arrival::What::key, key}); }
  void at(Millis at, Arrival::What what) { arrivals.push_back({at, what, {}}); }
  void work(Millis ms) { clock += ms; }

  void tone(int, int) override {}
  void runEnded(const RunResult&, const ScreenState&) override {}

private:
  Millis now() override { return clock; }
  void waitUntil(Millis deadline) override {
    deadlines.push_back(deadline);
    const Millis wake = !arrivals.empty() && arrivals.front().at < deadline ? arrivals.front().at : deadline;
    clock = std::max(clock, wake);
    takeEvents();
  }
  void takeEvents() override {
    while (!arrivals.empty() && arrivals.front().at <= clock) {
      const Arrival a = arrivals.front();
      arrivals.pop_front();
      if (a.what == Arrival::What::end) requestEnd();
      if (a.what == Arrival::What::pictureLost) requestRedraw();
      if (a.what != Arrival::What::key) continue;
      pendingKeys().push(a.key);
      endFinalScreen();
    }
  }
  void present(const ScreenImage& image, ImageRect changed, bool whole) override {
    frames.push_back({clock, changed, whole, image.rgb[static_cast<std::size_t>(probeY * image.width + probeX)]});
  }
};

constexpr Millis half = PacedHost::blinkHalfPeriodMs;
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t cursorShade = 0xAAAAAA;  // colour 3 of colour set 1
bool onPhase(Millis time) { return (time / half) % 2 == 0; }

struct Rig {
  Platform host;
  NoFiles files;
  Console console{ScreenMode::colourGraphics, host, files};

  Rig() {
    console.screen.enterGraphicsScreen(1);
    host.probeX = 10;
    host.probeY = 20;
  }

  // One pass of an edit loop: the cursor pixel set, a poll, the pixel put back, the flush.
  std::string editPass() {
    console.screen.setPixel(10, 20, 3);
    std::string key = pollKey(console);
    console.screen.setPixel(10, 20, 0);
    flushTypeAhead(console);
    return key;
  }
};

TEST(PacedHost, TheEditLoopBlinksOnFromThePollAndOffFromTheFlush) {
  Rig r;
  for (int pass = 0; pass < 3; ++pass) r.editPass();  // the first polls cannot know a flush follows
  const std::size_t settled = r.host.frames.size();
  const std::size_t waited = r.host.deadlines.size();
  for (int pass = 0; pass < 40; ++pass) EXPECT_EQ(r.editPass(), "");

  const std::vector<Platform::Frame> frames(r.host.frames.begin() + static_cast<std::ptrdiff_t>(settled),
                                            r.host.frames.end());
  ASSERT_GE(frames.size(), 38u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Platform::Frame& f = frames[i];
    EXPECT_EQ(f.at % half, 0) << "a frame at each blink edge, frame " << i;
    EXPECT_EQ(f.probe, onPhase(f.at) ? cursorShade : black) << "frame " << i << " at " << f.at;
    if (i > 0) { EXPECT_EQ(f.at - frames[i - 1].at, half) << "one frame a phase, frame " << i; }
    EXPECT_FALSE(f.whole);
    EXPECT_EQ(f.changed, (ImageRect{10, 20, 1, 1})) << "only the cursor pixel";
  }
  // An idle pass sleeps to the next blink edge and no further.
  for (std::size_t i = waited; i < r.host.deadlines.size(); ++i) EXPECT_EQ(r.host.deadlines[i] % half, 0);
}

TEST(PacedHost, AKeyTakenShowsItsEffectAtOnce) {
  Rig r;
  for (int pass = 0; pass < 3; ++pass) r.editPass();
  const Millis typed = r.host.clock + half + half / 2;  // in the middle of a phase
  r.host.keyAt(typed, KeyPress::character('S'));
  std::string key;
  for (int pass = 0; pass < 5 && key.empty(); ++pass) key = r.editPass();
  ASSERT_EQ(key, "S");
  r.console.screen.setPixel(100, 100, 2);  // what the command draws
  r.host.probeX = 100;
  r.host.probeY = 100;
  const std::size_t before = r.host.frames.size();
  r.editPass();
  ASSERT_GT(r.host.frames.size(), before);
  EXPECT_EQ(r.host.frames[before].at, typed) << "shown before any wait";
  EXPECT_EQ(r.host.frames[before].probe, 0xAA00AAu);
}

TEST(PacedHost, KeysFromThePollsWaitReachTheNextPollThoseTypedAfterItOnlyAsABreak) {
  Rig r;
  for (int pass = 0; pass < 3; ++pass) r.editPass();
  // A pass whose poll sleeps to the next blink edge, the program then working for 5 ms.
  auto passWorking = [&r] {
    r.console.screen.setPixel(10, 20, 3);
    const std::string key = pollKey(r.console);
    r.host.work(5);
    r.console.screen.setPixel(10, 20, 0);
    flushTypeAhead(r.console);
    return key;
  };
  // While the poll sleeps: a; once it has returned, while the program works: b.
  Millis edge = (r.host.clock / half + 1) * half;
  r.host.keyAt(edge - 30, KeyPress::character('a'));
  r.host.keyAt(edge - 30 + 2, KeyPress::character('b'));
  r.host.clock = edge - 40;
  EXPECT_EQ(passWorking(), "");
  EXPECT_EQ(r.editPass(), "a");
  EXPECT_EQ(r.editPass(), "") << "b went with the flush";

  edge = (r.host.clock / half + 1) * half;
  r.host.keyAt(edge + 2, KeyPress::breakRequest());
  r.host.keyAt(edge + 3, KeyPress::character('c'));
  EXPECT_EQ(passWorking(), "");
  EXPECT_EQ(r.editPass(), "\x03") << "a break typed since the poll stays for the next read";
  EXPECT_EQ(r.editPass(), "");
}

TEST(PacedHost, AnEventThatNeedsNothingDoesNotEndThePollsSleep) {
  Rig r;
  for (int pass = 0; pass < 3; ++pass) r.editPass();
  // The Shift going down, and 2 ms later the letter behind it, while the poll sleeps; the pass
  // then works for 5 ms before its flush.
  const Millis edge = (r.host.clock / half + 1) * half;
  r.host.clock = edge - 40;
  r.host.at(edge - 30, Platform::Arrival::What::nothing);
  r.host.keyAt(edge - 28, KeyPress::character('A'));
  r.console.screen.setPixel(10, 20, 3);
  EXPECT_EQ(pollKey(r.console), "");
  EXPECT_EQ(r.host.clock, edge - 28) << "slept on past the Shift to the letter";
  r.host.work(5);
  r.console.screen.setPixel(10, 20, 0);
  flushTypeAhead(r.console);
  EXPECT_EQ(r.editPass(), "A");
}

TEST(PacedHost, AWaitingReadBlinksTheTextCursorOnlyWhileItIsShown) {
  for (TextCursorShape shape : {TextCursorShape::underline, TextCursorShape::hidden}) {
    Platform host;
    NoFiles files;
    Console console(ScreenMode::colourGraphics, host, files);
    console.screen.moveTextCursor(3, 2);
    host.probeX = 8;
    host.probeY = 2 * 8 + 7;  // the underline's last pixel row
    console.screen.setCursorShape(shape);
    const Millis start = host.clock;
    host.keyAt(start + 1500, KeyPress::character('q'));
    EXPECT_EQ(waitForKey(console), "q");
    EXPECT_EQ(host.clock, start + 1500) << "the key ends the wait at once";
    if (shape == TextCursorShape::hidden) {
      EXPECT_EQ(host.frames.size(), 1u) << "nothing changes after the first frame";
      EXPECT_EQ(host.deadlines.front(), start + PacedHost::restingWakeMs);
      continue;
    }
    ASSERT_GE(host.frames.size(), 11u);
    for (const Platform::Frame& f : host.frames) EXPECT_EQ(f.probe != black, onPhase(f.at)) << f.at;
    for (Millis deadline : host.deadlines) EXPECT_EQ(deadline % half, 0);
  }
}

TEST(PacedHost, KeysTypedForTheUserComeOneAFrameAndBeforeTheKeyboards) {
  Rig r;
  for (int pass = 0; pass < 3; ++pass) r.editPass();
  r.host.keyAt(r.host.clock + 10, KeyPress::character('Q'));  // the user's, while the typing goes on
  typeForUser(r.console, "RY");
  const Millis start = r.host.clock;
  const std::size_t shown = r.host.frames.size();
  EXPECT_EQ(r.editPass(), "R") << "not flushed, and before the keyboard's";
  r.console.screen.setPixel(100, 100, 2);  // what the command draws
  r.host.probeX = 100;
  r.host.probeY = 100;
  EXPECT_EQ(pollKey(r.console), "Y");
  EXPECT_EQ(r.host.clock, start + 2 * PacedHost::typingPauseMs);
  ASSERT_EQ(r.host.frames.size(), shown + 2) << "each typed key after a frame of the screen as it stood";
  EXPECT_EQ(r.host.frames[shown + 1].at, start + PacedHost::typingPauseMs);
  EXPECT_EQ(r.host.frames[shown + 1].probe, 0xAA00AAu);
  EXPECT_EQ(r.editPass(), "") << "the user's key came while a typed one was taken: the flush drops it";

  // A window closed during the typing ends the run there.
  Rig closed;
  closed.host.at(closed.host.clock + PacedHost::typingPauseMs / 2, Platform::Arrival::What::end);
  typeForUser(closed.console, "RY");
  EXPECT_THROW(pollKey(closed.console), HostEndsRun);
}

TEST(PacedHost, TheRunEndedFromOutsideStopsPollsReadsAndTheFinalScreen) {
  {
    Rig r;
    for (int pass = 0; pass < 3; ++pass) r.editPass();  // the last showed the "off" frame
    ASSERT_FALSE(onPhase(r.host.clock));
    const std::size_t shown = r.host.frames.size();
    const Millis edge = (r.host.clock / half + 1) * half;
    r.host.at(edge, Platform::Arrival::What::end);
    EXPECT_EQ(r.editPass(), "") << "the poll's wait ends";
    EXPECT_THROW(r.editPass(), HostEndsRun);
    EXPECT_EQ(r.host.clock, edge);
    EXPECT_EQ(r.host.frames.size(), shown) << "no frame after the end was asked for, though an \"on\" edge came";
  }
  {
    Rig r;
    r.console.screen.enterTextScreen();
    r.host.at(r.host.clock + 500, Platform::Arrival::What::end);
    EXPECT_THROW(waitForKey(r.console), HostEndsRun);
    EXPECT_EQ(r.host.clock, 10 * half + 40 + 500);
  }
  {
    Rig r;
    r.host.at(r.host.clock + 500, Platform::Arrival::What::end);
    r.host.holdFinalScreen(r.console.screen);  // returns
    EXPECT_EQ(r.host.clock, 10 * half + 40 + 500);
  }
}

TEST(PacedHost, TheFinalScreenBlinksUntilAKeyWhichTheNextRunDoesNotGet) {
  Platform host;
  NoFiles files;
  {
    Console first(ScreenMode::colourGraphics, host, files);
    first.screen.writeLine("*Break*");
    host.keyAt(host.clock + 10, KeyPress::character('x'));  // typed before the end: no key for the final screen
    waitForKey(first);
    host.probeX = 0;
    host.probeY = 1 * 8 + 7;  // under the text cursor, row 2 column 1
    const Millis start = host.clock;
    host.keyAt(start + 1000, KeyPress::character('y'));
    host.holdFinalScreen(first.screen);
    EXPECT_EQ(host.clock, start + 1000);
    int on = 0, off = 0;
    for (const Platform::Frame& f : host.frames)
      if (f.at > start) ++(f.probe == black ? off : on);
    EXPECT_GE(on, 3);
    EXPECT_GE(off, 3);
  }
  host.startRun();
  Console second(ScreenMode::colourGraphics, host, files);
  host.pumpKeys(second.keys);
  EXPECT_TRUE(second.keys.empty()) << "the key that ended the final screen";
  // A new screen whose rows carry the same stamps as the last one's is shown whole.
  const std::size_t before = host.frames.size();
  host.keyAt(host.clock + 5, KeyPress::character('z'));
  EXPECT_EQ(waitForKey(second), "z");
  ASSERT_GT(host.frames.size(), before);
  EXPECT_EQ(host.frames[before].changed, (ImageRect{0, 0, 640, 200}));
}

TEST(PacedHost, APictureLostIsDrawnWholeAndAnUnchangedOneNotAtAll) {
  Rig r;
  r.host.at(r.host.clock + 1500, Platform::Arrival::What::pictureLost);
  r.host.keyAt(r.host.clock + 3000, KeyPress::character('k'));
  EXPECT_EQ(waitForKey(r.console), "k");  // a graphics screen: nothing blinks while a read waits
  ASSERT_EQ(r.host.frames.size(), 2u);
  EXPECT_TRUE(r.host.frames[0].whole) << "the first frame";
  EXPECT_EQ(r.host.frames[1].at, 10 * half + 40 + 1500);
  EXPECT_TRUE(r.host.frames[1].whole);
  EXPECT_TRUE(r.host.frames[1].changed.empty());
}

}  // namespace
}  // namespace zorv
