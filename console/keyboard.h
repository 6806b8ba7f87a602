#pragma once
// The keyboard's type-ahead buffer. A key is the text a poll returns: one character, or NUL and
// a scan code. A break request is kept apart and is returned by the next read as code 3.

#include <cstddef>
#include <deque>
#include <string>

namespace zorv {

// Control codes the program reads by name.
namespace controlCodes {
inline constexpr int ctrlC = 3;  // also what a break request reads as
inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int escape = 27;
}  // namespace controlCodes

// Scan codes of keys without a character.
namespace scanCodes {
inline constexpr int home = 71;
inline constexpr int up = 72;
inline constexpr int pageUp = 73;
inline constexpr int left = 75;
inline constexpr int right = 77;
inline constexpr int end = 79;
inline constexpr int down = 80;
inline constexpr int pageDown = 81;
inline constexpr int insert = 82;
inline constexpr int del = 83;
inline constexpr int ctrlLeft = 115;
inline constexpr int ctrlRight = 116;
inline constexpr int ctrlEnd = 117;
inline constexpr int ctrlPageDown = 118;
inline constexpr int ctrlHome = 119;
inline constexpr int altEnter = 28;  // the scan code of Enter, delivered alone with Alt
}  // namespace scanCodes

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
