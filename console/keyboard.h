#pragma once
// The keyboard's type-ahead buffer. A key is the text a poll returns: one character, or NUL and
// a scan code. A break request is kept apart and is returned by the next read as code 3.

#include <cstddef>
#include <deque>
#include <string>

namespace zorv {

class KeyBuffer {
public:
  void pushCharacter(unsigned char code);
  void pushScanCode(unsigned char scanCode);  // a key without a character
  void requestBreak() { breakRequested_ = true; }

  bool empty() const { return keys_.empty() && !breakRequested_; }
  std::size_t size() const { return keys_.size(); }

  // The next key (a pending break first, as code 3), or the empty text.
  std::string take();
  // Discards every waiting key; a break request stays for the next read.
  void flush() { keys_.clear(); }

private:
  std::deque<std::string> keys_;
  bool breakRequested_ = false;
};

}  // namespace zorv
