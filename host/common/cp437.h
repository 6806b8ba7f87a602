#pragma once
// Code page 437 and Unicode: the characters a host receives become the codes the program reads,
// and the codes it stores can be shown as text again.

#include <cstdint>
#include <optional>

namespace zorv {

// The code of a Unicode character; none for a character that code page 437 lacks. U+0000 to
// U+001F and U+007F are the control codes themselves; the pictures of codes 1 to 31 and 127
// (such as U+263A for 1, U+2302 for 127) map to those codes too.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);

// The printable picture of a code (U+263A for 1, U+00C7 for 128, ...); U+0000 for 0.
char32_t unicodeFromCp437(std::uint8_t code);

}  // namespace zorv
