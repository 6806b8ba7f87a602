#pragma once
// UTF-8, the text the hosts receive and write: key scripts, typed text, messages, snapshots.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorv {

// The character that starts at text[i], moving i past it. A sequence that is not well-formed
// (cut off, overlong, a surrogate, above U+10FFFF) gives none and moves i one byte on.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& i);

void appendUtf8(std::string& out, char32_t c);

}  // namespace zorv
