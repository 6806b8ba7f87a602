#include "host/script/script_host.h"

#include "console/errors.h"
#include "console/keyboard.h"

namespace zorv::script {

void ScriptHost::type(std::string_view characters) {
  for (char c : characters) {
    ScriptItem item;
    item.keys.push_back(KeyPress::character(static_cast<unsigned char>(c)));
    add(std::move(item));
  }
}

void ScriptHost::pumpKeys(KeyBuffer& keys) {
  // Keys still waiting are taken first, as from the keyboard.
  if (!keys.empty()) return;
  if (next_ >= script_.items.size()) {
    if (end_ == ScriptEnd::exhausted) throw KeySourceExhausted{};
    if (end_ == ScriptEnd::closed) throw HostEndsRun{};
    return;
  }
  const ScriptItem& item = script_.items[next_];
  if (item.keys.empty()) {
    if (idleLeft_ < 0) idleLeft_ = item.idlePolls;
    if (--idleLeft_ <= 0) {
      idleLeft_ = -1;
      ++next_;
    }
    return;
  }
  for (const KeyPress& key : item.keys) deliverKey(key, keys);
  ++next_;
}

void ScriptHost::waitForKey(const ScreenState&) {
  if (idleLeft_ >= 0) {
    idleLeft_ = -1;
    ++next_;
  } else if (next_ >= script_.items.size() && end_ == ScriptEnd::idle) {
    throw KeySourceExhausted{};
  }
}

}  // namespace zorv::script
