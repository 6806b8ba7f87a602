#include "host/script/script_host.h"

#include "console/errors.h"
#include "console/keyboard.h"

namespace zorv::script {

void ScriptHost::pumpKeys(KeyBuffer& keys) {
  // Keys still waiting are taken first, as from the keyboard.
  if (!keys.empty()) return;
  if (next_ >= script_.items.size()) throw KeySourceExhausted{};
  const ScriptItem& item = script_.items[next_];
  if (item.keys.empty()) {
    if (idleLeft_ < 0) idleLeft_ = item.idlePolls;
    if (--idleLeft_ <= 0) {
      idleLeft_ = -1;
      ++next_;
    }
    return;
  }
  for (const ScriptKey& key : item.keys) {
    switch (key.kind) {
      case ScriptKey::Kind::character: keys.pushCharacter(key.code); break;
      case ScriptKey::Kind::scanCode: keys.pushScanCode(key.code); break;
      case ScriptKey::Kind::breakRequest: keys.requestBreak(); break;
    }
  }
  ++next_;
}

void ScriptHost::waitForKey(const ScreenState&) {
  if (idleLeft_ >= 0) {
    idleLeft_ = -1;
    ++next_;
  }
}

}  // namespace zorv::script
