#include "app/screens/HelpTexts.h"

#include <span>
#include <string_view>

#include "text/Cp437.h"

namespace vocatrek {

namespace {

struct HelpLine {
    int indent = 0;
    std::string_view text;  // code page 437
};

// The separator under and over the headings: 35 single horizontal lines
// after an indent of 2.
constexpr std::string_view kRuleText = "───────────────────────────────────"_cp;
// Two columns of indent and 35 of rule make 37, exactly kHelpLineWidth. The count is in bytes:
// left in UTF-8 the same text would be 105 bytes, so this also catches a lost conversion.
static_assert(kRuleText.size() == 35);

constexpr HelpLine kEmptyLine{0, {}};
constexpr HelpLine kRuleLine{2, kRuleText};

// --- shared blocks ---

constexpr HelpLine kScroll[] = {
    {4, "Scrolling Through this Help Menu"},
    {2, "Can be Accomplished by Either"},
    {2, "Using the Page Up and Page Down"},
    {2, "Keys or By Using the Scroll bar on"},
    {2, "the Right of this Menu with a Mouse"},
};

// kEditEntryHelp spells this paragraph out with its own breaks, so a change of wording here has to
// be repeated there. Like the other blocks it has no empty line at either end; the tables set the
// gaps.
constexpr HelpLine kBoss[] = {
    {7, "This Option is for use when"},
    {7, "the Boss unexpectedly pops"},
    {7, "into your office while your"},
    {7, "fast at work looking for a new"},
    {7, "job!"},
    {7, "The Boss Key will quickly make"},
    {7, "it look as if you're inocently"},
    {7, "in a common word processor."},
};

constexpr HelpLine kQuit[] = {
    {4, "QUIT -"},
    {7, "To Return to the Previous"},
    {7, "Menu, Eithier Strike the ESC"},
    {7, "Key or Click the Left Mouse"},
    {7, "Button on the Upper-Left most"},
    {7, "Corner of the Menu."},
};

// At an indent of 7 a line has room for 30 characters, since 7 + 30 is kHelpLineWidth; the first
// line under this heading uses all 30, and a longer one stops the build.
constexpr HelpLine kMovement[] = {
    {4, "MOVEMENT -"},
    {7, "To Move Through the Selections"},
    {7, "of a POP-UP menu, Either Use"},
    {7, "the Arrow Keys, PgUp, PgDn,"},
    {7, "Home, End or use the Mouse to"},
    {7, "Place the Cursor directly on"},
    {7, "the Selection."},
};

// The indent of 13 is 7 plus the six characters of "Note: ", so the later lines start under the
// first word after it. kEditEntryHelp has a two-line version of its own and is not changed from
// here.
constexpr HelpLine kNote[] = {
    {7, "Note: The Arrow Keys do not"},
    {13, "Work inside the Help"},
    {13, "Menus."},
};

constexpr HelpLine kSelection[] = {
    {4, "SELECTION -"},
    {7, "To Make a Selction From a"},
    {7, "POP-UP Menu, Either Strike"},
    {7, "Return or click the Left Mouse"},
    {7, "Button."},
};

// The keys of the field editor, shared by the edit and add texts.
constexpr HelpLine kKeys[] = {
    {3, "RETURN / DN ARROW -"},
    {7, "Save Information for the"},
    {7, "Current Line and go to the"},
    {7, "Next Line."},
    kEmptyLine,
    {3, "UP ARROW -"},
    {7, "Save Information for the"},
    {7, "Current Line and go to the"},
    {7, "Previous Line."},
    kEmptyLine,
    {3, "LEFT ARROW -"},
    {7, "Move the Cursor Left, Without"},
    {7, "Deleting the Previous"},
    {7, "Character."},
    kEmptyLine,
    {3, "RIGHT ARROW -"},
    {7, "Move the Cursor Right, Without"},
    {7, "Overwriting the Character that"},
    {7, "is Right of the Cursor."},
    kEmptyLine,
    {3, "BACK SPACE -"},
    {7, "Move the Cursor Left and"},
    {7, "Delete the Previous Character."},
    kEmptyLine,
    {3, "DELETE -"},
    {7, "Delete the Character Directly"},
    {7, "to the Right of the Cursor."},
    kEmptyLine,
    {3, "^END -"},
    {7, "Delete all Characters from the"},
    {7, "Cursor to the End of the Line."},
    kEmptyLine,
    {3, "INSERT -"},
    {7, "Toggle the Insert Mode On and"},
    {7, "Off, the Insert Mode allows"},
    {7, "the User to Insert Text into"},
    {7, "the Middle of a Line of Text."},
};

// One row of a text's table: one line, a run of empty lines, a shared
// block, or a run of rows that texts share.
struct HelpRow {
    HelpLine line;                    // a single line, when the others are unset
    std::span<const HelpLine> block;  // a shared block
    int emptyLines = 0;               // a run of empty lines
    // A pointer and a count rather than a span, because std::span needs a complete element type
    // and HelpRow is still incomplete inside its own definition.
    const HelpRow* rows = nullptr;    // shared rows
    std::size_t rowCount = 0;
};

constexpr HelpRow Line(int indent, std::string_view text) { return {{indent, text}, {}, 0}; }
constexpr HelpRow Rule() { return {kRuleLine, {}, 0}; }
// The count must be 1 or more to mark the row as a run; with 0 nothing is set and the row is read
// as a single line without text.
constexpr HelpRow Empty(int count = 1) { return {{}, {}, count}; }
constexpr HelpRow Block(std::span<const HelpLine> block) { return {{}, block, 0}; }
constexpr HelpRow Rows(std::span<const HelpRow> rows) { return {{}, {}, 0, rows.data(), rows.size()}; }

// Calls f for every line of the table, in order.
template <typename F>
constexpr void ForEachLine(std::span<const HelpRow> rows, F&& f) {
    for (const HelpRow& row : rows) {
        // The tests run from the kinds that have a mark to the one that has none. Asked first, the
        // plain line would swallow the others, as its indent of 0 and empty text are also what
        // they leave there.
        if (row.emptyLines > 0) {
            for (int i = 0; i < row.emptyLines; ++i) f(kEmptyLine);
        } else if (row.rows != nullptr) {
            // f goes down as the same object, not a copy, so a counter or vector it refers to
            // keeps collecting in table order. The nesting ends at kCommonCommands, which holds no
            // Rows entry.
            ForEachLine(std::span<const HelpRow>(row.rows, row.rowCount), f);
        } else if (!row.block.empty()) {
            for (const HelpLine& line : row.block) f(line);
        } else {
            f(row.line);
        }
    }
}

// Counts lines after flattening, not table rows: kCommonCommands has 15 rows but gives 33 lines,
// its kQuit block alone adding six. No string is built, so a static_assert can call it.
constexpr int LineCount(std::span<const HelpRow> rows) {
    int count = 0;
    ForEachLine(rows, [&](const HelpLine&) { ++count; });
    return count;
}

// A negative indent is refused because Padded converts it to an unsigned position, where it would
// become huge. The limit itself is allowed: "Selected by Either Moving the Mouse" has 35
// characters after an indent of 2, which gives 37 and passes.
constexpr bool AllLinesFit(std::span<const HelpLine> lines) {
    for (const HelpLine& line : lines)
        if (line.indent < 0 || line.indent + static_cast<int>(line.text.size()) > kHelpLineWidth)
            return false;
    return true;
}

constexpr bool AllLinesFit(std::span<const HelpRow> rows) {
    bool fit = true;
    // Each line is handed to the other overload as a span of one, so the rule for a fit is written
    // once. ForEachLine cannot be stopped early; after a first failure, fit && only skips the test
    // for the lines that remain.
    ForEachLine(rows, [&](const HelpLine& line) { fit = fit && AllLinesFit({&line, 1}); });
    return fit;
}

// --- the texts ---

// The closing section of the viewer and add texts.
constexpr HelpRow kCommonCommands[] = {
    Rule(),
    Line(12, "COMMON COMANDS"),
    Rule(),
    Empty(),
    Line(4, "The following commands are"),
    Line(4, "common to all POP-UP Menus:"),
    Empty(),
    Block(kQuit),
    Empty(2),
    Block(kMovement),
    Empty(),
    Block(kNote),
    Empty(),
    Block(kSelection),
    Empty(),
};

// Has the closing section written out instead of using kCommonCommands, since its gaps differ: two
// empty lines after the rule, four after kQuit and none between kMovement and kNote. The heading
// and the sentence under it are thus repeated, while the blocks stay shared.
constexpr HelpRow kStateMenuHelp[] = {
    Empty(),
    Block(kScroll),
    Empty(2),
    Rule(),
    Line(11, "STATE MENU OPTIONS"),
    Rule(),
    Empty(),
    Line(4, "PRINT ENTIRE STATE -"),
    Line(7, "Allows the user to print"),
    Line(7, "either Mailing Labels, Fax"),
    Line(7, "Numbers, Phone Numbers or All"),
    Line(7, "Information on all entries of"),
    Line(7, "the specified state to LPT1."),
    Empty(3),
    Line(4, "VIEW/EDIT/ADD SHOPS -"),
    Line(7, "Allows the user to page"),
    Line(7, "through all of the shops in"),
    Line(7, "the specified state with the"),
    Line(7, "option to either Add, Edit,"),
    Line(7, "Delete or Print each entry."),
    Empty(2),
    Line(4, "RETURN TO PREV. MENU -"),
    Line(7, "Returns the user to the Prev."),
    Line(7, "menu, allowing reselection of"),
    Line(7, "options."),
    Empty(2),
    Line(4, "HELP -"),
    Line(7, "Displays the Help Menu."),
    Empty(3),
    Line(4, "BOSS KEY -"),
    Block(kBoss),
    Empty(2),
    Line(4, "QUIT VOCATREK -"),
    Line(7, "Quits out of Vocatrek"),
    Empty(6),
    Rule(),
    Line(12, "COMMON COMANDS"),
    Rule(),
    Empty(2),
    Line(4, "The following commands are"),
    Line(4, "common to all POP-UP Menus:"),
    Empty(2),
    Block(kQuit),
    Empty(4),
    Block(kMovement),
    Block(kNote),
    Empty(),
    Block(kSelection),
};

constexpr HelpRow kViewerHelp[] = {
    Empty(),
    Block(kScroll),
    Empty(),
    Rule(),
    Empty(),
    Line(4, "Funtions and Options can be"),
    Line(2, "Selected by Either Moving the Mouse"),
    Line(2, "Cursor to the Appropriate Button"),
    Line(2, "and Clicking the Left Mouse Button,"),
    Line(2, "By Using the Left/Right Arrow Keys"),
    Line(2, "to Highlight the Appropriate Button"),
    Line(2, "and Striking Return or By Simply"),
    Line(2, "Striking the Appropriate Key from"),
    Line(2, "the Keyboard (See below)."),
    Empty(),
    Rule(),
    Line(15, "FUNCTIONS"),
    Rule(),
    Empty(),
    Line(3, "PAGE UP -   (PAGE UP KEY)"),
    Line(7, "Views the Next Record."),
    Empty(),
    Line(3, "PAGE DN -   (PAGE DN KEY)"),
    Line(7, "Views the Previous Record."),
    Empty(),
    Line(3, "ADD ENTRY -   (INSERT KEY)"),
    Line(7, "Add Another Entry to the State"),
    Line(7, "that is Currently Being"),
    Line(7, "Viewed."),
    Empty(),
    Line(3, "DEL ENTRY -   (DELETE KEY)"),
    Line(7, "Delete the Current Entry of"),
    Line(7, "the State that is Currently"),
    Line(7, "Being Viewed."),
    Empty(2),
    Line(3, "EDIT ENTRY -   (HOME KEY)"),
    Line(7, "Edit the Current Entry of the"),
    Line(7, "State that is Currently Being"),
    Line(7, "Viewed."),
    Empty(),
    Line(3, "PRINT ENTRY -   (END KEY)"),
    Line(7, "Print the Current Entry of the"),
    Line(7, "State that is Currently Being"),
    Line(7, "Viewed, With the Option of"),
    Line(7, "Printing Either a Mailing"),
    Line(7, "Label or of Printing All"),
    Line(7, "Information."),
    Empty(),
    Line(3, "STATE MENU -    (Q KEY)"),
    Line(7, "Returns the User to the State"),
    Line(7, "Menu."),
    Empty(2),
    Rule(),
    Line(16, "OPTIONS"),
    Rule(),
    Empty(),
    Line(4, "HELP -   (F1 KEY)"),
    Line(7, "Displays the Help Menu."),
    Empty(2),
    Line(4, "BOSS KEY -   (F2 KEY)"),
    Block(kBoss),
    Empty(2),
    Line(4, "QUIT -   (F10 KEY)"),
    Line(7, "Quits out of Vocatrek"),
    Empty(2),
    Rows(kCommonCommands),
};

constexpr HelpRow kEditEntryHelp[] = {
    Empty(),
    Block(kScroll),
    Empty(2),
    Rule(),
    Line(10, "EDIT ENTRY OPTIONS"),
    Rule(),
    Empty(),
    Line(4, "Upon Entering the EDIT ENTRY"),
    Line(2, "Option, the User will be Required"),
    Line(2, "to edit Various Information. The"),
    Line(2, "Following Keys are Supported:"),
    Empty(3),
    Block(kKeys),
    Empty(2),
    Rule(),
    Line(10, "EDIT ENTRY OPTIONS"),
    Rule(),
    Empty(),
    Line(3, "KEEP CHANGES -"),
    Line(7, "Saves the Record Just as it"),
    Line(7, "Appears in the Window After"),
    Line(7, "You Have Edited it."),
    Empty(),
    Line(3, "HELP -"),
    Line(7, "Displays the Help Menu."),
    Empty(),
    Line(3, "BOSS KEY -"),
    // This text breaks the boss-key paragraph differently from the
    // shared block, with a gap of two lines inside it.
    Line(7, "This Option is for use when"),
    Line(7, "the Boss unexpectedly pops"),
    Line(7, "into your office while your"),
    Line(7, "fast at work looking for a"),
    Empty(2),
    Line(7, "new job!"),
    Line(7, "The Boss Key will quickly make"),
    Line(7, "it look as if you're inocently"),
    Line(7, "in a common word processor."),
    Empty(3),
    Line(4, "QUIT VOCATREK -"),
    Line(7, "Quits out of Vocatrek"),
    Empty(2),
    Rule(),
    Line(12, "COMMON COMANDS"),
    Rule(),
    Empty(),
    Line(4, "The following commands are"),
    Line(4, "common to all POP-UP Menus:"),
    Empty(2),
    Block(kQuit),
    Empty(),
    Block(kMovement),
    Empty(),
    Line(5, "Note: The Arrow Keys do not"),
    Line(9, "Work inside the Help menus."),
    Empty(2),
    Block(kSelection),
    Empty(),
};

// The longest of the four: 133 lines, of which kKeys gives 37 and kCommonCommands 33. One line is
// left under kMaxHelpLines, so two more lines here, or in a block it uses, need that limit raised.
constexpr HelpRow kAddEntryHelp[] = {
    Empty(),
    Block(kScroll),
    Empty(2),
    Rule(),
    Line(10, "ADD ENTRY OPTIONS"),
    Rule(),
    Empty(),
    Line(4, "Upon Entering the ADD ENTRY"),
    Line(2, "Option, the User will be Required"),
    Line(2, "to Input Various Information. The"),
    Line(2, "Following Keys are Supported:"),
    Empty(3),
    Block(kKeys),
    Empty(),
    Rule(),
    Line(10, "ADD ENTRY OPTIONS"),
    Rule(),
    Empty(),
    Line(3, "SAVE & ADD ANOTHER -"),
    Line(7, "Saves the Previously Entered"),
    Line(7, "Entry and Returns the User to"),
    Line(7, "Add Another Entry."),
    Empty(),
    Line(3, "SAVE & RETURN TO VIEW -"),
    Line(7, "Saves the Previously Entered"),
    Line(7, "Entry and Returns the User to"),
    Line(7, "the View State Menu."),
    Empty(),
    Line(3, "ABORT & ADD ANOTHER -"),
    Line(7, "Returns the User to Add"),
    Line(7, "Another Entry WITHOUT Saving"),
    Line(7, "the Previously Entered Entry."),
    Empty(2),
    Line(3, "ABORT & RETURN TO VIEW -"),
    Line(7, "Returns the User to the View"),
    Line(7, "State Menu WITHOUT Saving the"),
    Line(7, "Previously Entered Entry."),
    Empty(),
    Line(4, "HELP -"),
    Line(7, "Displays the Help Menu."),
    Empty(),
    Line(4, "BOSS KEY -"),
    Block(kBoss),
    Empty(2),
    Line(4, "QUIT VOCATREK -"),
    Line(7, "Quits out of Vocatrek"),
    Empty(2),
    Rows(kCommonCommands),
};

// A line that does not fit would push text out of the panel, and a text
// longer than the slots would write past them: both are build errors.
static_assert(AllLinesFit(kScroll) && AllLinesFit(kBoss) && AllLinesFit(kQuit) &&
              AllLinesFit(kMovement) && AllLinesFit(kNote) && AllLinesFit(kSelection) &&
              AllLinesFit(kKeys));
static_assert(AllLinesFit(kStateMenuHelp) && AllLinesFit(kViewerHelp) &&
              AllLinesFit(kEditEntryHelp) && AllLinesFit(kAddEntryHelp));
static_assert(LineCount(kStateMenuHelp) <= kMaxHelpLines &&
              LineCount(kViewerHelp) <= kMaxHelpLines &&
              LineCount(kEditEntryHelp) <= kMaxHelpLines &&
              LineCount(kAddEntryHelp) <= kMaxHelpLines);

// Returns a view of the constant table, so nothing is copied and the result stays valid. A new
// HelpText needs a case here as well as its place in the two assertions above, or its lines reach
// Padded unchecked.
std::span<const HelpRow> Table(HelpText text) {
    switch (text) {
        case HelpText::StateMenuHelp: return kStateMenuHelp;
        case HelpText::ViewerHelp: return kViewerHelp;
        case HelpText::EditEntryHelp: return kEditEntryHelp;
        case HelpText::AddEntryHelp: return kAddEntryHelp;
    }
    return kStateMenuHelp;
}

std::span<const HelpLine> Lines(HelpBlock block) {
    switch (block) {
        case HelpBlock::Scroll: return kScroll;
        case HelpBlock::Boss: return kBoss;
        case HelpBlock::Quit: return kQuit;
        case HelpBlock::Movement: return kMovement;
        case HelpBlock::Note: return kNote;
        case HelpBlock::Selection: return kSelection;
        case HelpBlock::Keys: return kKeys;
    }
    return kScroll;
}

// Indent, text, and spaces up to the full width.
std::string Padded(const HelpLine& line) {
    std::string out(static_cast<std::size_t>(kHelpLineWidth), ' ');
    // As many spaces are replaced as characters put in, so the length stays 37: for {7, "job!"}
    // that is 7 spaces, the 4 characters and 26 spaces. It holds only while indent plus text fits,
    // since replace would otherwise lengthen the string, or throw for an indent beyond its end.
    out.replace(static_cast<std::size_t>(line.indent), line.text.size(), line.text);
    return out;
}

}  // namespace

std::vector<std::string> HelpTextLines(HelpText text) {
    std::vector<std::string> lines;
    ForEachLine(Table(text), [&](const HelpLine& line) { lines.push_back(Padded(line)); });
    return lines;
}

// Gives the block alone, without the empty lines that surround it in a text; kQuit yields six
// strings.
std::vector<std::string> HelpBlockLines(HelpBlock block) {
    std::vector<std::string> lines;
    for (const HelpLine& line : Lines(block)) lines.push_back(Padded(line));
    return lines;
}

}  // namespace vocatrek
