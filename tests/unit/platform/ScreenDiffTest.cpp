#include "platform/terminal/ScreenDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Cp437.h"
#include "text/NarrowGlyphs.h"

namespace vocatrek {
namespace {

// The glyph the VT100 line-drawing set shows for a character, as far as
// the screen uses it; U+0000 for any other.
char32_t Vt100Glyph(unsigned char c) {
    switch (c) {
        case 'q': return U'─';
        case 'x': return U'│';
        case 'l': return U'┌';
        case 'k': return U'┐';
        case 'm': return U'└';
        case 'j': return U'┘';
        case 't': return U'├';
        case 'u': return U'┤';
        case 'v': return U'┴';
        case 'w': return U'┬';
        case 'n': return U'┼';
        case 'a': return U'▒';
        case '0': return U'█';
        case ' ': return U' ';
        default: return 0;
    }
}

// A terminal that understands exactly the sequences a screen update may
// use, with autowrap off. Any other control byte or sequence is a test
// failure, so the update is judged by its effect and by its safety.
// In a narrow character set every other byte is one cell of that set,
// and the VT100 line-drawing set is entered and left with ESC ( 0 and
// ESC ( B, or after ESC ) 0 with SO and SI.
struct ModelTerminal {
    struct Pen {
        std::string fg = "default", bg = "default";
        bool bold = false, underline = false, blink = false, reverse = false;
        bool operator==(const Pen&) const = default;
    };
    struct Cell {
        char32_t glyph = U' ';
        Pen pen;
    };
    int rows, cols;
    std::vector<Cell> cells;
    Pen pen;
    int row = 0, col = 0;
    bool cursorVisible = true;
    int cursorShape = 0;
    int cellsWritten = 0;
    int cursorMoves = 0;
    int renditionChanges = 0;
    TerminalCharset charset = TerminalCharset::Utf8;
    bool g1LineDrawing = false;  // ESC ) 0 seen
    bool lineDrawing = false;    // what is written is drawn from the line-drawing set
    int lineDrawingEntered = 0;

    ModelTerminal(int r = 25, int c = 80) : rows(r), cols(c), cells(r * c) {}
    explicit ModelTerminal(TerminalCharset set) : ModelTerminal() { charset = set; }
    Cell& At(int r, int c) { return cells[r * cols + c]; }

    static std::vector<int> Numbers(const std::string& p) {
        std::vector<int> n{0};
        for (char ch : p) {
            if (ch == ';') n.push_back(0);
            else n.back() = n.back() * 10 + (ch - '0');
        }
        return n;
    }

    void Sgr(const std::string& params) {
        ++renditionChanges;
        const std::vector<int> n = Numbers(params);
        for (std::size_t i = 0; i < n.size(); ++i) {
            const int v = n[i];
            auto extended = [&](std::string& target) {
                if (n.at(i + 1) == 2) {
                    target = "rgb:" + std::to_string(n.at(i + 2)) + "," + std::to_string(n.at(i + 3)) +
                             "," + std::to_string(n.at(i + 4));
                    i += 4;
                } else {
                    target = "idx:" + std::to_string(n.at(i + 2));
                    i += 2;
                }
            };
            if (v == 0) pen = Pen{};
            else if (v == 1) pen.bold = true;
            else if (v == 22) pen.bold = false;
            else if (v == 4) pen.underline = true;
            else if (v == 24) pen.underline = false;
            else if (v == 5) pen.blink = true;
            else if (v == 25) pen.blink = false;
            else if (v == 7) pen.reverse = true;
            else if (v == 27) pen.reverse = false;
            else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) pen.fg = "ansi:" + std::to_string(v);
            else if (v >= 40 && v <= 47) pen.bg = "ansi:" + std::to_string(v);
            else if (v == 38) extended(pen.fg);
            else if (v == 48) extended(pen.bg);
            else ADD_FAILURE() << "unexpected SGR " << v;
        }
    }

    void Feed(const std::string& bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (charset != TerminalCharset::Utf8 && (b == 0x0E || b == 0x0F)) {
                ASSERT_TRUE(g1LineDrawing) << "shift out without the set designated";
                if (b == 0x0E && !lineDrawing) ++lineDrawingEntered;
                lineDrawing = b == 0x0E;
                ++i;
                continue;
            }
            if (b == 0x1B && charset != TerminalCharset::Utf8 && i + 2 < bytes.size() &&
                (bytes[i + 1] == '(' || bytes[i + 1] == ')')) {
                const char set = bytes[i + 2];
                ASSERT_TRUE(set == '0' || set == 'B') << "designation " << set;
                if (bytes[i + 1] == ')') {
                    g1LineDrawing = set == '0';
                } else {
                    if (set == '0' && !lineDrawing) ++lineDrawingEntered;
                    lineDrawing = set == '0';
                }
                i += 3;
                continue;
            }
            if (b == 0x1B) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences are sent";
                std::size_t j = i + 2;
                std::string params;
                while (j < bytes.size() && (bytes[j] == '?' || bytes[j] == ';' || bytes[j] == ' ' ||
                                            (bytes[j] >= '0' && bytes[j] <= '9')))
                    params.push_back(bytes[j++]);
                ASSERT_LT(j, bytes.size());
                const char final = bytes[j];
                i = j + 1;
                if (final == 'H') {
                    const auto n = Numbers(params);
                    ASSERT_EQ(n.size(), 2u);
                    row = n[0] - 1;
                    col = n[1] - 1;
                    ++cursorMoves;
                } else if (final == 'm') {
                    Sgr(params);
                } else if (final == 'J' && params == "2") {
                    for (Cell& c : cells) c = Cell{U' ', pen};
                } else if (final == 'h' && params == "?25") {
                    cursorVisible = true;
                } else if (final == 'l' && params == "?25") {
                    cursorVisible = false;
                } else if (final == 'q' && params.size() == 2 && params[1] == ' ') {
                    cursorShape = params[0] - '0';
                } else {
                    ADD_FAILURE() << "unexpected sequence CSI " << params << final;
                }
                continue;
            }
            ASSERT_GE(b, 0x20) << "control byte " << int(b) << " reached the terminal";
            ASSERT_NE(b, 0x7F) << "DEL reached the terminal";
            char32_t glyph = 0;
            if (charset == TerminalCharset::Utf8) {
                const std::optional<char32_t> decoded = DecodeUtf8Strict(bytes, i);
                ASSERT_TRUE(decoded) << "bytes that are not UTF-8 reached the terminal";
                glyph = *decoded;
            } else {
                ASSERT_TRUE(IsPrintableIn(b, charset)) << "byte " << int(b) << " is not of the set";
                // The bytes where Latin-9 differs from Latin-1 hold no glyph of the code page.
                if (charset == TerminalCharset::Latin9) {
                    for (int differs : {0xA4, 0xA6, 0xA8, 0xB4, 0xB8, 0xBC, 0xBD, 0xBE}) ASSERT_NE(b, differs);
                }
                glyph = lineDrawing ? Vt100Glyph(b) : char32_t(b);
                ASSERT_NE(glyph, 0u) << "character " << bytes[i] << " drawn from the line-drawing set";
                ++i;
            }
            ASSERT_NE(glyph, U'\uFFFD');
            ASSERT_TRUE(row >= 0 && row < rows && col >= 0 && col < cols)
                << "write outside the terminal at " << row << "," << col;
            At(row, col) = Cell{glyph, pen};
            ++cellsWritten;
            if (col < cols - 1) ++col;  // autowrap off: the last column is overwritten
        }
    }

    void ResetCounts() { cellsWritten = cursorMoves = renditionChanges = 0; }
};

TextScreen BlankScreen(std::uint8_t attr = 0x07) {
    TextScreen s;
    for (int i = 0; i < TextScreen::kCells; ++i) {
        s.bytes[2 * i] = ' ';
        s.bytes[2 * i + 1] = attr;
    }
    return s;
}

void Put(TextScreen& s, int row, int col, std::string_view cp437, std::uint8_t attr) {
    for (char c : cp437) {
        s.Char(row, col) = static_cast<std::uint8_t>(c);
        s.Attr(row, col++) = attr;
    }
}

std::string Update(ScreenDiff& diff, const TextScreen& screen, ModelTerminal& term) {
    std::string out;
    diff.Render(screen, out);
    term.Feed(out);
    return out;
}

TEST(ScreenDiff, FirstFrameShowsEveryCellAsItsGlyph) {
    TextScreen screen = BlankScreen();
    for (int i = 0; i < TextScreen::kCells; ++i) {
        screen.bytes[2 * i] = static_cast<std::uint8_t>(i % 256);  // every byte, controls included
        screen.bytes[2 * i + 1] = static_cast<std::uint8_t>(i % 128);
    }
    ScreenDiff diff(ColourDepth::TrueColour);
    ModelTerminal term;
    Update(diff, screen, term);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            ASSERT_EQ(term.At(r, c).glyph, Cp437ToUnicode(screen.Char(r, c))) << r << "," << c;
    EXPECT_EQ(term.At(0, 0x1B).glyph, U'←');
    EXPECT_EQ(term.At(0, 0x7F).glyph, U'⌂');
}

TEST(ScreenDiff, OnlyChangedCellsAreSent) {
    TextScreen screen = BlankScreen(0x70);
    ScreenDiff diff(ColourDepth::TrueColour);
    ModelTerminal term;
    Update(diff, screen, term);

    term.ResetCounts();
    EXPECT_EQ(Update(diff, screen, term), "") << "an unchanged screen sends nothing";

    // Two runs on one row and one on another: three moves, only those cells.
    Put(screen, 3, 10, "abc", 0x70);
    Put(screen, 3, 20, "de", 0x70);
    Put(screen, 7, 79, "z", 0x1F);
    term.ResetCounts();
    Update(diff, screen, term);
    EXPECT_EQ(term.cellsWritten, 6);
    EXPECT_EQ(term.cursorMoves, 3);
    EXPECT_EQ(term.At(3, 10).glyph, U'a');
    EXPECT_EQ(term.At(3, 21).glyph, U'e');
    EXPECT_EQ(term.At(7, 79).glyph, U'z');
    EXPECT_EQ(term.At(7, 79).pen.bg, "rgb:0,0,170");

    // An attribute change alone is a change.
    screen.Attr(0, 0) = 0x4F;
    term.ResetCounts();
    Update(diff, screen, term);
    EXPECT_EQ(term.cellsWritten, 1);
    EXPECT_EQ(term.At(0, 0).pen.fg, "rgb:255,255,255");
}

TEST(ScreenDiff, FortyCellsOnOneRowStayUnderTwoHundredBytes) {
    TextScreen screen = BlankScreen(0x70);
    ScreenDiff diff(ColourDepth::TrueColour);
    ModelTerminal term;
    Update(diff, screen, term);
    for (int c = 20; c < 60; ++c) {
        screen.Char(12, c) = 0xC4;  // ─, three bytes of UTF-8
        screen.Attr(12, c) = 0x1E;
    }
    term.ResetCounts();
    const std::string out = Update(diff, screen, term);
    EXPECT_EQ(term.cellsWritten, 40);
    EXPECT_EQ(term.renditionChanges, 1) << "one rendition for a run of one attribute";
    EXPECT_LT(out.size(), 200u);
}

TEST(ScreenDiff, RenditionFollowsTheNeighbouringAttributes) {
    TextScreen screen = BlankScreen(0x07);
    ScreenDiff diff(ColourDepth::Ansi16);
    ModelTerminal term;
    Update(diff, screen, term);
    Put(screen, 0, 0, "aaaa", 0x1F);
    Put(screen, 0, 4, "bb", 0x9F);  // the same colours, blinking
    term.ResetCounts();
    const std::string out = Update(diff, screen, term);
    EXPECT_EQ(term.renditionChanges, 2);
    EXPECT_NE(out.find("\x1b[5m"), std::string::npos) << "only blink changes: " << out;
    EXPECT_TRUE(term.At(0, 4).pen.blink);
    EXPECT_FALSE(term.At(0, 3).pen.blink);
}

struct ColourCase {
    std::uint8_t attr;
    ColourDepth depth;
    ModelTerminal::Pen pen;
};

TEST(ScreenDiff, ColoursAtEachDepth) {
    using Pen = ModelTerminal::Pen;
    const std::vector<ColourCase> cases = {
        {0x70, ColourDepth::TrueColour, Pen{"rgb:0,0,0", "rgb:170,170,170"}},
        {0x06, ColourDepth::TrueColour, Pen{"rgb:170,85,0", "rgb:0,0,0"}},
        {0x1E, ColourDepth::TrueColour, Pen{"rgb:255,255,85", "rgb:0,0,170"}},
        {0x06, ColourDepth::Cube256, Pen{"idx:130", "idx:16"}},
        {0x70, ColourDepth::Cube256, Pen{"idx:16", "idx:248"}},
        {0x4F, ColourDepth::Cube256, Pen{"idx:231", "idx:124"}},
        // 16 colours: red and blue swap places, bright foregrounds are 90-97.
        {0x1E, ColourDepth::Ansi16, Pen{"ansi:93", "ansi:44"}},
        {0x4C, ColourDepth::Ansi16, Pen{"ansi:91", "ansi:41"}},
        {0x36, ColourDepth::Ansi16, Pen{"ansi:33", "ansi:46"}},
        {0x70, ColourDepth::Ansi16, Pen{"ansi:30", "ansi:47"}},
        {0x87, ColourDepth::Ansi16, Pen{"ansi:37", "ansi:40", false, false, true}},
        // Monochrome: no colours at all.
        {0x07, ColourDepth::Monochrome, Pen{}},
        {0x0F, ColourDepth::Monochrome, Pen{"default", "default", true}},
        {0x01, ColourDepth::Monochrome, Pen{"default", "default", false, true}},
        {0x70, ColourDepth::Monochrome, Pen{"default", "default", false, false, false, true}},
        {0xF0, ColourDepth::Monochrome, Pen{"default", "default", false, false, true, true}},
        {0x09, ColourDepth::Monochrome, Pen{"default", "default", true, true}},
    };
    for (const ColourCase& c : cases) {
        TextScreen screen = BlankScreen(c.attr);
        if (c.depth == ColourDepth::Monochrome) screen.mode = TextScreen::kMonochromeMode;
        ScreenDiff diff(c.depth == ColourDepth::Monochrome ? ColourDepth::TrueColour : c.depth);
        ModelTerminal term;
        Update(diff, screen, term);
        const ModelTerminal::Pen& got = term.At(24, 79).pen;
        EXPECT_EQ(got, c.pen) << "attr " << int(c.attr) << " depth " << int(c.depth) << ": fg "
                              << got.fg << " bg " << got.bg << " bold " << got.bold << " ul "
                              << got.underline << " blink " << got.blink << " rev " << got.reverse;
    }
}

TEST(ScreenDiff, SwitchingToMonochromeRedrawsEverything) {
    TextScreen screen = BlankScreen(0x1F);
    ScreenDiff diff(ColourDepth::TrueColour);
    ModelTerminal term;
    Update(diff, screen, term);
    screen.mode = TextScreen::kMonochromeMode;
    term.ResetCounts();
    Update(diff, screen, term);
    EXPECT_EQ(term.cellsWritten, TextScreen::kCells);
    EXPECT_EQ(term.At(10, 10).pen.fg, "default");
    EXPECT_TRUE(term.At(10, 10).pen.bold);
}

TEST(ScreenDiff, TextCursorPositionVisibilityAndShape) {
    TextScreen screen = BlankScreen();
    ScreenDiff diff;
    ModelTerminal term;
    Update(diff, screen, term);
    EXPECT_FALSE(term.cursorVisible) << "hidden while the program hides it";

    screen.cursor = {5, 12, true, 6, 7};
    Update(diff, screen, term);
    EXPECT_TRUE(term.cursorVisible);
    EXPECT_EQ(term.row, 5);
    EXPECT_EQ(term.col, 12);
    EXPECT_EQ(term.cursorShape, 3) << "underline";

    // Writing cells elsewhere leaves the cursor where the program put it.
    Put(screen, 20, 0, "xyz", 0x07);
    Update(diff, screen, term);
    EXPECT_TRUE(term.cursorVisible);
    EXPECT_EQ(term.row, 5);
    EXPECT_EQ(term.col, 12);

    screen.cursor.start = 1;  // insert mode: a tall block
    screen.cursor.col = 13;
    Update(diff, screen, term);
    EXPECT_EQ(term.cursorShape, 1) << "block";
    EXPECT_EQ(term.col, 13);

    screen.cursor.start = 0x20;  // the BIOS way of switching it off
    Update(diff, screen, term);
    EXPECT_FALSE(term.cursorVisible);

    screen.cursor = {3, 3, false, 6, 7};
    Update(diff, screen, term);
    EXPECT_FALSE(term.cursorVisible);
}

TEST(ScreenDiff, ScreenIsPlacedAtTheOrigin) {
    TextScreen screen = BlankScreen();
    Put(screen, 0, 0, "A", 0x07);
    Put(screen, 24, 79, "Z", 0x07);
    screen.cursor = {2, 3, true, 6, 7};
    ScreenDiff diff;
    diff.SetOrigin({2, 10});
    ModelTerminal term(30, 100);
    Update(diff, screen, term);
    EXPECT_EQ(term.At(2, 10).glyph, U'A');
    EXPECT_EQ(term.At(26, 89).glyph, U'Z');
    EXPECT_EQ(term.At(1, 10).glyph, U' ');
    EXPECT_EQ(term.row, 4);
    EXPECT_EQ(term.col, 13);

    // A new origin repaints all of it there.
    diff.SetOrigin({0, 0});
    ModelTerminal moved;
    Update(diff, screen, moved);
    EXPECT_EQ(moved.At(0, 0).glyph, U'A');
    EXPECT_EQ(moved.cellsWritten, TextScreen::kCells);
}

TEST(ScreenDiff, InvalidateRepaintsAndHidesTheUnknownCursor) {
    TextScreen screen = BlankScreen();
    ScreenDiff diff;
    ModelTerminal term;
    Update(diff, screen, term);
    diff.Invalidate();
    ModelTerminal fresh;  // e.g. after a stop the terminal shows its cursor again
    Update(diff, screen, fresh);
    EXPECT_EQ(fresh.cellsWritten, TextScreen::kCells);
    EXPECT_FALSE(fresh.cursorVisible);
}

// Line-drawing sets as terminfo describes two terminals: xterm's
// (designating G0, no solid block) and the Linux console's (G1 made the
// line-drawing set once, then shift out and in, with the block).
LineDrawing XtermLines() {
    return ParseLineDrawing("``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B", "");
}
LineDrawing ConsoleLines() {
    return ParseLineDrawing("++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x0e", "\x0f",
                            "\x1b)0");
}

// What a terminal of the set shows for a byte of the screen: its table's
// byte, or the line-drawing piece of the same shape where the terminal
// has the set.
char32_t ExpectedGlyph(std::uint8_t byte, TerminalCharset set, const LineDrawing& lines) {
    const NarrowGlyph& glyph = NarrowGlyphsOf(set)[byte];
    if (lines.Glyph(glyph.lineDrawing) != 0) return Vt100Glyph(static_cast<unsigned char>(glyph.lineDrawing));
    return glyph.byte;
}

TEST(ScreenDiffCharsets, EveryByteArrivesAsOneCellOfTheTerminalsSet) {
    TextScreen screen = BlankScreen();
    for (int i = 0; i < TextScreen::kCells; ++i) {
        screen.bytes[2 * i] = static_cast<std::uint8_t>(i % 256);
        screen.bytes[2 * i + 1] = static_cast<std::uint8_t>(i % 128);
    }
    struct Case {
        const char* name;
        TerminalCharset set;
        LineDrawing lines;
    };
    const Case cases[] = {
        {"Latin-1, xterm's lines", TerminalCharset::Latin1, XtermLines()},
        {"Latin-1, the console's lines", TerminalCharset::Latin1, ConsoleLines()},
        {"Latin-9, no lines", TerminalCharset::Latin9, {}},
        {"ASCII, xterm's lines", TerminalCharset::Ascii, XtermLines()},
        {"ASCII, no lines", TerminalCharset::Ascii, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenDiff diff(ColourDepth::Ansi16);
        diff.SetCharset({c.set, c.lines});
        ModelTerminal term(c.set);
        term.Feed(c.lines.enable);
        Update(diff, screen, term);
        for (int r = 0; r < 25; ++r)
            for (int col = 0; col < 80; ++col)
                ASSERT_EQ(term.At(r, col).glyph, ExpectedGlyph(screen.Char(r, col), c.set, c.lines))
                    << r << "," << col;
        EXPECT_FALSE(term.lineDrawing) << "every update ends in the terminal's own set";
        EXPECT_EQ(term.lineDrawingEntered > 0, c.lines.Usable());
    }
}

TEST(ScreenDiffCharsets, FramesAndShadesInTheLineDrawingSetAndAsAscii) {
    TextScreen screen = BlankScreen();
    Put(screen, 2, 0, "╔══╗ ┌─┬─┐ ║▒█░ Müller è ß ½"_cp, 0x1F);
    struct Case {
        TerminalCharset set;
        LineDrawing lines;
        std::string shown;  // UTF-8
    };
    const Case cases[] = {
        {TerminalCharset::Latin1, XtermLines(), "┌──┐ ┌─┬─┐ │▒#. Müller è ß ½"},
        {TerminalCharset::Latin1, ConsoleLines(), "┌──┐ ┌─┬─┐ │▒█. Müller è ß ½"},
        {TerminalCharset::Latin9, {}, "+--+ +-+-+ |:#. Müller è ß ?"},
        {TerminalCharset::Ascii, {}, "+--+ +-+-+ |:#. Muller e s ?"},
    };
    for (const Case& c : cases) {
        ScreenDiff diff(ColourDepth::Ansi16);
        diff.SetCharset({c.set, c.lines});
        ModelTerminal term(c.set);
        term.Feed(c.lines.enable);
        Update(diff, screen, term);
        std::string row;
        for (int col = 0; col < 28; ++col) AppendUtf8(row, term.At(2, col).glyph);
        EXPECT_EQ(row, c.shown);
    }
}

TEST(ScreenDiffCharsets, TheLineDrawingSetIsEnteredOnlyBeforeItsCells) {
    TextScreen screen = BlankScreen();
    ScreenDiff diff(ColourDepth::Ansi16);
    diff.SetCharset({TerminalCharset::Latin1, XtermLines()});
    ModelTerminal term(TerminalCharset::Latin1);
    Update(diff, screen, term);
    // One run of cells: the frame pieces, a blank that stays in the set,
    // letters that leave it.
    Put(screen, 5, 10, "┌──┐ │ ab │"_cp, 0x1F);
    term.lineDrawingEntered = 0;
    std::string out = Update(diff, screen, term);
    EXPECT_EQ(term.lineDrawingEntered, 2) << "in for ┌──┐ │, out for ab, in for │";
    EXPECT_EQ(out.substr(out.find("\x1b(0")), "\x1b(0lqqk x \x1b(Bab \x1b(0x\x1b(B")
        << "blanks stay in the set; a blank outside it is written as it is";
    // Letters alone change nothing of the set.
    Put(screen, 5, 18, "cd"_cp, 0x1F);
    out = Update(diff, screen, term);
    EXPECT_EQ(out.find('\x1b', out.find('H') + 1), std::string::npos) << "no shift for letters: " << out;
}

TEST(ScreenDiff, TheHiddenCursorStandsOnTheFocus) {
    TextScreen screen = BlankScreen();
    screen.focus = {5, 10};
    ScreenDiff diff;
    ModelTerminal term;
    Update(diff, screen, term);
    EXPECT_FALSE(term.cursorVisible);
    EXPECT_EQ(term.row, 5);
    EXPECT_EQ(term.col, 10);
    EXPECT_EQ(Update(diff, screen, term), "") << "an unchanged screen sends nothing";

    screen.focus = {6, 10};
    term.ResetCounts();
    Update(diff, screen, term);
    EXPECT_EQ(term.cursorMoves, 1);
    EXPECT_EQ(term.cellsWritten, 0);
    EXPECT_EQ(term.row, 6);

    // Cells written elsewhere: the cursor goes back to the focus.
    Put(screen, 20, 0, "xyz", 0x07);
    Update(diff, screen, term);
    EXPECT_EQ(term.row, 6);
    EXPECT_EQ(term.col, 10);
    EXPECT_FALSE(term.cursorVisible);

    // The text cursor, while it shows, is where the user is.
    screen.cursor = {12, 40, true, 6, 7};
    Update(diff, screen, term);
    EXPECT_TRUE(term.cursorVisible);
    EXPECT_EQ(term.row, 12);
    EXPECT_EQ(term.col, 40);
    screen.cursor.visible = false;
    Update(diff, screen, term);
    EXPECT_FALSE(term.cursorVisible);
    EXPECT_EQ(term.row, 6);

    // Without a focus the cursor is hidden where it is.
    screen.focus = {};
    EXPECT_EQ(Update(diff, screen, term), "");
}

TEST(ScreenDiff, AFocusAskedToBeSeenShowsTheCursorThere) {
    TextScreen screen = BlankScreen();
    screen.focus = {3, 4};
    ScreenDiff diff;
    diff.ShowFocus(true);
    ModelTerminal term;
    Update(diff, screen, term);
    EXPECT_TRUE(term.cursorVisible);
    EXPECT_EQ(term.row, 3);
    EXPECT_EQ(term.col, 4);
    EXPECT_EQ(term.cursorShape, 3) << "the text cursor's shape, an underline";

    screen.cursor = {10, 12, true, 6, 7};
    Update(diff, screen, term);
    EXPECT_EQ(term.row, 10) << "the text cursor wins";
    EXPECT_EQ(term.col, 12);
    screen.cursor.visible = false;
    Update(diff, screen, term);
    EXPECT_TRUE(term.cursorVisible);
    EXPECT_EQ(term.row, 3);
    EXPECT_EQ(term.col, 4);

    screen.focus = {};
    Update(diff, screen, term);
    EXPECT_FALSE(term.cursorVisible) << "nothing current: nothing shown";
}

}  // namespace
}  // namespace vocatrek
