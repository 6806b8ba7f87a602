/*
 * Feeds a run its keys, one script item at a time. pumpKeys gets an item through takeItem, which
 * looks first at the reader and then at the queue. The item either delivers its keys at once or
 * leaves a count of polls that find nothing. When both sources are empty, end_ decides whether the
 * poll throws or just returns.
 */
#include "host/script/script_host.h"

#include "console/errors.h"
#include "console/keyboard.h"

namespace zorv::script {

ScriptHost::ScriptHost(KeyScript script, ScriptEnd end)
    : queued_(std::make_move_iterator(script.items.begin()), std::make_move_iterator(script.items.end())), end_(end) {}

void ScriptHost::type(std::string_view characters) {
  for (char c : characters) {
    ScriptItem item;
    item.keys.push_back(KeyPress::character(static_cast<unsigned char>(c)));
    add(std::move(item));
  }
}

bool ScriptHost::itemsRemain() {
  if (!fromReader_ && reader_) {
    // One item is read ahead, since only next() tells whether the reader has more. A reader that
    // gives none is dropped and not asked again.
    fromReader_ = reader_->next();
    if (!fromReader_) reader_ = nullptr;
  }
  return fromReader_ || !queued_.empty();
}

std::optional<ScriptItem> ScriptHost::takeItem() {
  if (!itemsRemain()) return std::nullopt;
  std::optional<ScriptItem> item;
  if (fromReader_) {
    item.swap(fromReader_);
  } else {
    item = std::move(queued_.front());
    queued_.pop_front();
  }
  return item;
}

void ScriptHost::pumpKeys(KeyBuffer& keys) {
  // Keys still waiting are taken first, as from the keyboard.
  if (!keys.empty()) return;
  if (idleLeft_ == 0) {
    std::optional<ScriptItem> item = takeItem();
    if (!item) {
      if (end_ == ScriptEnd::exhausted) throw KeySourceExhausted{};
      if (end_ == ScriptEnd::closed) throw HostEndsRun{};
      return;
    }
    groupGoesOn_ = item->groupGoesOn;
    if (!item->keys.empty()) {
      for (const KeyPress& key : item->keys) deliverKey(key, keys);
      return;
    }
    idleLeft_ = item->idlePolls;
  }
  // The poll that took the idle item is its first: idlePolls of 3 leaves 2 here.
  if (idleLeft_ > 0) --idleLeft_;
}

void ScriptHost::waitForKey(const ScreenState&) {
  if (idleLeft_ > 0)
    idleLeft_ = 0;
  else if (end_ == ScriptEnd::idle && !itemsRemain())
    throw KeySourceExhausted{};
}

void ScriptHost::beforeFlush(KeyBuffer&, const ScreenState&) {
  // All of a group is in the buffer at once: what is still to come of it is discarded too.
  while (groupGoesOn_) {
    const std::optional<ScriptItem> part = takeItem();
    groupGoesOn_ = part && part->groupGoesOn;
  }
}

void ScriptHost::tone(int hertz, int milliseconds) {
  ++toneCount_;
  if (tones_.size() == keptTones) tones_.pop_front();
  tones_.push_back({hertz, milliseconds});
}

}  // namespace zorv::script
