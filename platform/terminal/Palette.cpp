#include "platform/terminal/Palette.h"

#include <climits>

namespace vocatrek {

namespace {

constexpr int kCubeLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

Rgb Entry256(int index) {
    if (index >= 232) {
        auto v = static_cast<std::uint8_t>(8 + 10 * (index - 232));
        return {v, v, v};
    }
    const int i = index - 16;
    return {static_cast<std::uint8_t>(kCubeLevels[i / 36]),
            static_cast<std::uint8_t>(kCubeLevels[(i / 6) % 6]),
            static_cast<std::uint8_t>(kCubeLevels[i % 6])};
}

void AppendNumber(std::string& out, int n) {
    if (n >= 100) out.push_back(static_cast<char>('0' + n / 100));
    if (n >= 10) out.push_back(static_cast<char>('0' + n / 10 % 10));
    out.push_back(static_cast<char>('0' + n % 10));
}

// One SGR parameter group (no separators), e.g. "38;2;170;85;0".
void AppendColour(std::string& out, int colour, bool background, ColourDepth depth) {
    switch (depth) {
        case ColourDepth::TrueColour: {
            const Rgb c = kVgaPalette[colour];
            out += background ? "48;2;" : "38;2;";
            AppendNumber(out, c.r);
            out.push_back(';');
            AppendNumber(out, c.g);
            out.push_back(';');
            AppendNumber(out, c.b);
            return;
        }
        case ColourDepth::Cube256: {
            static const auto kNearest = [] {
                std::array<int, 16> t{};
                for (int i = 0; i < 16; ++i) t[i] = NearestCube256(kVgaPalette[i]);
                return t;
            }();
            out += background ? "48;5;" : "38;5;";
            AppendNumber(out, kNearest[colour]);
            return;
        }
        default: {
            // Bright foregrounds are 90-97; the background has only 0-7.
            const int base = background ? 40 : colour >= 8 ? 90 : 30;
            AppendNumber(out, base + AnsiIndex(colour & 7));
            return;
        }
    }
}

struct Look {
    int foreground, background;
    bool blink;
    bool bold, underline, reverse;  // monochrome only
};

Look LookOf(int attr, ColourDepth depth) {
    Look l{attr & 0x0F, (attr >> 4) & 7, (attr & 0x80) != 0, false, false, false};
    if (depth == ColourDepth::Monochrome) {
        const MonochromeLook mono = MonochromeLookOf(attr);
        l.bold = mono.bold;
        l.underline = mono.underline;
        l.reverse = mono.reverse;
        l.foreground = l.background = 0;
    }
    return l;
}

void Separate(std::string& out, bool& first) {
    if (!first) out.push_back(';');
    first = false;
}

}  // namespace

int NearestCube256(Rgb colour) {
    int best = 16;
    int bestDistance = INT_MAX;
    for (int i = 16; i < 256; ++i) {
        const Rgb e = Entry256(i);
        const int dr = e.r - colour.r, dg = e.g - colour.g, db = e.b - colour.b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void AppendAttributeChange(std::string& out, int from, int to, ColourDepth depth) {
    const Look t = LookOf(to, depth);
    const bool reset = from < 0;
    const Look f = reset ? Look{} : LookOf(from, depth);
    std::string params;
    bool first = true;
    if (reset) Separate(params, first), params.push_back('0');
    if (depth == ColourDepth::Monochrome) {
        if (reset ? t.bold : t.bold != f.bold) Separate(params, first), params += t.bold ? "1" : "22";
        if (reset ? t.underline : t.underline != f.underline)
            Separate(params, first), params += t.underline ? "4" : "24";
        if (reset ? t.reverse : t.reverse != f.reverse)
            Separate(params, first), params += t.reverse ? "7" : "27";
    } else {
        if (reset || t.foreground != f.foreground)
            Separate(params, first), AppendColour(params, t.foreground, false, depth);
        if (reset || t.background != f.background)
            Separate(params, first), AppendColour(params, t.background, true, depth);
    }
    if (reset ? t.blink : t.blink != f.blink) Separate(params, first), params += t.blink ? "5" : "25";
    if (params.empty()) return;
    out += "\x1b[";
    out += params;
    out.push_back('m');
}

}  // namespace vocatrek
