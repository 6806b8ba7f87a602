#pragma once
// The keys a host has been given by its platform and the program has not yet taken, and how they
// meet a polling loop that empties the buffer after each poll: keys that came while a poll that
// found nothing waited are the next poll's, as they would be on a machine that ran passes all that
// time; those typed after it returned are discarded by the flush like the keyboard's, all but a
// break request, which stays for the next read.

#include <cstddef>
#include <vector>

#include "console/keyboard.h"
#include "host/common/key_press.h"

namespace zorv {

class PendingKeys {
public:
  // Keeps a key for the program (a character, a scan code, a break request); any other press
  // is not the program's and is left out.
  void push(KeyPress key) {
    if (key.forProgram()) keys_.push_back(key);
  }

  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }

  // Hands every key to the program's buffer, in order; false when there was none.
  bool deliver(KeyBuffer& keys);
  // Drops every key.
  void clear() { keys_.clear(); }
  // A new run: no keys, and no poll before it.
  void reset();

  // A poll found nothing and waits now. Whether a flush came right after the previous such poll,
  // as it does in a loop that empties the buffer after each poll.
  bool pollWaits();
  // The keys waiting now came before the poll returned: the next poll takes them.
  void keepForNextPoll() { keptForNextPoll_ = keys_.size(); }
  // Just before the flush: drops the keys typed since the poll returned, passing a break request
  // among them on to the buffer. Whether the poll before found nothing and waited.
  bool beforeFlush(KeyBuffer& keys);

private:
  std::vector<KeyPress> keys_;
  std::size_t keptForNextPoll_ = 0;  // of keys_, those that came before the last empty poll returned
  bool pollAwaitingFlush_ = false;   // a poll found nothing and no flush has come since
  bool flushFollowedPoll_ = false;   // the flush came right after the last poll that found nothing
};

}  // namespace zorv
