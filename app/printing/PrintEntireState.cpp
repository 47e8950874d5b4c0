#include "app/printing/PrintEntireState.h"

#include <optional>
#include <string>
#include <string_view>

#include "ListDate.h"
#include "app/widgets/MenuBox.h"
#include "app/printing/PrintLayouts.h"
#include "store/StateFile.h"
#include "platform/Cp437.h"
#include "tui/Panels.h"
#include "tui/PopupMenu.h"
#include "tui/Services.h"
#include "tui/StatusMessage.h"
#include "tui/WindowStack.h"

namespace vocatrek {

namespace {

enum class PrintRun { MailingLabels, PhoneNumbers, FaxNumbers, AllInformation };

constexpr int kItemCount = 8;
constexpr std::string_view kItems[kItemCount] = {
    "  Mailing Labels"_cp,        "  Phone Numbers"_cp, "  Fax Numbers"_cp,
    "  All Infomation"_cp,        "  Return to Prev. Menu"_cp,
    "  Help"_cp,                  "  Boss Key"_cp,      "  Quit Vocatrek"_cp,
};
constexpr std::int16_t kReturnItem = 4, kHelpItem = 5, kBossKeyItem = 6, kQuitItem = 7;

// The sub-menu: panel 4 over rows 8 to 17.
constexpr MenuBox kMenu = {.panel = PanelNumber::PrintStateMenu, .top = 8, .height = 10,
                           .title = "Print", .items = kItems, .helpItem = kHelpItem,
                           .bossKeyItem = kBossKeyItem, .help = HelpText::StateMenuHelp};
static_assert(FitsSaveArea(MenuBoxPanel(kMenu), kMenu.panel));

constexpr std::string_view kNothingToPrint = "No Entries in this State to Print !!!"_cp;

// A paged list page holds 59 list lines; a full-information page three
// records of 18 lines (the block and 5 empty lines).
constexpr std::int16_t kListFooterLine = 60;
constexpr std::int16_t kAllInfoLines = 18;
constexpr std::int16_t kAllInfoFooterLine = 55;
constexpr int kAllInfoGap = 5;

// All spaces as stored: an address of control bytes is not empty, it is
// printed (as spaces).
bool AddressIsEmpty(const JobShopRecord& record) {
    return FitToWidth(record[Field::Address], Spec(Field::Address).width).find_first_not_of(' ') ==
           std::string::npos;
}

// One record of a run, with the page filling that follows it; false when
// the run leaves it out.
bool PrintRecord(PrintRun run, const JobShopRecord& record, std::int16_t& pageLine,
                 std::string& out) {
    switch (run) {
        case PrintRun::MailingLabels:
            // A shop without an address cannot be mailed to.
            if (AddressIsEmpty(record)) return false;
            MailingLabel(out, record);
            return true;
        case PrintRun::PhoneNumbers:
        case PrintRun::FaxNumbers:
            if (run == PrintRun::PhoneNumbers)
                PhoneLine(out, record);
            else
                FaxLine(out, record);
            if (++pageLine == kListFooterLine) PageFooter(out, pageLine, kListDate);
            return true;
        case PrintRun::AllInformation:
            AllInfoBlock(out, record);
            for (int i = 0; i < kAllInfoGap; ++i) EmptyLine(out);
            pageLine = static_cast<std::int16_t>(pageLine + kAllInfoLines);
            if (pageLine == kAllInfoFooterLine) PageFooter(out, pageLine, kListDate);
            return true;
    }
    return false;
}

// Records 1 to RecordCount in record order under the progress window:
// how many shops were printed, or none when the printer stopped taking
// bytes, which ends the run at once (what it took stays printed), or
// refused the job.
std::optional<int> PrintRecords(ProgramState& ps, PrintRun run) {
    Toolkit& tk = ps.tk;
    const WindowGuard progress = OpenPrintProgress(tk, ps.RecordCount);
    std::int16_t pageLine = 1;
    int shops = 0;
    for (;;) {
        ps.record = ReadRecord(ps.io, ps.channel, ps.CurrentRecord);
        CountPrintProgress(tk, ps.CurrentRecord);
        std::string out;
        if (PrintRecord(run, ps.record, pageLine, out)) ++shops;
        if (ps.CurrentRecord == ps.RecordCount) {
            // The last page is filled like every other; a footer just
            // printed by the last record already closed it.
            if (run == PrintRun::MailingLabels)
                ListDateLabel(out, kListDate);
            else if (pageLine != 1)
                PageFooter(out, pageLine, kListDate);
        }
        if (!SendToPrinter(tk, out)) return std::nullopt;
        if (ps.CurrentRecord == ps.RecordCount) break;
        ++ps.CurrentRecord;
    }
    // The job ends with the progress window still shown: a spooler may
    // take a moment to take it.
    if (!FinishPrintJob(tk)) return std::nullopt;
    return shops;
}

void RunPrint(ProgramState& ps, PrintRun run) {
    if (ps.RecordCount < 1) {
        StatusMessage(ps.tk, kNothingToPrint);
        return;
    }
    ps.CurrentRecord = 1;
    NamePrintJob(ps.tk, ps.StateFile);
    const std::optional<int> shops = PrintRecords(ps, run);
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
    CloseStateFile(ps.io, ps.channel);
    if (!quit) return EntryPoint::StateMenu;
    // The quit path forgets the panels and closes this menu's window.
    ResetPanels(tk);
    menu.Forget();
    return EntryPoint::QuitProgram;
}

}  // namespace vocatrek
