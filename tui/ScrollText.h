#pragma once
// A read-only text list paged inside an open panel, with a vertical scroll
// bar on the panel's right frame column.

#include <cstdint>
#include <span>
#include <string>

namespace vocatrek {

struct Toolkit;

// Shows the page holding line (clamped to the list) and pages with Home,
// End, PgUp, PgDn and the scroll bar until Esc, or a release on the
// top-left frame corner after a press. Then result := 0 and line := the
// current line; the panel keeps its last page and the caller closes it.
// Pages start at multiples of the inner height; line i of a page is on
// inner row i - top line. A wheel notch (anywhere) scrolls the text three
// lines and the current line with it; the keys and the bar then page on
// from where the wheel left it. On a monochrome screen the thumb is drawn
// in reverse video.
//
// Refused (number := -1, nothing drawn, nothing else written): panel not
// open, inner height under 3 (the bar needs two arrows and a track), count
// outside 2..256 or longer than lines.
void ScrollText(Toolkit& tk, std::int16_t& number, std::int16_t& line, int barAttr, int count,
                std::span<const std::string> lines, std::int16_t& result);

}  // namespace vocatrek
