#include "app/PrintEntry.h"

#include <span>
#include <string>
#include <string_view>

#include "ListDate.h"
#include "app/BossKey.h"
#include "app/PrintLayouts.h"
#include "app/ShowHelp.h"
#include "app/StateFile.h"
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

// The menu: a shadow window under panel 3, double frame, light red on
// light grey, rows 9 to 16 and columns 28 to 53.
constexpr int kMenuPanel = 3;
constexpr int kLeft = 28, kTop = 9, kRight = 53, kBottom = 16;
constexpr int kFrameAttr = 124;
constexpr int kTextAttr = 112;  // black on light grey, also the bar
constexpr int kColumnWidth = 24;
constexpr std::string_view kTitle = "Print"_cp;

// The viewer's panels and its three windows ("Options", "Functions", the
// record), closed in this order when the program is left from here.
constexpr int kViewerFunctionsPanel = 2, kViewerOptionsPanel = 4, kViewerWindows = 3;

// The single full-information page: 13 block lines, then the footer from
// line 13 on, which makes it 66 lines long.
constexpr std::int16_t kAllInfoPageLine = 13;

void CloseMenu(Toolkit& tk) {
    ClosePanel(tk, kMenuPanel);
    CloseWindow(tk);
}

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
    for (int i = 0; i < kItemCount; ++i) ps.MenuItems[i] = std::string(kItems[i]);

    OpenWindow(tk, kTop, kLeft, kBottom - kTop + 1, kRight - kLeft + 1, 0, 0, 2, 2);
    std::int16_t panel = kMenuPanel;
    OpenPanel(tk, kLeft, kTop, kRight, kBottom, 2, kFrameAttr, kTitle, ps.SaveAreas.panel3, panel);

    for (;;) {
        SetPanelAttr(tk, kMenuPanel, kTextAttr);
        std::int16_t number = kMenuPanel;
        std::int16_t start = kHelpItem;
        PopupMenu(tk, number, start, kColumnWidth, kItemCount, kTextAttr,
                  std::span<const std::string>(ps.MenuItems.data(), kItemCount), ps.MenuChoice,
                  ps.MenuOk);
        if (number == -1) ps.MenuOk = 0;  // a menu that could not run counts as left

        if (ps.MenuOk == 0) {
            CloseMenu(tk);
            return EntryPoint::ViewerCommand;
        }
        switch (ps.MenuChoice) {
            case kHelpItem:
                ShowHelp(ps, HelpText::ViewerHelp);
                continue;
            case kBossKeyItem:
                BossKey(ps);
                continue;
            case kQuitItem:
                CloseMenu(tk);
                CloseStateFile(ps.io, ps.Channel);
                ClosePanel(tk, kViewerFunctionsPanel);
                ClosePanel(tk, kViewerOptionsPanel);
                for (int i = 0; i < kViewerWindows; ++i) CloseWindow(tk);
                return EntryPoint::QuitProgram;
            case kLabelItem:
            case kAllInfoItem: {
                NamePrintJob(tk, ps.StateFile);
                OpenPrintProgress(tk, std::nullopt);
                const bool printed = SendToPrinter(tk, Printout(ps.MenuChoice, ps.Record));
                ClosePrintProgress(tk);
                if (printed) {
                    CloseMenu(tk);
                    return EntryPoint::ViewerCommand;
                }
                // The printer stopped: say so and offer the menu again.
                StatusMessage(tk, kPrinterNotReady);
                continue;
            }
            default:  // "  Return to Prev. Menu"
                CloseMenu(tk);
                return EntryPoint::ViewerCommand;
        }
    }
}

}  // namespace vocatrek
