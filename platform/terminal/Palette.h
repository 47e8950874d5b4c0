#pragma once
// Attribute bytes as terminal graphic renditions (SGR).
//
// An attribute is foreground (bits 0-3), background (bits 4-6) and blink
// (bit 7). On a colour display the sixteen colours are the VGA palette,
// sent as exactly as the terminal allows; on a monochrome display
// (mode 7) they become the monochrome adapter's looks and no colour is
// sent at all.

#include <array>
#include <cstdint>
#include <string>

namespace vocatrek {

enum class ColourDepth {
    Ansi16,     // the terminal's own 16 colours (themes may change them)
    Cube256,    // nearest entries of the xterm 256-colour cube and grey ramp
    TrueColour, // 24-bit
    Monochrome, // bold, underline, reverse, blink only
};

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The VGA text palette in attribute order (1 is blue, 4 is red, 6 brown).
inline constexpr std::array<Rgb, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// ANSI colour number of a VGA colour 0..7: the VGA order has blue in bit 0
// and red in bit 2, ANSI the other way round.
constexpr int AnsiIndex(int vga) { return ((vga & 1) << 2) | (vga & 2) | ((vga & 4) >> 2); }

// Entry 16..255 of the xterm 256-colour table nearest to the colour. The
// first sixteen entries are skipped because terminal themes redefine them.
int NearestCube256(Rgb colour);

// How an attribute looks on the monochrome display: intensity is bold,
// foreground 1 the underline, a light grey background reverse video.
struct MonochromeLook {
    bool bold = false, underline = false, reverse = false, blink = false;
    bool operator==(const MonochromeLook&) const = default;
};
constexpr MonochromeLook MonochromeLookOf(int attr) {
    return {(attr & 0x08) != 0, (attr & 0x07) == 1, ((attr >> 4) & 7) == 7, (attr & 0x80) != 0};
}

// Appends the SGR sequence that changes the terminal's rendition from
// attribute `from` (-1: unknown, so everything is set from a reset) to
// `to`. Appends nothing when both look the same at this depth.
void AppendAttributeChange(std::string& out, int from, int to, ColourDepth depth);

}  // namespace vocatrek
