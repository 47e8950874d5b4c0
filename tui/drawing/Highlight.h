#pragma once
// The attribute of a highlight: the current menu item, the current button,
// the field being edited, a scroll bar's thumb.
//
// On a colour screen it is the colour the caller gives. On a monochrome
// screen (mode 7) colours are lost, so the highlight must differ from what
// surrounds it in reverse video: it is reverse video, or normal video
// where the surroundings are reverse already.

#include "tui/drawing/Colours.h"
#include "platform/terminal/Palette.h"
#include "platform/TextScreen.h"

namespace vocatrek {

inline constexpr int kMonochromeHighlight = kBlackOnLightGrey;
inline constexpr int kMonochromeHighlightOnReverse = kLightGreyOnBlack;

constexpr int HighlightAttr(const TextScreen& screen, int colourAttr, int around) {
    if (screen.mode != TextScreen::kMonochromeMode) return colourAttr;
    return MonochromeLookOf(around).reverse ? kMonochromeHighlightOnReverse : kMonochromeHighlight;
}

}  // namespace vocatrek
