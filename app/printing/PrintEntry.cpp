#include "app/printing/PrintEntry.h"

#include <optional>
#include <string>
#include <string_view>

#include "ListDate.h"
#include "app/widgets/MenuBox.h"
#include "app/printing/PrintLayouts.h"
#include "app/screens/Viewer.h"
#include "store/records/StateFile.h"
#include "text/Cp437.h"
#include "tui/drawing/Panels.h"
#include "tui/controls/PopupMenu.h"
#include "tui/controls/StatusMessage.h"
#include "tui/drawing/WindowStack.h"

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

enum class PrintEnd { Back, Printed, Quit };

// The menu until it is left, a printout is taken, or Quit is chosen; a
// printer that stops or refuses the job is told and the menu offered
// again. The menu is closed when this returns.
PrintEnd PrintFromMenu(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    const PopupGuard menu = OpenMenuBox(ps, kMenu);
    for (;;) {
        const std::optional<std::int16_t> item = ChooseFromMenuBox(ps, kMenu);
        if (!item) return PrintEnd::Back;
        if (*item == kQuitItem) return PrintEnd::Quit;
        if (*item != kLabelItem && *item != kAllInfoItem) return PrintEnd::Back;  // "  Return to Prev. Menu"
        NamePrintJob(tk, ps.StateFile);
        bool printed = false;
        {
            const WindowGuard progress = OpenPrintProgress(tk, std::nullopt);
            printed = SendToPrinter(tk, Printout(*item, ps.record)) && FinishPrintJob(tk);
        }
        if (printed) return PrintEnd::Printed;
        StatusMessage(tk, kPrinterNotReady);
    }
}

}  // namespace

EntryPoint PrintEntry(ProgramState& ps) {
    if (!PrinterReady(ps.tk)) {
        StatusMessage(ps.tk, kPrinterNotReady);
        return EntryPoint::ViewerCommand;
    }
    switch (PrintFromMenu(ps)) {
        case PrintEnd::Back:
            return EntryPoint::ViewerCommand;
        case PrintEnd::Printed:
            SayPrinted(ps.tk, 1);
            return EntryPoint::ViewerCommand;
        case PrintEnd::Quit:
            break;
    }
    CloseStateFile(ps.io, ps.channel);
    ps.viewer.reset();
    return EntryPoint::QuitProgram;
}

}  // namespace vocatrek
