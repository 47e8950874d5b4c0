// Screen updates on arbitrary screens: every character and attribute byte,
// the cursor and the focus anywhere (off the screen too), both display
// modes, every colour depth, every character set with and without a
// line-drawing set, the screen anywhere in a larger terminal. The output
// is played on a model terminal. Properties:
//  - the output is valid UTF-8 (in a narrow set: bytes of that set) and
//    holds no control character (C0, DEL, C1) but the escape sequences of
//    the machine itself: cursor position, rendition, erase display,
//    cursor shown/hidden, cursor shape, the line-drawing set's; every
//    cursor position is inside the terminal and nothing is written past
//    its last column;
//  - after each update the model terminal shows every cell as the glyph
//    of its code page 437 byte (in a narrow set: its table's byte, or the
//    line-drawing character), the line-drawing set left, and the cursor
//    shown where it is, else on the focus (shown only when asked), or
//    hidden;
//  - on a known terminal exactly the changed cells are written.
//
// Input: [depth and set][origin row][origin col], then the screen's first
// bytes, then commands (see Apply).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "text/Cp437.h"
#include "text/NarrowGlyphs.h"
#include "platform/terminal/ScreenDiff.h"

namespace {

using namespace vocatrek;

constexpr int kMargin = 6;
constexpr int kTermRows = TextScreen::kRows + kMargin;
constexpr int kTermCols = TextScreen::kCols + kMargin;
constexpr char32_t kUnknown = 0xFFFFFFFF;

ColourDepth DepthOf(std::uint8_t b) {
    static constexpr ColourDepth kDepths[] = {ColourDepth::Ansi16, ColourDepth::Cube256,
                                              ColourDepth::TrueColour, ColourDepth::Monochrome};
    return kDepths[b % 4];
}

// UTF-8; Latin-1 with xterm's line drawing (G0 designated) or the
// console's (SO and SI after G1 is designated); Latin-9 without; ASCII
// with xterm's.
CellCharset CharsetOf(std::uint8_t b) {
    const LineDrawing xterm =
        ParseLineDrawing("``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B", "");
    const LineDrawing console = ParseLineDrawing(
        "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x0e", "\x0f", "\x1b)0");
    switch (b % 5) {
        case 1: return {TerminalCharset::Latin1, xterm};
        case 2: return {TerminalCharset::Latin1, console};
        case 3: return {TerminalCharset::Latin9, {}};
        case 4: return {TerminalCharset::Ascii, xterm};
        default: return {};
    }
}

// A cell drawn from the line-drawing set, told apart from a byte of the
// set itself.
constexpr char32_t kDrawn = 0x110000;

// What a terminal of the set shows for a screen byte.
char32_t ExpectedCell(std::uint8_t byte, const CellCharset& charset) {
    if (charset.set == TerminalCharset::Utf8) return Cp437ToUnicode(byte);
    const NarrowGlyph& glyph = NarrowGlyphsOf(charset.set)[byte];
    if (const char drawn = charset.lines.Glyph(glyph.lineDrawing)) return kDrawn | static_cast<unsigned char>(drawn);
    return glyph.byte;
}

// A terminal with autowrap off that understands only what the machine
// may send; anything else fails the run.
struct ModelTerminal {
    std::vector<char32_t> cells = std::vector<char32_t>(kTermRows * kTermCols, kUnknown);
    int row = 0, col = 0;  // 0-based
    bool cursorShown = true;
    int printed = 0;
    TerminalCharset set = TerminalCharset::Utf8;
    bool g1LineDrawing = false;
    bool lineDrawing = false;

    void Play(std::string_view out) {
        std::size_t i = 0;
        while (i < out.size()) {
            const auto b = static_cast<unsigned char>(out[i]);
            if (b == 0x1B) {
                i = Sequence(out, i + 1);
            } else if (set != TerminalCharset::Utf8 && (b == 0x0E || b == 0x0F)) {
                FUZZ_CHECK(g1LineDrawing);
                lineDrawing = b == 0x0E;
                ++i;
            } else if (set != TerminalCharset::Utf8) {
                i = NarrowCharacter(b, i);
            } else {
                i = Character(out, i);
            }
        }
    }

    std::size_t NarrowCharacter(unsigned char b, std::size_t i) {
        FUZZ_CHECK(IsPrintableIn(b, set));
        FUZZ_CHECK(col < kTermCols);
        cells[static_cast<std::size_t>(row * kTermCols + col)] = lineDrawing && b != ' ' ? kDrawn | b : b;
        ++col;
        ++printed;
        return i + 1;
    }

    std::size_t Sequence(std::string_view out, std::size_t i) {
        if (set != TerminalCharset::Utf8 && i + 1 < out.size() && (out[i] == '(' || out[i] == ')')) {
            FUZZ_CHECK(out[i + 1] == '0' || out[i + 1] == 'B');
            if (out[i] == ')') g1LineDrawing = out[i + 1] == '0';
            else lineDrawing = out[i + 1] == '0';
            return i + 2;
        }
        FUZZ_CHECK(i < out.size() && out[i] == '[');
        ++i;
        const std::size_t start = i;
        while (i < out.size() && ((out[i] >= '0' && out[i] <= '9') || out[i] == ';' || out[i] == '?')) ++i;
        const std::string_view params = out.substr(start, i - start);
        FUZZ_CHECK(i < out.size());
        if (out[i] == ' ') {  // DECSCUSR
            ++i;
            FUZZ_CHECK(i < out.size() && out[i] == 'q');
            FUZZ_CHECK(params == "1" || params == "3");
            return i + 1;
        }
        const char final = out[i];
        switch (final) {
            case 'H': {
                const auto semi = params.find(';');
                FUZZ_CHECK(semi != std::string_view::npos && semi > 0 && semi + 1 < params.size());
                const int r = Number(params.substr(0, semi)), c = Number(params.substr(semi + 1));
                FUZZ_CHECK(r >= 1 && r <= kTermRows && c >= 1 && c <= kTermCols);
                row = r - 1;
                col = c - 1;
                break;
            }
            case 'J':
                FUZZ_CHECK(params == "2");
                std::fill(cells.begin(), cells.end(), U' ');
                break;
            case 'm':
                FUZZ_CHECK(params.find('?') == std::string_view::npos);
                break;
            case 'l':
            case 'h':
                FUZZ_CHECK(params == "?25");
                cursorShown = final == 'h';
                break;
            default:
                FUZZ_CHECK(false && "an escape sequence the machine does not send");
        }
        return i + 1;
    }

    static int Number(std::string_view digits) {
        int n = 0;
        for (char c : digits) {
            FUZZ_CHECK(c >= '0' && c <= '9');
            n = n * 10 + (c - '0');
            FUZZ_CHECK(n < 100000);
        }
        return n;
    }

    std::size_t Character(std::string_view out, std::size_t i) {
        const auto lead = static_cast<unsigned char>(out[i]);
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80) length = 1, code = lead;
        else if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07;
        FUZZ_CHECK(length > 0);
        FUZZ_CHECK(i + static_cast<std::size_t>(length) <= out.size());
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(out[i + static_cast<std::size_t>(k)]);
            FUZZ_CHECK((c & 0xC0) == 0x80);
            code = code << 6 | (c & 0x3F);
        }
        static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        FUZZ_CHECK(code >= kShortest[length] && code <= 0x10FFFF);
        FUZZ_CHECK(!(code >= 0xD800 && code <= 0xDFFF));
        FUZZ_CHECK(code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0));
        FUZZ_CHECK(col < kTermCols);  // autowrap off: nothing may land past the edge
        cells[static_cast<std::size_t>(row * kTermCols + col)] = code;
        ++col;
        ++printed;
        return i + static_cast<std::size_t>(length);
    }
};

bool CursorShows(const TextCursor& c) {
    return c.visible && !(c.start & 0x20) && c.row >= 0 && c.row < TextScreen::kRows && c.col >= 0 &&
           c.col < TextScreen::kCols;
}

struct Run {
    ScreenDiff diff;
    ModelTerminal term;
    TextScreen screen;
    TextScreen shown;
    ScreenOrigin origin;
    ColourDepth depth;
    CellCharset charset;
    bool focusShown;
    bool known = false;  // the terminal shows `shown` as ScreenDiff knows it

    Run(ColourDepth d, CellCharset c, bool f) : diff(d), depth(d), charset(std::move(c)), focusShown(f) {
        diff.SetCharset(charset);
        diff.ShowFocus(focusShown);
        term.set = charset.set;
        term.Play(charset.lines.enable);
    }

    void Render() {
        std::string out;
        diff.Render(screen, out);
        const int before = term.printed;
        term.Play(out);
        if (known && screen.mode == shown.mode) {
            int changed = 0;
            for (int i = 0; i < TextScreen::kCells; ++i)
                changed += screen.bytes[2 * i] != shown.bytes[2 * i] || screen.bytes[2 * i + 1] != shown.bytes[2 * i + 1];
            FUZZ_CHECK(term.printed - before == changed);
        }
        for (int r = 0; r < TextScreen::kRows; ++r)
            for (int c = 0; c < TextScreen::kCols; ++c)
                FUZZ_CHECK(term.cells[static_cast<std::size_t>((origin.row + r) * kTermCols + origin.col + c)] ==
                           ExpectedCell(screen.Char(r, c), charset));
        FUZZ_CHECK(!term.lineDrawing);
        const ScreenFocus& f = screen.focus;
        const bool onFocus = f.row >= 0 && f.row < TextScreen::kRows && f.col >= 0 && f.col < TextScreen::kCols;
        if (CursorShows(screen.cursor)) {
            FUZZ_CHECK(term.cursorShown);
            FUZZ_CHECK(term.row == origin.row + screen.cursor.row && term.col == origin.col + screen.cursor.col);
        } else if (onFocus) {
            FUZZ_CHECK(term.cursorShown == focusShown);
            FUZZ_CHECK(term.row == origin.row + f.row && term.col == origin.col + f.col);
        } else {
            FUZZ_CHECK(!term.cursorShown);
        }
        shown = screen;
        known = true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // data[0]: the depth in its two low bits, then the set, then whether
    // the focus is shown.
    Run run(DepthOf(data[0]), CharsetOf(data[0] / 4), data[0] / 20 % 2 == 1);
    run.origin = {data[1] % (kMargin + 1), data[2] % (kMargin + 1)};
    run.diff.SetOrigin(run.origin);
    run.diff.Invalidate();
    std::size_t at = 3;

    // The first screen: the input's bytes, then every byte value in turn.
    for (std::size_t i = 0; i < run.screen.bytes.size(); ++i)
        run.screen.bytes[i] = at + i < size && i < 512 ? data[at + i] : static_cast<std::uint8_t>(i * 131 + i / 256);
    at += std::min<std::size_t>(512, size - at);
    run.Render();

    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        const std::uint8_t command = next();
        switch (command % 13) {
            case 0: case 1: case 2: case 3: {  // one byte anywhere
                const std::size_t offset = (next() << 8 | next()) % run.screen.bytes.size();
                run.screen.bytes[offset] = next();
                break;
            }
            case 4: {  // a run of cells, one character and attribute
                const std::size_t cell = (next() << 8 | next()) % TextScreen::kCells;
                const std::size_t count = next();
                const std::uint8_t ch = next(), attr = next();
                for (std::size_t k = cell; k < cell + count && k < TextScreen::kCells; ++k) {
                    run.screen.bytes[2 * k] = ch;
                    run.screen.bytes[2 * k + 1] = attr;
                }
                break;
            }
            case 5: {
                TextCursor& c = run.screen.cursor;
                c.row = static_cast<std::int8_t>(next()) % 30;
                c.col = static_cast<std::int8_t>(next()) % 90;
                const std::uint8_t look = next();
                c.visible = look & 1;
                c.start = look >> 1;
                c.end = 7;
                break;
            }
            case 6:
                run.screen.mode = run.screen.mode == TextScreen::kColourMode ? TextScreen::kMonochromeMode
                                                                             : TextScreen::kColourMode;
                break;
            case 7:
                run.diff.Invalidate();
                run.known = false;
                break;
            case 8: {
                const ScreenOrigin o{next() % (kMargin + 1), next() % (kMargin + 1)};
                if (o != run.origin) run.known = false;
                run.origin = o;
                run.diff.SetOrigin(o);
                break;
            }
            case 9: {
                const ColourDepth d = DepthOf(next());
                if (d != run.depth) run.known = false;
                run.depth = d;
                run.diff.SetDepth(d);
                break;
            }
            case 10:  // the focus anywhere, off the screen too
                run.screen.focus = {static_cast<std::int8_t>(next()) % 30, static_cast<std::int8_t>(next()) % 90};
                break;
            default:
                run.Render();
                break;
        }
    }
    run.Render();
    run.Render();  // nothing changed: nothing written
    return 0;
}
