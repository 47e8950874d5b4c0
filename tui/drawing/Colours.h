#pragma once
// Attribute bytes by their look: each colour the toolkit, the program and
// the splash draw in, as the VGA text mode shows it (high nibble the
// background, low nibble the foreground, 8 in the low nibble bright, bit
// 7 blink). Every attribute byte of a screen stands here once; a screen
// names what it uses a colour for in its own words (the program's in
// app/widgets/ScreenColours.h), never its number.

namespace vocatrek {

inline constexpr int kBlackOnBlack = 0x00;
inline constexpr int kLightGreyOnBlack = 0x07;  // the text colour of DOS: normal video
inline constexpr int kYellowOnBlack = 0x0E;
inline constexpr int kBlackOnBlue = 0x10;
inline constexpr int kCyanOnBlue = 0x13;
inline constexpr int kLightGreyOnBlue = 0x17;
inline constexpr int kLightRedOnBlue = 0x1C;
inline constexpr int kYellowOnBlue = 0x1E;
inline constexpr int kBrightWhiteOnBlue = 0x1F;
inline constexpr int kLightGreyOnRed = 0x47;
inline constexpr int kYellowOnRed = 0x4E;
inline constexpr int kBrightWhiteOnRed = 0x4F;
inline constexpr int kYellowOnMagenta = 0x5E;
inline constexpr int kBlackOnLightGrey = 0x70;  // reverse video
inline constexpr int kLightRedOnLightGrey = 0x7C;

// Added to a colour: it blinks.
inline constexpr int kBlink = 0x80;

}  // namespace vocatrek
