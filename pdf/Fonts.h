#pragma once
// The one typeface of every PDF run. DejaVu Sans draws every character
// of code page 437 (box drawing, accented letters, Greek, the
// mathematical signs), so a shop's name prints as the screen shows it.
// It is named to pango outright, so the output never depends on which
// font fontconfig would choose for "sans-serif" on this machine, and
// cairo embeds the subset of it that a PDF uses.

#include <string_view>

namespace vocatrek {

inline constexpr std::string_view kFontFamily = "DejaVu Sans";

// What the person is told when the typeface is missing.
inline constexpr std::string_view kMissingFontMessage =
    "the font DejaVu Sans is not installed (Debian's package fonts-dejavu-core)";

// Whether fontconfig has family itself rather than a stand-in for it.
bool FontFamilyInstalled(std::string_view family);

}  // namespace vocatrek
