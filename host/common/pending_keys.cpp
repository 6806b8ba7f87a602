/*
 * Keeps the pressed keys in one queue between a waiting poll and the flush after it. A poll that
 * waits calls pollWaits, then keepForNextPoll marks what arrived, and beforeFlush drops whatever
 * came later.
 */
#include "host/common/pending_keys.h"

#include <algorithm>

namespace zorv {

bool PendingKeys::deliver(KeyBuffer& keys) {
  if (keys_.empty()) return false;
  for (const KeyPress& key : keys_) deliverKey(key, keys);
  keys_.clear();
  return true;
}

void PendingKeys::reset() {
  keys_.clear();
  keptForNextPoll_ = 0;
  pollAwaitingFlush_ = false;
  flushFollowedPoll_ = false;
}

bool PendingKeys::pollWaits() {
  const bool flushFollowed = flushFollowedPoll_;
  flushFollowedPoll_ = false;
  pollAwaitingFlush_ = true;
  return flushFollowed;
}

bool PendingKeys::beforeFlush(KeyBuffer& keys) {
  // The count can outlast its keys, since deliver empties keys_ without touching it; the clamp
  // keeps the iterator in range.
  const auto typedSincePoll = keys_.begin() + static_cast<std::ptrdiff_t>(std::min(keptForNextPoll_, keys_.size()));
  for (auto key = typedSincePoll; key != keys_.end(); ++key) {
    if (key->kind == KeyPress::Kind::breakRequest) keys.requestBreak();
  }
  keys_.erase(typedSincePoll, keys_.end());
  keptForNextPoll_ = 0;
  if (!pollAwaitingFlush_) return false;
  pollAwaitingFlush_ = false;
  flushFollowedPoll_ = true;
  return true;
}

}  // namespace zorv
