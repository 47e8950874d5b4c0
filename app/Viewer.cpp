/*
 * Shows one record of the chosen state file at a time and carries out the button commands on it.
 * OpenViewer builds the screen and opens and counts the file, ShowRecord reads and paints
 * CurrentRecord, and ViewerCommand polls the buttons until one of them leads elsewhere. Paging
 * only changes CurrentRecord and goes back through ShowRecord, which reads the file again. The
 * open channel, the record and its number live in ProgramState, so the steps that follow can use
 * them.
 */
#include "app/Viewer.h"

#include <array>

#include "app/BossKey.h"
#include "app/ShowHelp.h"
#include "app/ViewerFind.h"
#include "store/StateFile.h"
#include "platform/Cp437.h"
#include "platform/KeyCodes.h"
#include "tui/ButtonBar.h"
#include "tui/Panels.h"
#include "tui/ScreenWriting.h"
#include "tui/Services.h"
#include "tui/WindowStack.h"

namespace vocatrek {
namespace {

// Text-mode attributes: the high digit is the background, the low digit the foreground. All four
// share background 1, blue.
constexpr int kLabelAttr = 0x1F;
constexpr int kRedAttr = 0x1C;
constexpr int kGreyAttr = 0x17;
constexpr int kYellowAttr = 0x1E;

// A row's place in the table plus one is the number that ViewerCommand switches on, so moving a
// row changes what its button does.
struct ViewerButtonSpec {
    std::string_view label;
    std::int16_t panel;
    int rowOffset;
    int colOffset;
    KeyCode hotKey;
};

// In button-number order, 1..10.
constexpr std::array<ViewerButtonSpec, 10> kViewerButtons = {{
    {"  Page UP  ", 2, 0, 0, kKeyPgUp},
    {"  Page DN  ", 2, 3, 0, kKeyPgDn},
    {" Add Entry ", 2, 6, 0, kKeyIns},
    {" Del Entry ", 2, 9, 0, kKeyDel},
    {" Edit Entry", 2, 12, 0, kKeyHome},
    {"Print Entry", 2, 15, 0, kKeyEnd},
    {" State Menu", 2, 18, 0, kKeyUp},
    {"F1 - Help", 4, 0, 0, kKeyF1},
    {"F2 - Boss Key", 4, 0, 13, kKeyF2},
    {"F10 - Quit", 4, 0, 30, kKeyF10},
}};

struct ShownField {
    Field field;
    int row, col, attr;
};

// The three LastSent parts start at columns 40, 43 and 46, which leaves columns 42 and 45 for the
// slashes in kViewerLabels.
constexpr std::array<ShownField, 12> kViewerFields = {{
    {Field::Name, 4, 17, kRedAttr},
    {Field::Address, 5, 17, kGreyAttr},
    {Field::City, 6, 17, kGreyAttr},
    {Field::State, 6, 40, kGreyAttr},
    {Field::Zip, 6, 43, kGreyAttr},
    {Field::Attention, 8, 17, kGreyAttr},
    {Field::Phone, 10, 17, kRedAttr},
    {Field::Fax, 11, 17, kGreyAttr},
    {Field::LastSent1, 12, 40, kYellowAttr},
    {Field::LastSent2, 12, 43, kYellowAttr},
    {Field::LastSent3, 12, 46, kYellowAttr},
    {Field::Misc, 14, 17, kGreyAttr},
}};

struct Label {
    std::string_view text;
    int row, col, attr;
};

const std::array<Label, 10> kViewerLabels = {{
    {"NAME:", 4, 11, kLabelAttr},
    {"ADDR:", 5, 11, kLabelAttr},
    {"ATTN:", 8, 11, kLabelAttr},
    {"PHONE:", 10, 10, kLabelAttr},
    {"Last", 10, 43, kLabelAttr},
    {"FAX:", 11, 12, kLabelAttr},
    {"Sent Resumè"_cp, 11, 39, kLabelAttr},
    {"/", 12, 42, kYellowAttr},
    {"/", 12, 45, kYellowAttr},
    {"MISC:", 14, 11, kLabelAttr},
}};

// Every way out of the viewer closes its panels, then its three windows.
void CloseViewer(Toolkit& tk) {
    // CloseWindow is not told which window to close, so the three calls must match the three
    // OpenWindow calls in OpenViewer. The state file is left to the caller.
    ClosePanel(tk, 2);
    ClosePanel(tk, 4);
    CloseWindow(tk);
    CloseWindow(tk);
    CloseWindow(tk);
}

}  // namespace

std::string RecordNumberText(std::int16_t n) { return " " + std::to_string(n) + " "; }

EntryPoint OpenViewer(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    // OpenStateFile needs a closed channel. Closing one that is already closed does nothing, so
    // this works however the viewer is reached.
    CloseStateFile(ps.io, ps.Channel);
    OpenWindow(tk, 2, 5, 15, 50, kRedAttr, 2, 2, 2);
    FastPrint(tk, 2, 20, " Viewing Job Shops ", kLabelAttr);

    OpenStateFile(ps.io, ps.Channel, ps.StateFile);
    ps.RecordCount = CountRecords(ps.io, ps.Channel);
    // With record 7 current and only 6 left in the file, this shows record 6. An empty file gives
    // 0, which ShowRecord raises to 1.
    if (ps.RecordCount < ps.CurrentRecord) ps.CurrentRecord = ps.RecordCount;

    OpenWindow(tk, 2, 60, 22, 17, 0, 0, 2, 2);
    std::int16_t panel = 2;
    OpenPanel(tk, 60, 2, 76, 24, 1, kLabelAttr, "Functions", ps.SaveAreas.panel2, panel);
    OpenWindow(tk, 19, 7, 5, 46, 0, 0, 2, 2);
    panel = 4;
    OpenPanel(tk, 7, 19, 52, 23, 1, kLabelAttr, "Options", ps.SaveAreas.panel4, panel);
    HideMouse(tk);

    for (std::size_t i = 0; i < kViewerButtons.size(); ++i) {
        const ViewerButtonSpec& b = kViewerButtons[i];
        std::int16_t buttonPanel = b.panel;
        std::int16_t number = static_cast<std::int16_t>(i + 1);
        // The table holds the row offset first, but the call takes the column offset first.
        DefineButton(tk, buttonPanel, number, b.hotKey, 0, kYellowAttr, 1, kLabelAttr,
                     b.colOffset, b.rowOffset, b.label);
    }
    ps.ViewerButton = 8;
    return EntryPoint::ShowRecord;
}

EntryPoint ShowRecord(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    // Page DN on record 1 arrives here with 0, and so does an empty file; both become 1, because
    // records are numbered from 1.
    if (ps.CurrentRecord == 0) ps.CurrentRecord = 1;
    ps.Record = ReadRecord(ps.io, ps.Channel, ps.CurrentRecord);
    // Fields come at full width, so their padding wipes what the previous record left on the
    // screen.
    for (const ShownField& f : kViewerFields) FastPrint(tk, f.row, f.col, ps.Record[f.field], f.attr);
    for (const Label& l : kViewerLabels) FastPrint(tk, l.row, l.col, l.text, l.attr);
    // Printed again for each record to wipe the old numbers. From column 19 the text leaves six
    // blanks at columns 26 to 31 and six at 34 to 39, room for four digits with a space on either
    // side.
    FastPrint(tk, 16, 19, " Record      of      ", kLabelAttr);
    FastPrint(tk, 16, 26, RecordNumberText(ps.CurrentRecord), kYellowAttr);
    FastPrint(tk, 16, 34, RecordNumberText(ps.RecordCount), kYellowAttr);
    return EntryPoint::ViewerCommand;
}

EntryPoint ViewerCommand(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    for (;;) {
        if (ps.ViewerButton <= 0 || ps.ViewerButton > 10) ps.ViewerButton = 10;
        std::int16_t first = 1;
        std::int16_t chosen = 0;
        KeyCode otherKey = 0;
        PollButtonBar(tk, ps.ViewerButton, first, 10, chosen, otherKey);
        if (chosen == 0) {
            if (otherKey != 0 && FindFromViewer(ps, otherKey)) return EntryPoint::ShowRecord;
            continue;
        }
        // The chosen button is handed to the next poll. State Menu and Quit are not kept, as both
        // leave the viewer.
        if (chosen != 7 && chosen != 10) ps.ViewerButton = chosen;
        switch (chosen) {
            case 1:
                // Page UP goes to the higher record number and stays put on the last one.
                if (ps.CurrentRecord < ps.RecordCount) ++ps.CurrentRecord;
                return EntryPoint::ShowRecord;
            case 2:
                --ps.CurrentRecord;
                return EntryPoint::ShowRecord;
            case 3:
                CloseStateFile(ps.io, ps.Channel);
                CloseViewer(tk);
                return EntryPoint::AddEntry;
            case 4:
                // Delete and Edit leave with the state file still open, while Add closes it first.
                CloseViewer(tk);
                return EntryPoint::DeleteEntry;
            case 5:
                CloseViewer(tk);
                return EntryPoint::EditEntry;
            case 6:
                // PrintEntry needs the viewer on screen and the file open, so nothing is closed
                // here.
                return EntryPoint::PrintEntry;
            case 7:
                CloseStateFile(ps.io, ps.Channel);
                CloseViewer(tk);
                return EntryPoint::OpenStateList;
            case 8:
                ShowHelp(ps, HelpText::ViewerHelp);
                // Leaves only the switch; the loop then polls again without reading the record
                // anew.
                break;
            case 9:
                BossKey(ps);
                break;
            case 10:
                CloseStateFile(ps.io, ps.Channel);
                CloseViewer(tk);
                return EntryPoint::QuitProgram;
            default:
                break;
        }
    }
}

}  // namespace vocatrek
