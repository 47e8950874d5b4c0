#include "app/screens/MoreKeys.h"

#include <span>
#include <string_view>

#include "app/widgets/ScreenColours.h"
#include "app/screens/HelpTexts.h"
#include "app/screens/ShowHelp.h"
#include "app/widgets/Popups.h"
#include "text/Cp437.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek {

namespace {

// The help window's rectangle and colours, under its own title.
constexpr PanelSpec kKeysPanel{.top = 3, .left = 20, .bottom = 23, .right = 60, .frame = 1,
                               .attr = kListFrameAttr, .title = "More Keys"};
static_assert(FitsSaveArea(kKeysPanel, PanelNumber::MoreKeys));

struct KeyLine {
    int indent = 0;
    std::string_view text;  // code page 437
};

constexpr std::string_view kRule = "───────────────────────────────────"_cp;

constexpr KeyLine kStateListKeys[] = {
    {4, "ON THE STATE LIST -"},
    {5, "/   Find a Shop in Every State"},
    {5, "D   Shops Due for a Follow-up:"},
    {9, "never sent a résumé, or"_cp},
    {9, "last sent more days ago"},
    {9, "than you give (at first 30,"},
    {9, "or follow-up-days if set,"},
    {9, "as vocatrek due counts);"},
    {9, "oldest first; \"!\" marks"},
    {9, "one sent over twice as"},
    {9, "long ago"},
    {5, "W   Work Search: this Claim"},
    {9, "Week against the Minimum,"},
    {9, "the Last 12 Weeks"},
    {5, "?   These Keys"},
};

constexpr KeyLine kViewerKeys[] = {
    {4, "IN THE VIEWER -"},
    {5, "/   Find a Shop in this State"},
    {5, "n   Find the Next One (F3)"},
    {5, "N   The One Before (Shift+F3)"},
    {5, "S   Record a Contact: Date,"},
    {9, "Method, Position, Result,"},
    {9, "Reference, Person, Next and"},
    {9, "Note; Mail, Fax and E-mail"},
    {9, "set Last Sent; Esc Leaves"},
    {5, "H   This Shop's Contacts,"},
    {9, "the Newest First: Return"},
    {9, "Changes One, Del Removes It"},
    {5, "W   Work Search, as on the"},
    {9, "State List"},
    {5, "Q   Back to the State List"},
    {9, "(as the Up Arrow)"},
    {5, "?   These Keys"},
    {5, "The Mouse Wheel Pages: Down"},
    {9, "to the Next Shop, Up to the"},
    {9, "One Before"},
};

constexpr KeyLine kListKeys[] = {
    {4, "IN A LIST OF SHOPS -"},
    {5, "Return  View the Shop"},
    {5, "P       Print the Shops Listed;"},
    {13, "All of Them, as Text or"},
    {13, "as PDF: Label Sheet,"},
    {13, "Envelopes or Letters"},
    {13, "(Their Settings: See"},
    {13, "vocatrek set); after"},
    {13, "Labels, a Fax List or a"},
    {13, "PDF, Y Records Them as"},
    {13, "Sent Today"},
    {5, "Esc     Back to the States"},
};

constexpr KeyLine kEverywhereKeys[] = {
    {4, "EVERYWHERE -"},
    {5, "Ctrl+Z  Stop for Now: the"},
    {13, "Shell's fg Brings Back"},
    {13, "the Screen as it Was"},
    {5, "Ctrl+C  Quit at Once; what"},
    {13, "Half-typed is not Saved"},
    {5, "Mouse Wheel  Up and Down in"},
    {13, "Menus; Three Lines a"},
    {13, "Notch in a Help Text"},
};

void Add(std::vector<std::string>& lines, std::span<const KeyLine> block) {
    for (const KeyLine& line : block)
        lines.push_back(FitToWidth(std::string(static_cast<std::size_t>(line.indent), ' ') + std::string(line.text),
                                   kHelpLineWidth));
    lines.push_back(std::string(kHelpLineWidth, ' '));
}

}  // namespace

std::vector<std::string> MoreKeysLines(KeysFrom from) {
    std::vector<std::string> lines;
    lines.push_back(FitToWidth("    KEYS BEYOND THE HELP TEXTS", kHelpLineWidth));
    lines.push_back(FitToWidth("  " + std::string(kRule), kHelpLineWidth));
    lines.push_back(std::string(kHelpLineWidth, ' '));
    // kListKeys follows kStateListKeys in both orders, as the shop lists are opened from the state
    // list. Either way the result is 47 lines: 3 of heading, 40 of keys and 4 empty.
    if (from == KeysFrom::StateList) {
        Add(lines, kStateListKeys);
        Add(lines, kListKeys);
        Add(lines, kViewerKeys);
    } else {
        Add(lines, kViewerKeys);
        Add(lines, kStateListKeys);
        Add(lines, kListKeys);
    }
    Add(lines, kEverywhereKeys);
    return lines;
}

void ShowMoreKeys(ProgramState& ps, KeysFrom from) {
    const std::vector<std::string> lines = MoreKeysLines(from);
    ShowScrollingText(ps, kKeysPanel, PanelNumber::MoreKeys, lines);
}

}  // namespace vocatrek
