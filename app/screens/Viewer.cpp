#include "app/screens/Viewer.h"

#include <array>
#include <optional>

#include "app/widgets/ScreenColours.h"
#include "app/screens/BossKey.h"
#include "app/widgets/Popups.h"
#include "app/screens/ShowHelp.h"
#include "app/screens/ViewerKeys.h"
#include "store/records/StateFile.h"
#include "text/Cp437.h"
#include "platform/KeyCodes.h"
#include "tui/controls/StatusMessage.h"
#include "tui/controls/ButtonBar.h"
#include "tui/drawing/Panels.h"
#include "tui/drawing/ScreenWriting.h"
#include "tui/Services.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {
namespace {

// The record window: rows 2..16, columns 5..54.
constexpr WindowSpec kRecordWindow{.top = 2, .left = 5, .bottom = 16, .right = 54,
                                   .attr = kRecordAttr, .border = 2, .shadow = WindowShadow::Right};
// "Functions": the panel reaches one row below its window; rows 3..23
// hold the seven buttons and row 24 is the panel's bottom edge.
constexpr PanelSpec kFunctionsPanel{.top = 2, .left = 60, .bottom = 24, .right = 76, .frame = 1,
                                    .attr = kRecordLabelAttr, .title = "Functions"};
constexpr WindowSpec kFunctionsWindow{.top = 2, .left = 60, .bottom = 23, .right = 76,
                                      .shadow = WindowShadow::Right};
// "Options": the three buttons in a row, rows 19..23, columns 7..52.
constexpr PanelSpec kOptionsPanel{.top = 19, .left = 7, .bottom = 23, .right = 52, .frame = 1,
                                  .attr = kRecordLabelAttr, .title = "Options"};
static_assert(FitsSaveArea(kFunctionsPanel, PanelNumber::ViewerFunctions));
static_assert(FitsSaveArea(kOptionsPanel, PanelNumber::ViewerOptions));

// Ties a button to the panel that holds it; the button's offsets count from the inside of that
// panel's frame, starting at 0.
struct ViewerButtonSpec {
    ViewerButtonId id;
    PanelNumber panel;
    ButtonSpec button;
};

// Every button is framed, bright white on blue, yellow when current.
constexpr ButtonSpec ViewerBox(ButtonSpec b) {
    b.frame = 1;
    b.normalAttr = kRecordLabelAttr;
    b.highlightAttr = kRecordDateAttr;
    return b;
}

// In button-number order, 1..10.
constexpr std::array<ViewerButtonSpec, 10> kViewerButtons = {{
    {ViewerButtonId::PageUp, PanelNumber::ViewerFunctions,
     ViewerBox({.rowOffset = 0, .label = "  Page UP  ", .hotKey = kKeyPgUp})},
    {ViewerButtonId::PageDown, PanelNumber::ViewerFunctions,
     ViewerBox({.rowOffset = 3, .label = "  Page DN  ", .hotKey = kKeyPgDn})},
    {ViewerButtonId::AddEntry, PanelNumber::ViewerFunctions,
     ViewerBox({.rowOffset = 6, .label = " Add Entry ", .hotKey = kKeyIns})},
    {ViewerButtonId::DeleteEntry, PanelNumber::ViewerFunctions,
     ViewerBox({.rowOffset = 9, .label = " Del Entry ", .hotKey = kKeyDel})},
    {ViewerButtonId::EditEntry, PanelNumber::ViewerFunctions,
     ViewerBox({.rowOffset = 12, .label = " Edit Entry", .hotKey = kKeyHome})},
    {ViewerButtonId::PrintEntry, PanelNumber::ViewerFunctions,
     ViewerBox({.rowOffset = 15, .label = "Print Entry", .hotKey = kKeyEnd})},
    {ViewerButtonId::StateMenu, PanelNumber::ViewerFunctions,
     ViewerBox({.rowOffset = 18, .label = " State Menu", .hotKey = kKeyUp})},
    {ViewerButtonId::Help, PanelNumber::ViewerOptions,
     ViewerBox({.columnOffset = 0, .label = "F1 - Help", .hotKey = kKeyF1})},
    {ViewerButtonId::BossKey, PanelNumber::ViewerOptions,
     ViewerBox({.columnOffset = 13, .label = "F2 - Boss Key", .hotKey = kKeyF2})},
    {ViewerButtonId::Quit, PanelNumber::ViewerOptions,
     ViewerBox({.columnOffset = 30, .label = "F10 - Quit", .hotKey = kKeyF10})},
}};
constexpr int kButtonCount = static_cast<int>(kViewerButtons.size());

// Each box lies inside its panel's frame, and the table is in number order.
constexpr bool ButtonsFit() {
    // Runs at compile time, so a button moved out of its panel stops the build. The Functions
    // panel is 23 rows high and 21 inside, so a button at row offset 18 can be at most three rows
    // tall.
    for (std::size_t i = 0; i < kViewerButtons.size(); ++i) {
        const ViewerButtonSpec& v = kViewerButtons[i];
        const PanelSpec& p =
            v.panel == PanelNumber::ViewerFunctions ? kFunctionsPanel : kOptionsPanel;
        const ButtonSpec& b = v.button;
        // ViewerCommand converts button numbers straight to ViewerButtonId, and kViewerBar covers
        // one unbroken run of them, so the numbers must follow the table from 1 without a gap.
        if (NumberOf(v.id) != static_cast<int>(i) + 1) return false;
        if (b.rowOffset < 0 || b.columnOffset < 0 || b.rowOffset + ButtonSpec::kHeight > p.Height() - 2 ||
            b.columnOffset + b.Width() > p.Width() - 2)
            return false;
    }
    return true;
}
static_assert(ButtonsFit());

struct ShownField {
    Field field;
    int row, col, attr;
};

constexpr std::array<ShownField, 12> kViewerFields = {{
    {Field::Name, 4, 17, kRecordAttr},
    {Field::Address, 5, 17, kRecordFieldAttr},
    {Field::City, 6, 17, kRecordFieldAttr},
    {Field::State, 6, 40, kRecordFieldAttr},
    {Field::Zip, 6, 43, kRecordFieldAttr},
    {Field::Attention, 8, 17, kRecordFieldAttr},
    {Field::Phone, 10, 17, kRecordAttr},
    {Field::Fax, 11, 17, kRecordFieldAttr},
    {Field::LastSent1, 12, 40, kRecordDateAttr},
    {Field::LastSent2, 12, 43, kRecordDateAttr},
    {Field::LastSent3, 12, 46, kRecordDateAttr},
    {Field::Misc, 14, 17, kRecordFieldAttr},
}};

struct Label {
    std::string_view text;
    int row, col, attr;
};

const std::array<Label, 10> kViewerLabels = {{
    {"NAME:", 4, 11, kRecordLabelAttr},
    {"ADDR:", 5, 11, kRecordLabelAttr},
    {"ATTN:", 8, 11, kRecordLabelAttr},
    {"PHONE:", 10, 10, kRecordLabelAttr},
    {"Last", 10, 43, kRecordLabelAttr},
    {"FAX:", 11, 12, kRecordLabelAttr},
    {"Sent Resumè"_cp, 11, 39, kRecordLabelAttr},
    {"/", 12, 42, kRecordDateAttr},
    {"/", 12, 45, kRecordDateAttr},
    {"MISC:", 14, 11, kRecordLabelAttr},
}};

// What a command that leaves the viewer does: where it goes, and whether
// the state file is closed first (Edit and Delete work on it still).
struct ViewerExit {
    EntryPoint next;
    bool closesStateFile;
};

// None for the buttons that keep the viewer up: paging, Help, Boss Key and Print Entry, which goes
// to another entry point but leaves the windows open.
std::optional<ViewerExit> ExitOf(ViewerButtonId button) {
    switch (button) {
        case ViewerButtonId::AddEntry: return ViewerExit{EntryPoint::AddEntry, true};
        case ViewerButtonId::DeleteEntry: return ViewerExit{EntryPoint::DeleteEntry, false};
        case ViewerButtonId::EditEntry: return ViewerExit{EntryPoint::EditEntry, false};
        case ViewerButtonId::StateMenu: return ViewerExit{EntryPoint::OpenStateList, true};
        case ViewerButtonId::Quit: return ViewerExit{EntryPoint::QuitProgram, true};
        default: return std::nullopt;
    }
}

// The bar is fixed, so a poll of it is never refused.
constexpr ButtonRange kViewerBar{.first = NumberOf(ViewerButtonId::PageUp), .count = kButtonCount};
static_assert(kViewerBar.Pollable());

// The commands refused on a read-only state. A new button that writes to the file belongs here
// too, or ViewerCommand will let it through.
bool ChangesTheFile(ViewerButtonId button) {
    return button == ViewerButtonId::AddEntry || button == ViewerButtonId::DeleteEntry ||
           button == ViewerButtonId::EditEntry;
}

}  // namespace

// C++ builds the members in the order the class declares them, whatever the order here, and
// destroys them in reverse. The declaration order therefore decides how the windows and panels
// stack and in which order they are taken down.
ViewerScreen::ViewerScreen(Toolkit& tk, PanelSaveAreas& areas)
    : recordWindow_(tk, kRecordWindow),
      functionsWindow_(tk, kFunctionsWindow),
      functionsPanel_(tk, NumberOf(PanelNumber::ViewerFunctions), kFunctionsPanel,
                      SaveAreaOf(areas, PanelNumber::ViewerFunctions)),
      options_(tk, areas, kOptionsPanel, PanelNumber::ViewerOptions) {
    HideMouse(tk);
    // Done in the body, when the members that put up both panels have been built, since a button
    // is defined by the number of its panel.
    for (const ViewerButtonSpec& b : kViewerButtons) DefineButton(tk, NumberOf(b.panel), NumberOf(b.id), b.button);
    // The wheel pages as the buttons do: down to the next shop (Page UP),
    // up to the previous one (Page DN).
    tk.buttons.wheelDownKey = kKeyPgUp;
    tk.buttons.wheelUpKey = kKeyPgDn;
    // A newly opened viewer starts with Help as the current button.
    ViewerButton = NumberOf(ViewerButtonId::Help);
}

std::string RecordNumberText(std::int16_t n) { return " " + std::to_string(n) + " "; }

void WriteRecordLine(Toolkit& tk, const RecordLineSpot& spot, std::int16_t current, std::int16_t count) {
    constexpr std::string_view kLine = " Record      of      ";
    constexpr int kOf = 13;  // where "of" stands in the line
    const std::string n = std::to_string(current), m = std::to_string(count);
    const int nAt = 7 + spot.shift, mAt = 15 + spot.shift;  // each " n " of the layout
    const int cells = static_cast<int>(kLine.size());
    // Each number where the layout puts it, while it leaves a blank before
    // "of" and stays within the line.
    if (nAt + 1 + static_cast<int>(n.size()) < kOf && mAt + 1 + static_cast<int>(m.size()) <= cells) {
        FastPrint(tk, spot.row, spot.col, kLine, spot.labelAttr);
        FastPrint(tk, spot.row, spot.col + nAt, RecordNumberText(current), spot.numberAttr);
        FastPrint(tk, spot.row, spot.col + mAt, RecordNumberText(count).substr(0, static_cast<std::size_t>(cells - mAt)),
                  spot.numberAttr);
        return;
    }
    // Else the words keep a blank either side of each number, in the same
    // cells: "Record 30001 of 30001".
    const std::string compact = "Record " + n + " of " + m;
    const int lead = static_cast<int>(compact.size()) < cells ? 1 : 0;
    FastPrint(tk, spot.row, spot.col, std::string(kLine.size(), ' '), spot.labelAttr);
    FastPrint(tk, spot.row, spot.col + lead, "Record", spot.labelAttr);
    const int at = spot.col + lead + 7;
    FastPrint(tk, spot.row, at, n, spot.numberAttr);
    FastPrint(tk, spot.row, at + static_cast<int>(n.size()) + 1, "of", spot.labelAttr);
    FastPrint(tk, spot.row, at + static_cast<int>(n.size()) + 4, m, spot.numberAttr);
}

EntryPoint OpenViewer(ProgramState& ps) {
    ps.viewer.emplace(ps.tk, ps.WindowSaveAreas);
    FastPrint(ps.tk, 2, 20, " Viewing Job Shops ", kRecordLabelAttr);
    OpenStateFile(ps.io, ps.channel, ps.StateFile, StateFileAccess::Browse);
    ps.RecordCount = CountRecords(ps.io, ps.channel);
    if (ps.RecordCount < ps.CurrentRecord) ps.CurrentRecord = ps.RecordCount;
    return EntryPoint::ShowRecord;
}

EntryPoint ShowRecord(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    if (ps.CurrentRecord == 0) ps.CurrentRecord = 1;
    ps.record = ReadRecord(ps.io, ps.channel, ps.CurrentRecord);
    ps.shownRecord = PackRecord(ps.record);
    // A shop shown is where the user is: on its name, first of the fields.
    static_assert(kViewerFields[0].field == Field::Name);
    tk.Screen().focus = {kViewerFields[0].row - 1, kViewerFields[0].col - 1};
    for (const ShownField& f : kViewerFields) FastPrint(tk, f.row, f.col, ps.record[f.field], f.attr);
    for (const Label& l : kViewerLabels) FastPrint(tk, l.row, l.col, l.text, l.attr);
    WriteRecordLine(tk, {.row = 16, .col = 19, .labelAttr = kRecordLabelAttr, .numberAttr = kRecordDateAttr},
                    ps.CurrentRecord, ps.RecordCount);
    return EntryPoint::ViewerCommand;
}

EntryPoint ViewerCommand(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    // A reference into ps.viewer: once the viewer is reset it dangles, so the code returns
    // straight after the reset and does not touch it again.
    std::int16_t& current = ps.viewer->ViewerButton;
    for (;;) {
        // 0 and 11 are the moves past either end of the bar.
        if (current <= 0 || current > kButtonCount) current = NumberOf(ViewerButtonId::Quit);
        const ButtonPoll poll = PollButtonBar(tk, current, kViewerBar).value();
        current = poll.current;
        std::int16_t chosen = poll.chosen;
        if (chosen == 0) {
            // Neither a button nor another key: there is nothing to serve, so the bar is polled
            // again.
            if (poll.otherKey == 0) continue;
            // Q is the State Menu button's key; the others have their own.
            if (!IsStateMenuKey(poll.otherKey)) {
                // An entry point means the key's work needs another step of the program. Without
                // one the viewer stays as it is and polls on.
                if (const std::optional<EntryPoint> next = ServeViewerKey(ps, poll.otherKey)) return *next;
                continue;
            }
            chosen = NumberOf(ViewerButtonId::StateMenu);
        }
        const auto button = static_cast<ViewerButtonId>(chosen);
        if (button != ViewerButtonId::StateMenu && button != ViewerButtonId::Quit) current = chosen;
        // Tested before ExitOf, so a refused command leaves the file open and the windows up.
        if (ChangesTheFile(button) && ps.channel.readOnly) {
            StatusMessage(tk, kReadOnlyMessage);
            continue;
        }
        if (const std::optional<ViewerExit> exit = ExitOf(button)) {
            if (exit->closesStateFile) CloseStateFile(ps.io, ps.channel);
            // Taken down for Edit and Delete as well, although the file stays open for them; they
            // start without the viewer's windows.
            ps.viewer.reset();
            return exit->next;
        }
        switch (button) {
            case ViewerButtonId::PageUp:
                // On the last record the number stays and the same record is read and painted
                // again.
                if (ps.CurrentRecord < ps.RecordCount) ++ps.CurrentRecord;
                return EntryPoint::ShowRecord;
            case ViewerButtonId::PageDown:
                // May leave 0 for a moment; ShowRecord corrects it before reading.
                --ps.CurrentRecord;
                return EntryPoint::ShowRecord;
            case ViewerButtonId::PrintEntry:
                return EntryPoint::PrintEntry;
            case ViewerButtonId::Help:
                // The help window puts back the cells it covered, so the loop goes on without
                // painting the record again.
                ShowHelp(ps, HelpText::ViewerHelp);
                break;
            case ViewerButtonId::BossKey:
                BossKey(ps);
                break;
            default:
                break;
        }
    }
}

}  // namespace vocatrek
