#pragma once
// The headless host: hands out a key script in order, as a keyboard would deliver it, and keeps
// what the run gave back (its tones and how it ended). zorv-replay runs on it, zorv-shape's views
// feed it the keys of their commands, and the tests, the fuzz targets and the benchmark drive
// the program through it.

#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>

#include "console/host.h"
#include "host/script/key_script.h"

namespace zorv::script {

// What a poll or a read finds once every item is handed out.
enum class ScriptEnd {
  exhausted,  // the run ends there: KeySourceExhausted (zorv-replay)
  closed,     // the user ends the run outside the program: HostEndsRun
  idle,       // polls find nothing, as on a keyboard no one touches; a waiting read, which would
              // wait for ever, throws KeySourceExhausted
};

class ScriptHost : public Host {
public:
  explicit ScriptHost(KeyScript script = {}, ScriptEnd end = ScriptEnd::exhausted);
  // The items of a script as the reader reads them, taken as the run asks for them, then any
  // added. The reader must outlive the host.
  ScriptHost(KeyScriptReader& reader, ScriptEnd end) : reader_(&reader), end_(end) {}

  // More keys after those given, handed out in turn.
  void add(ScriptItem item) { queued_.push_back(std::move(item)); }
  // Each character an item of its own, as typed one after the other.
  void type(std::string_view characters);
  void endWith(ScriptEnd end) { end_ = end; }

  // Only ever called with an empty buffer by the console; takes the next item.
  void pumpKeys(KeyBuffer& keys) override;
  void pollFoundNothing(const ScreenState&) override {}
  // A waiting read waits through the rest of an idle item at once.
  void waitForKey(const ScreenState&) override;
  // The parts of a long group still to come go with the buffer's keys.
  void beforeFlush(KeyBuffer& keys, const ScreenState& screen) override;
  void tone(int hertz, int milliseconds) override;
  void runEnded(const RunResult& result, const ScreenState&) override {
    result_ = result;
    ++runEndedCalls_;
  }

  struct Tone {
    int hertz, milliseconds;
  };
  // The last tones given (at most keptTones, oldest first) and how many there were in all: a
  // long run sounds without end.
  static constexpr std::size_t keptTones = 64;
  const std::deque<Tone>& tones() const { return tones_; }
  std::size_t toneCount() const { return toneCount_; }
  int runEndedCalls() const { return runEndedCalls_; }
  // The result of the last runEnded call; a running one before any.
  const RunResult& result() const { return result_; }
  // Items given or added and not yet handed out (an idle item partly used counts as one); a
  // reader's items are not counted.
  std::size_t itemsLeft() const { return queued_.size() + (idleLeft_ > 0 ? 1 : 0); }

private:
  std::optional<ScriptItem> takeItem();
  bool itemsRemain();

  KeyScriptReader* reader_ = nullptr;     // none once it has no more items
  std::optional<ScriptItem> fromReader_;  // read, not yet handed out
  std::deque<ScriptItem> queued_;
  ScriptEnd end_;
  int idleLeft_ = 0;          // polls still to find nothing in the current idle item
  bool groupGoesOn_ = false;  // the keys last handed out were a part of a group, and more follow
  std::deque<Tone> tones_;
  std::size_t toneCount_ = 0;
  RunResult result_;
  int runEndedCalls_ = 0;
};

}  // namespace zorv::script
