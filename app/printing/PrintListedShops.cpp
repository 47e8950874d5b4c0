#include "app/printing/PrintListedShops.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/printing/PrintLayouts.h"
#include "app/printing/PrintRuns.h"
#include "app/widgets/FindPrompt.h"
#include "app/widgets/MenuBox.h"
#include "app/widgets/RecordOnScreen.h"
#include "text/Cp437.h"
#include "store/search/AlreadyListed.h"
#include "store/records/StateTable.h"
#include "tui/Services.h"
#include "tui/controls/StatusMessage.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

constexpr std::string_view kItems[] = {
    "  Mailing Labels"_cp,   "  Phone Numbers"_cp, "  Fax Numbers"_cp,
    "  All Information"_cp,  "  Return to Prev. Menu"_cp,
    "  Help"_cp,             "  Boss Key"_cp,      "  Quit Vocatrek"_cp,
};
constexpr std::int16_t kReturnItem = 4, kHelpItem = 5, kBossKeyItem = 6, kQuitItem = 7;
static_assert(kReturnItem == kPrintRunCount);

// Panel 4 over rows 8 to 17, over the list, as the print menu of a state.
constexpr MenuBox kMenu = {.panel = PanelNumber::PrintListMenu, .top = 8, .height = 10,
                           .title = "Print", .items = kItems, .helpItem = kHelpItem,
                           .bossKeyItem = kBossKeyItem, .help = HelpText::StateMenuHelp};
static_assert(FitsSaveArea(MenuBoxPanel(kMenu), kMenu.panel));

// The shops a run was for, which the run can be recorded as sent to: a
// label went to each shop with an address, a fax to each with a fax
// number. Phone lists and full information send nothing.
std::optional<ContactMethod> SendingOf(PrintRun run) {
    if (run == PrintRun::MailingLabels) return ContactMethod::Mail;
    if (run == PrintRun::FaxNumbers) return ContactMethod::Fax;
    return std::nullopt;
}

bool SentTo(PrintRun run, const FoundShop& shop) {
    if (run == PrintRun::MailingLabels) return !AddressIsEmpty(UnpackRecord(shop.bytes));
    return !NumberDigits(shop.bytes, Field::Fax).empty();
}

std::string RecordQuestion(std::size_t shops, ContactMethod method) {
    const std::string these = shops == 1 ? "this shop" : "these " + Counted(shops, "shop");
    return "Record " + these + " as sent today by " + std::string(MethodName(method)) + "? (Y/N)";
}

std::string RecordedNote(const ContactsRecorded& result, ContactMethod method, const CalendarDate& date) {
    std::string text = Counted(result.contacts, "contact") + " recorded: " + std::string(MethodName(method)) + " " +
                       ShortDate(date);
    if (result.alreadyRecorded > 0) text += "; " + std::to_string(result.alreadyRecorded) + " already";
    if (result.vanished > 0) text += "; " + std::to_string(result.vanished) + " changed elsewhere: not recorded";
    return text;
}

// After a run that sent something: the offer to record the shops it was
// for, and the recording.
ListPrintEnd OfferToRecord(ProgramState& ps, std::span<const FoundShop> listed, PrintRun run) {
    const std::optional<ContactMethod> method = SendingOf(run);
    if (!method) return ListPrintEnd::Back;
    std::vector<ContactedShop> shops;
    for (const FoundShop& shop : listed)
        if (SentTo(run, shop))
            shops.push_back({std::string(kStateTable[static_cast<std::size_t>(shop.stateRow)].file), shop.record,
                             shop.bytes});
    if (shops.empty() || !AskYesNo(ps.tk, RecordQuestion(shops.size(), *method))) return ListPrintEnd::Back;
    const CalendarDate today = Today(ps.tk);
    const RecordedOnScreen recorded = RecordContactsOnScreen(ps, shops, today, *method, {});
    switch (recorded.way) {
        case RecordedOnScreen::Way::Quit: return ListPrintEnd::Quit;
        case RecordedOnScreen::Way::GaveUp: return ListPrintEnd::Back;
        case RecordedOnScreen::Way::Recorded: break;
    }
    ShowStatusNote(ps.tk, RecordedNote(recorded.result, *method, today));
    return ListPrintEnd::Recorded;
}

}  // namespace

ListPrintEnd PrintListedShops(ProgramState& ps, std::span<const FoundShop> shops, std::string_view jobName) {
    Toolkit& tk = ps.tk;
    if (!PrinterReady(tk)) {
        StatusMessage(tk, kPrinterNotReady);
        return ListPrintEnd::Back;
    }
    HideMouse(tk);
    const PopupGuard menu = OpenMenuBox(ps, kMenu);
    for (;;) {
        const std::optional<std::int16_t> item = ChooseFromMenuBox(ps, kMenu);
        if (!item || *item == kReturnItem) return ListPrintEnd::Back;
        if (*item == kQuitItem) return ListPrintEnd::Quit;
        const auto run = static_cast<PrintRun>(*item);
        NamePrintJob(tk, jobName);
        const std::optional<int> printed =
            PrintRecords(tk, run, static_cast<std::int16_t>(shops.size()),
                         [shops](std::int16_t n) { return UnpackRecord(shops[static_cast<std::size_t>(n - 1)].bytes); });
        if (!printed) {
            StatusMessage(tk, kPrinterNotReady);
            continue;
        }
        // Where it went is told unless the shops were recorded, which is
        // told instead.
        const ListPrintEnd end = OfferToRecord(ps, shops, run);
        if (end != ListPrintEnd::Back) return end;
        SayPrinted(tk, *printed);
    }
}

}  // namespace vocatrek
