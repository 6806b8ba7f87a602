#pragma once
// The headless host of zorv-replay: hands out a key script in order, as a keyboard would deliver
// it, and ends the run when the script is used up.

#include <cstddef>

#include "console/host.h"
#include "host/script/key_script.h"

namespace zorv::script {

class ScriptHost : public Host {
public:
  explicit ScriptHost(KeyScript script) : script_(std::move(script)) {}

  // Only ever called with an empty buffer by the console; takes the next item. Throws
  // KeySourceExhausted when the script is used up.
  void pumpKeys(KeyBuffer& keys) override;
  void pollFoundNothing(const ScreenState&) override {}
  // A waiting read waits through the rest of an idle item at once.
  void waitForKey(const ScreenState&) override;
  void tone(int, int) override { ++toneCalls_; }
  void runEnded(const RunResult& result, const ScreenState&) override {
    result_ = result;
    ended_ = true;
  }

  bool runEndedCalled() const { return ended_; }
  const RunResult& result() const { return result_; }
  int toneCalls() const { return toneCalls_; }
  // Items not yet handed out (an idle item partly used counts as one).
  std::size_t itemsLeft() const { return script_.items.size() - next_; }

private:
  KeyScript script_;
  std::size_t next_ = 0;
  int idleLeft_ = -1;  // polls still to find nothing in the current idle item; -1: none begun
  RunResult result_;
  bool ended_ = false;
  int toneCalls_ = 0;
};

}  // namespace zorv::script
