#pragma once
// The headless host: hands out a key script in order, as a keyboard would deliver it, and keeps
// what the run gave back (its tones and how it ended). zorv-replay runs on it, zorv-shape's views
// feed it the keys of their commands, and the tests, the fuzz targets and the benchmark drive
// the program through it.

#include <cstddef>
#include <string_view>
#include <vector>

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
  explicit ScriptHost(KeyScript script = {}, ScriptEnd end = ScriptEnd::exhausted)
      : script_(std::move(script)), end_(end) {}

  // More keys after those given, handed out in turn.
  void add(ScriptItem item) { script_.items.push_back(std::move(item)); }
  // Each character an item of its own, as typed one after the other.
  void type(std::string_view characters);
  void endWith(ScriptEnd end) { end_ = end; }

  // Only ever called with an empty buffer by the console; takes the next item.
  void pumpKeys(KeyBuffer& keys) override;
  void pollFoundNothing(const ScreenState&) override {}
  // A waiting read waits through the rest of an idle item at once.
  void waitForKey(const ScreenState&) override;
  void tone(int hertz, int milliseconds) override { tones_.push_back({hertz, milliseconds}); }
  void runEnded(const RunResult& result, const ScreenState&) override {
    result_ = result;
    ++runEndedCalls_;
  }

  struct Tone {
    int hertz, milliseconds;
  };
  const std::vector<Tone>& tones() const { return tones_; }
  int runEndedCalls() const { return runEndedCalls_; }
  // The result of the last runEnded call; a running one before any.
  const RunResult& result() const { return result_; }
  // Items not yet handed out (an idle item partly used counts as one).
  std::size_t itemsLeft() const { return script_.items.size() - next_; }

private:
  KeyScript script_;
  ScriptEnd end_;
  std::size_t next_ = 0;
  int idleLeft_ = -1;  // polls still to find nothing in the current idle item; -1: none begun
  std::vector<Tone> tones_;
  RunResult result_;
  int runEndedCalls_ = 0;
};

}  // namespace zorv::script
