#pragma once
// A read-only text list paged inside an open panel, with a vertical scroll
// bar on the right frame column.

#include <cstdint>
#include <span>
#include <string>

namespace vocatrek {

struct Toolkit;

// Runs until Esc or a release on the top-left frame corner after a press.
// result := 0, line := the current line. Refused (number := -1): panel not
// open, inner height under 3, count outside 2..256 or larger than the list.
void ScrollText(Toolkit& tk, std::int16_t& number, std::int16_t& line, int barAttr, int count,
                std::span<const std::string> lines, std::int16_t& result);

}  // namespace vocatrek
