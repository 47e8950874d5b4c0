#pragma once
// A read-only text list paged inside an open panel, with a vertical scroll
// bar on the panel's right frame column.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vocatrek {

struct Toolkit;

// A text list by what it shows: the lines (2..256 of them), the colour of
// the scroll bar, and the line whose page is shown first.
struct TextListSpec {
    std::span<const std::string> lines = {};
    int barAttr = 0;
    std::int16_t line = 0;  // clamped to the list
};

// Shows the page holding the start line and pages with Home, End, PgUp,
// PgDn and the scroll bar until Esc, or a release on the top-left frame
// corner after a press. Returns the current line then; the panel keeps its
// last page and the caller closes it.
// Pages start at multiples of the inner height; line i of a page is on
// inner row i - top line. A wheel notch (anywhere) scrolls the text three
// lines and the current line with it; the keys and the bar then page on
// from where the wheel left it. On a monochrome screen the thumb is drawn
// in reverse video. The screen's focus stands on the current line's first
// cell.
//
// Refused (none returned, nothing drawn or read): panel not open, inner
// height under 3 (the bar needs two arrows and a track), fewer than 2
// lines or more than 256.
std::optional<std::int16_t> ScrollText(Toolkit& tk, int panel, const TextListSpec& list);

}  // namespace vocatrek
