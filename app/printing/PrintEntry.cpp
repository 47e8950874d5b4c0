#include "app/printing/PrintEntry.h"

#include <optional>
#include <string>
#include <string_view>

#include "ListDate.h"
#include "app/widgets/MenuBox.h"
#include "app/printing/PrintLayouts.h"
#include "app/screens/Viewer.h"
#include "store/StateFile.h"
#include "platform/Cp437.h"
#include "tui/Panels.h"
#include "tui/PopupMenu.h"
#include "tui/StatusMessage.h"
#include "tui/WindowStack.h"

namespace vocatrek {

namespace {

constexpr int kItemCount = 6;
constexpr std::string_view kItems[kItemCount] = {
    "  Print Mailing Label"_cp, "  Print All Information"_cp, "  Return to Prev. Menu"_cp,
    "  Help"_cp,                "  Boss Key"_cp,              "  Quit Vocatrek"_cp,
};
constexpr std::int16_t kLabelItem = 0, kAllInfoItem = 1, kHelpItem = 3, kBossKeyItem = 4,
                       kQuitItem = 5;

// The menu: panel 3 over rows 9 to 16.
constexpr MenuBox kMenu = {.panel = PanelNumber::RecordMenu, .top = 9, .height = 8,
                           .title = "Print", .items = kItems, .helpItem = kHelpItem,
                           .bossKeyItem = kBossKeyItem, .help = HelpText::ViewerHelp};
static_assert(FitsSaveArea(MenuBoxPanel(kMenu), kMenu.panel));

// The single full-information page: 13 block lines, then the footer from
// line 13 on, which makes it 66 lines long.
constexpr std::int16_t kAllInfoPageLine = 13;


// The chosen printout, or nothing when the choice prints nothing.
std::string Printout(std::int16_t choice, const JobShopRecord& record) {
    std::string out;
    if (choice == kLabelItem) {
        // Printed even without an address: the user asked for this one.
        MailingLabel(out, record);
        ListDateLabel(out, kListDate);
    } else {
        AllInfoBlock(out, record);
        std::int16_t pageLine = kAllInfoPageLine;
        PageFooter(out, pageLine, kListDate);
    }
    return out;
}

// The menu until it is left, a printout is taken, or Quit is chosen
// (true); a printer that stops is told and the menu offered again.
// The menu is closed when this returns.
bool PrintFromMenu(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    const PopupGuard menu = OpenMenuBox(ps, kMenu);
    for (;;) {
        const std::optional<std::int16_t> item = ChooseFromMenuBox(ps, kMenu);
        if (!item) return false;
        if (*item == kQuitItem) return true;
        if (*item != kLabelItem && *item != kAllInfoItem) return false;  // "  Return to Prev. Menu"
        NamePrintJob(tk, ps.StateFile);
        bool printed = false;
        {
            const WindowGuard progress = OpenPrintProgress(tk, std::nullopt);
            printed = SendToPrinter(tk, Printout(*item, ps.record));
        }
        if (printed) return false;
        StatusMessage(tk, kPrinterNotReady);
    }
}

}  // namespace

EntryPoint PrintEntry(ProgramState& ps) {
    if (!PrinterReady(ps.tk)) {
        StatusMessage(ps.tk, kPrinterNotReady);
        return EntryPoint::ViewerCommand;
    }
    if (!PrintFromMenu(ps)) return EntryPoint::ViewerCommand;
    CloseStateFile(ps.io, ps.channel);
    ps.viewer.reset();
    return EntryPoint::QuitProgram;
}

}  // namespace vocatrek
