// The terminal's cursor where the user is, as a screen reader or a
// braille display reads it: on the highlighted item of the state list and
// of a menu, on the shop's name in the viewer and on its buttons once the
// user moves along them, at the editing position of a field, on the
// current item of the list of shops found, on the current line of a help
// text, on a question of row 25. Hidden unless VOCATREK_CURSOR asks to
// see it; the field editor's cursor shows as it always has.

#include <gtest/gtest.h>

#include <string>

#include "support/MainProgram.h"
#include "support/ProgramSteps.h"
#include "support/PtyTerminal.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

struct Cell {
    int row = 0, col = 0;  // 1-based terminal cell
    bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cell& c) { return out << c.row << "," << c.col; }

// Where text first stands on the screen, moved by cols; row 0 when it is
// not shown.
Cell CellOf(const PtyTerminal& term, const std::string& text, int cols = 0) {
    for (int row = 1; row <= term.Rows(); ++row) {
        const std::string line = term.Row(row);
        const std::size_t at = line.find(text);
        if (at == std::string::npos) continue;
        // Columns are cells: count the UTF-8 characters before the text.
        int col = 1;
        for (std::size_t i = 0; i < at; ++i)
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
        return {row, col + cols};
    }
    return {};
}

Cell CursorCell(const PtyTerminal& term) { return {term.Cursor().row, term.Cursor().col}; }

// Waits until the cursor stands on the cell; fails with the screen if it
// does not come there.
void ExpectCursorComes(PtyTerminal& term, Cell cell, const std::string& what) {
    ASSERT_NE(cell.row, 0) << what << ": not on the screen\n" << term.ScreenText();
    EXPECT_TRUE(term.WaitUntil([&] { return CursorCell(term) == cell; }))
        << what << ": the cursor is at " << CursorCell(term) << ", not " << cell << "\n"
        << term.ScreenText();
}

// Menu items, the state list's and the shops found are written two
// blanks in from their first cell.
constexpr int kItemIndent = -2;

Launch ShopsLaunch() {
    return MainProgramLaunch(
        {{"AL.DAT", testing::RecordFile({testing::Record({.name = "ALPHA DESIGN", .address = "12 MAIN ST",
                                                          .city = "MOBILE", .zip = "36601"}),
                                         testing::Record({.name = "BRAVO CAD WORKS", .address = "3 OAK ST",
                                                          .city = "HUNTSVILLE", .zip = "35801"})})}});
}

TEST(ScreenReaderCursor, TheStateListAndTheStateMenu) {
    PtyTerminal term(ShopsLaunch());
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    ExpectCursorComes(term, CellOf(term, "Massachusetts", kItemIndent), "the start item");
    EXPECT_FALSE(term.Cursor().visible) << "hidden unless asked for";
    term.Key(VTERM_KEY_HOME);
    ExpectCursorComes(term, CellOf(term, "Alabama", kItemIndent), "Home");
    term.Key(VTERM_KEY_DOWN);
    ExpectCursorComes(term, CellOf(term, "Alaska", kItemIndent), "Down");
    term.Key(VTERM_KEY_RIGHT);
    ExpectCursorComes(term, CellOf(term, "Indiana", kItemIndent), "Right");

    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("View/Edit/Add Shops")) << term.ScreenText();
    ExpectCursorComes(term, CellOf(term, "  Help ", 0), "the state menu opens on Help");
    term.Key(VTERM_KEY_UP);
    term.Key(VTERM_KEY_UP);
    ExpectCursorComes(term, CellOf(term, "View/Edit/Add Shops", kItemIndent), "two up");
    // Back to the list: the cursor on the state chosen.
    term.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(term.WaitUntil([&] { return term.ScreenText().find("View/Edit") == std::string::npos; }));
    ExpectCursorComes(term, CellOf(term, "Massachusetts", kItemIndent), "the state list again, on its start");
    EXPECT_FALSE(term.Cursor().visible);
}

TEST(ScreenReaderCursor, AskedForItIsSeenOnTheCurrentItem) {
    Launch launch = ShopsLaunch();
    launch.env["VOCATREK_CURSOR"] = "1";
    PtyTerminal term(launch);
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    term.Key(VTERM_KEY_HOME);
    ExpectCursorComes(term, CellOf(term, "Alabama", kItemIndent), "Home");
    EXPECT_TRUE(term.WaitUntil([&] { return term.Cursor().visible; })) << "shown where the user is";
}

TEST(ScreenReaderCursor, TheViewerItsButtonsAndTheHelpText) {
    PtyTerminal term(ShopsLaunch());
    ASSERT_NO_FATAL_FAILURE(OpenAlabamaViewer(term));
    ASSERT_TRUE(term.WaitForText("ALPHA DESIGN")) << term.ScreenText();
    ExpectCursorComes(term, CellOf(term, "ALPHA DESIGN"), "the shop's name");

    // Along the bar: from F1 - Help, the current button, to its right.
    term.Key(VTERM_KEY_RIGHT);
    ExpectCursorComes(term, CellOf(term, "F2 - Boss Key"), "Right to the boss key's button");
    term.Key(VTERM_KEY_LEFT);
    term.Key(VTERM_KEY_LEFT);
    ExpectCursorComes(term, CellOf(term, "State Menu", -1), "Left twice, the State Menu button");
    // A shop shown takes it back to the name.
    term.Key(VTERM_KEY_PAGEUP);
    ASSERT_TRUE(term.WaitForText("BRAVO CAD WORKS")) << term.ScreenText();
    ExpectCursorComes(term, CellOf(term, "BRAVO CAD WORKS"), "the next shop's name");

    // F1: the help text, its current line; Esc gives the viewer's back.
    term.Key(VTERM_KEY_FUNCTION(1));
    ASSERT_TRUE(term.WaitForText("Help!")) << term.ScreenText();
    const Cell firstLine{4, 21};  // the help window's inside, top left
    ExpectCursorComes(term, firstLine, "the help's first line");
    const std::string firstPage = term.Rows(4, 4, 21, 59);
    term.Key(VTERM_KEY_PAGEDOWN);
    ASSERT_TRUE(term.WaitUntil([&] { return term.Rows(4, 4, 21, 59) != firstPage; })) << term.ScreenText();
    EXPECT_EQ(CursorCell(term), firstLine) << "the next page's first line";
    term.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(term.WaitUntil([&] { return term.ScreenText().find("Help!") == std::string::npos; }));
    ExpectCursorComes(term, CellOf(term, "BRAVO CAD WORKS"), "the viewer again");
    EXPECT_FALSE(term.Cursor().visible);
    QuitFromViewer(term);
}

TEST(ScreenReaderCursor, TheFieldEditor) {
    PtyTerminal term(ShopsLaunch());
    ASSERT_NO_FATAL_FAILURE(OpenAlabamaViewer(term));
    term.Key(VTERM_KEY_HOME);  // Edit Entry
    ASSERT_TRUE(term.WaitForText("Editing Job Shops")) << term.ScreenText();
    const Cell name = CellOf(term, "ALPHA DESIGN");
    ExpectCursorComes(term, name, "the first field's first character");
    EXPECT_TRUE(term.Cursor().visible) << "the field editor shows its cursor";
    term.Key(VTERM_KEY_RIGHT);
    term.Key(VTERM_KEY_RIGHT);
    term.Key(VTERM_KEY_RIGHT);
    ExpectCursorComes(term, {name.row, name.col + 3}, "three to the right");
    term.Key(VTERM_KEY_ENTER);
    ExpectCursorComes(term, CellOf(term, "12 MAIN ST"), "the next field");
    EXPECT_TRUE(term.Cursor().visible);
}

TEST(ScreenReaderCursor, TheFindPromptAndTheShopsFound) {
    PtyTerminal term(ShopsLaunch());
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    term.Char('/');
    ASSERT_TRUE(term.WaitUntil([&] { return term.Row(25).starts_with("Find: "); })) << term.ScreenText();
    ExpectCursorComes(term, {25, 7}, "the find text's field");
    EXPECT_TRUE(term.Cursor().visible);
    for (char c : std::string("cad")) term.Char(static_cast<char32_t>(c));
    ExpectCursorComes(term, {25, 10}, "after three letters");
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("1 match")) << term.ScreenText();
    ExpectCursorComes(term, CellOf(term, "AL  BRAVO CAD WORKS", kItemIndent), "the shop found");
    EXPECT_FALSE(term.Cursor().visible);
}

TEST(ScreenReaderCursor, AQuestionOnTheStatusRow) {
    PtyTerminal term(ShopsLaunch());
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    term.Char('D');
    ASSERT_TRUE(term.WaitUntil([&] { return term.Row(25).starts_with("Due after how many days"); }))
        << term.ScreenText();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("2 shops due")) << term.ScreenText();
    ExpectCursorComes(term, CellOf(term, "AL  ALPHA DESIGN", kItemIndent), "the first shop due");
    term.Key(VTERM_KEY_DOWN);
    ExpectCursorComes(term, CellOf(term, "AL  BRAVO CAD WORKS", kItemIndent), "Down");

    term.Char('P');
    ASSERT_TRUE(term.WaitForText("Mailing Labels")) << term.ScreenText();
    term.Key(VTERM_KEY_HOME);
    ExpectCursorComes(term, CellOf(term, "Mailing Labels", kItemIndent), "the print menu's first item");
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("(Y/N)")) << term.ScreenText();
    ExpectCursorComes(term, CellOf(term, "Record these 2 shops"), "the question");
    term.Char('n');
    ASSERT_TRUE(term.WaitUntil([&] { return term.ScreenText().find("(Y/N)") == std::string::npos; }));
    ExpectCursorComes(term, CellOf(term, "  Help "), "the menu again, on its start");
}

}  // namespace
}  // namespace vocatrek::e2e
