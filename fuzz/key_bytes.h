#pragma once
// Arbitrary bytes as keys for a test host. Byte 0 followed by b: the key without a character
// whose scan code is b. 0xFD: a break request. 0xFE n: n % 16 + 1 polls that find nothing (the
// program keeps no time, so a longer wait shows nothing new). 0xFC n: the next n + 1 keys arrive
// together. 0xFB c: the character c itself. Any other byte: that character. At most maxItems
// items are taken, so that every run ends soon.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/test_host.h"

namespace zorv::fuzz {

inline constexpr std::size_t maxItems = 2000;

// The next key of the bytes, or false at their end.
inline bool takeKey(std::span<const std::uint8_t>& bytes, std::string& key) {
  while (!bytes.empty()) {
    const std::uint8_t b = bytes[0];
    if (b == 0x00 || b == 0xFB) {
      if (bytes.size() < 2) return false;
      key = b == 0x00 ? test::scan(bytes[1]) : std::string(1, static_cast<char>(bytes[1]));
      bytes = bytes.subspan(2);
      return true;
    }
    if (b == 0xFC || b == 0xFD || b == 0xFE) return false;  // not a key: the caller's
    key = std::string(1, static_cast<char>(b));
    bytes = bytes.subspan(1);
    return true;
  }
  return false;
}

inline void addKeyItems(test::TestHost& host, std::span<const std::uint8_t> bytes) {
  std::size_t items = 0;
  std::string key;
  while (!bytes.empty() && items < maxItems) {
    const std::uint8_t b = bytes[0];
    ++items;
    if (b == 0xFD) {
      host.breakRequest();
      bytes = bytes.subspan(1);
    } else if (b == 0xFE || b == 0xFC) {
      if (bytes.size() < 2) return;
      const int n = bytes[1];
      bytes = bytes.subspan(2);
      if (b == 0xFE) {
        host.idle(n % 16 + 1);
      } else {
        std::vector<std::string> group;
        while (static_cast<int>(group.size()) <= n && takeKey(bytes, key)) group.push_back(key);
        if (!group.empty()) host.group(group);
      }
    } else if (takeKey(bytes, key)) {
      host.key(key);
    } else {
      return;
    }
  }
}

}  // namespace zorv::fuzz
