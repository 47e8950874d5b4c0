#pragma once
// Text as the PDF runs draw it. Every text the caller hands in (a shop's
// fields, return address lines, a letter's filled lines) passes through
// here first, so that what pango is given is always valid UTF-8 with no
// control character in it: a stray byte shows as U+FFFD, never as a cut
// line or a warning on the terminal, and a tab or line break inside a
// field can never add a line to a label.

#include <string>
#include <string_view>

namespace vocatrek {

// What becomes of a tab: a letter's template may indent with tabs
// (pango sets them at its tab stops); in a field a tab is a space.
enum class Tabs { Spaces, Kept };

// text with each invalid UTF-8 sequence made U+FFFD and each control
// character (C0, DEL, C1) made a space, tabs as asked.
std::string DrawableText(std::string_view text, Tabs tabs = Tabs::Spaces);

}  // namespace vocatrek
