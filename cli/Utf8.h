#pragma once
// UTF-8 as the command line reads it: strictly. A sequence is valid only
// in its shortest form, never a surrogate and never past U+10FFFF, so
// "C0 AF" (an overlong "/") and "ED A0 80" are bytes that are not UTF-8.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vocatrek::cli {

// The character at text[at], at moved past it; none, at moved one byte
// on, when the bytes there are not UTF-8.
std::optional<char32_t> DecodeUtf8Strict(std::string_view text, std::size_t& at);

// Whether the whole text is UTF-8 by the rule above.
bool IsUtf8(std::string_view text);

}  // namespace vocatrek::cli
