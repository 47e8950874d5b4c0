#include "app/printing/PrintEntry.h"

#include <span>
#include <string>
#include <string_view>

#include "ListDate.h"
#include "app/screens/BossKey.h"
#include "app/widgets/MenuBox.h"
#include "app/printing/PrintLayouts.h"
#include "app/screens/ShowHelp.h"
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
                           .title = "Print", .helpItem = kHelpItem, .bossKeyItem = kBossKeyItem,
                           .help = HelpText::ViewerHelp};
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

}  // namespace

EntryPoint PrintEntry(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    if (!PrinterReady(tk)) {
        StatusMessage(tk, kPrinterNotReady);
        return EntryPoint::ViewerCommand;
    }
    const auto items = SetMenuItems(ps.MenuItems, kItems);
    OpenMenuBox(ps, kMenu);

    for (;;) {
        ChooseFromMenuBox(ps, kMenu, items);
        if (ps.MenuOk == 0) {
            CloseMenuBox(ps, kMenu);
            return EntryPoint::ViewerCommand;
        }
        switch (ps.MenuChoice) {
            case kQuitItem:
                CloseMenuBox(ps, kMenu);
                CloseStateFile(ps.io, ps.Channel);
                CloseViewer(tk);
                return EntryPoint::QuitProgram;
            case kLabelItem:
            case kAllInfoItem: {
                NamePrintJob(tk, ps.StateFile);
                OpenPrintProgress(tk, std::nullopt);
                const bool printed = SendToPrinter(tk, Printout(ps.MenuChoice, ps.Record));
                ClosePrintProgress(tk);
                if (printed) {
                    CloseMenuBox(ps, kMenu);
                    return EntryPoint::ViewerCommand;
                }
                // The printer stopped: say so and offer the menu again.
                StatusMessage(tk, kPrinterNotReady);
                continue;
            }
            default:  // "  Return to Prev. Menu"
                CloseMenuBox(ps, kMenu);
                return EntryPoint::ViewerCommand;
        }
    }
}

}  // namespace vocatrek
