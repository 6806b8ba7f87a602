#pragma once
// Reading one number field from an input shape file.

#include <source_location>

#include "console/single.h"

namespace zorv {

// Gives one byte at a time and can take back the one it gave last. The end is the physical end
// or the first byte 26; every read after the end reports the end again.
class CharacterSource {
public:
  static constexpr int end = -1;
  virtual ~CharacterSource() = default;
  virtual int next() = 0;       // 0..255, or end
  virtual void giveBack() = 0;  // the byte returned by the last next() comes again
};

// "Input past end" when the source ends before a field begins; "Overflow" when the number is
// beyond the single range (or a hexadecimal or octal number beyond 16 bits). Either shows the
// location of the call, so that each field read has its own.
Single parseNumberField(CharacterSource& source, const std::source_location& where = std::source_location::current());

}  // namespace zorv
