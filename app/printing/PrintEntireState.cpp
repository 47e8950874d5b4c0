#include "app/printing/PrintEntireState.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/widgets/MenuBox.h"
#include "app/printing/PrintLayouts.h"
#include "app/printing/PrintRuns.h"
#include "store/records/StateFile.h"
#include "text/Cp437.h"
#include "tui/drawing/Panels.h"
#include "tui/controls/PopupMenu.h"
#include "tui/Services.h"
#include "tui/controls/StatusMessage.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

namespace {

constexpr int kItemCount = 8;
constexpr std::string_view kItems[kItemCount] = {
    "  Mailing Labels"_cp,        "  Phone Numbers"_cp, "  Fax Numbers"_cp,
    "  All Infomation"_cp,        "  Return to Prev. Menu"_cp,
    "  Help"_cp,                  "  Boss Key"_cp,      "  Quit Vocatrek"_cp,
};
// Items 0 to 3 are cast straight to PrintRun, so their order must follow that enum. Help and Boss
// Key have no branch in RunSubMenu and must be dealt with inside ChooseFromMenuBox.
constexpr std::int16_t kReturnItem = 4, kHelpItem = 5, kBossKeyItem = 6, kQuitItem = 7;

// The sub-menu: panel 4 over rows 8 to 17.
constexpr MenuBox kMenu = {.panel = PanelNumber::PrintStateMenu, .top = 8, .height = 10,
                           .title = "Print", .items = kItems, .helpItem = kHelpItem,
                           .bossKeyItem = kBossKeyItem, .help = HelpText::StateMenuHelp};
// Stops the build if the menu is made larger than the save area of its panel.
static_assert(FitsSaveArea(MenuBoxPanel(kMenu), kMenu.panel));

constexpr std::string_view kNothingToPrint = "No Entries in this State to Print !!!"_cp;

void RunPrint(ProgramState& ps, PrintRun run) {
    if (ps.RecordCount < 1) {
        StatusMessage(ps.tk, kNothingToPrint);
        return;
    }
    ps.CurrentRecord = 1;
    NamePrintJob(ps.tk, ps.StateFile);
    // CurrentRecord is the record being printed.
    const std::optional<int> shops = PrintRecords(ps.tk, run, ps.RecordCount, [&ps](int n) {
        ps.CurrentRecord = static_cast<std::int16_t>(n);
        ps.record = ReadRecord(ps.io, ps.channel, ps.CurrentRecord);
        return ps.record;
    });
    if (!shops) {
        StatusMessage(ps.tk, kPrinterNotReady);
        return;
    }
    SayPrinted(ps.tk, *shops);
}

// The sub-menu until it is left (false) or Quit is chosen (true); every
// run chosen meanwhile is printed.
bool RunSubMenu(ProgramState& ps) {
    for (;;) {
        const std::optional<std::int16_t> item = ChooseFromMenuBox(ps, kMenu);
        if (!item || *item == kReturnItem) return false;
        if (*item == kQuitItem) return true;
        RunPrint(ps, static_cast<PrintRun>(*item));
    }
}

}  // namespace

EntryPoint PrintEntireState(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    // Tested before anything is opened, so this return has nothing to undo.
    if (!PrinterReady(tk)) {
        StatusMessage(tk, kPrinterNotReady);
        return EntryPoint::StateMenu;
    }
    HideMouse(tk);
    PopupGuard menu = OpenMenuBox(ps, kMenu);

    OpenStateFile(ps.io, ps.channel, ps.StateFile, StateFileAccess::Browse);
    ps.RecordCount = CountRecords(ps.io, ps.channel);
    ps.CurrentRecord = 1;

    const bool quit = RunSubMenu(ps);
    // Closed before the quit test so that both ways out leave the channel closed, as the next
    // OpenStateFile requires.
    CloseStateFile(ps.io, ps.channel);
    if (!quit) return EntryPoint::StateMenu;
    // The quit path forgets the panels and closes this menu's window.
    ResetPanels(tk);
    menu.Forget();
    return EntryPoint::QuitProgram;
}

}  // namespace vocatrek
