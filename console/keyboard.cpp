/*
 * Keys queue as texts whose length tells their kind: one byte is a character, two a scan code.
 */
#include "console/keyboard.h"

namespace zorv {

void KeyBuffer::pushCharacter(unsigned char code) { keys_.emplace_back(1, static_cast<char>(code)); }

void KeyBuffer::pushScanCode(unsigned char scanCode) {
  std::string key(2, '\0');
  key[1] = static_cast<char>(scanCode);
  keys_.push_back(std::move(key));
}

std::string KeyBuffer::take() {
  if (breakRequested_) {
    breakRequested_ = false;
    return std::string(1, static_cast<char>(controlCodes::ctrlC));
  }
  // Length 0 means no key; character 0 has length 1.
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace zorv
