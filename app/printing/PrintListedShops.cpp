#include "app/printing/PrintListedShops.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/printing/PrintLayouts.h"
#include "app/printing/PrintListedPdf.h"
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

// The four runs of a state, then the PDF runs in PrintKind order.
constexpr std::string_view kItems[] = {
    "  Mailing Labels"_cp,  "  Phone Numbers"_cp, "  Fax Numbers"_cp,
    "  All Information"_cp, "  Label Sheet"_cp,   "  Envelopes"_cp,
    "  Cover Letters"_cp,   "  Return to Prev. Menu"_cp,
    "  Help"_cp,            "  Boss Key"_cp,      "  Quit Vocatrek"_cp,
};
constexpr std::int16_t kFirstPdfItem = 4, kReturnItem = 7, kHelpItem = 8, kBossKeyItem = 9, kQuitItem = 10;
static_assert(kFirstPdfItem == kPrintRunCount);
static_assert(kReturnItem - kFirstPdfItem == static_cast<int>(PrintKind::Letters) + 1);

// Panel 4 over rows 8 to 20, over the list, where the print menu of a
// state stands.
constexpr MenuBox kMenu = {.panel = PanelNumber::PrintListMenu, .top = 8, .height = 13,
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

// Pre: run is one that SendingOf gives a method for; anything but mailing labels is judged by the
// fax number.
bool SentTo(PrintRun run, const FoundShop& shop) {
    // The same test by which PrintRecords leaves a label out, so the shops offered are those that
    // got one.
    if (run == PrintRun::MailingLabels) return !AddressIsEmpty(UnpackRecord(shop.bytes));
    // A fax list has a line for every shop, with a fax number or not: of 5 shops printed, 3 with a
    // number, only 3 are offered.
    return !NumberDigits(shop.bytes, Field::Fax).empty();
}

// Every shop the list stood for is gone from the files since (another
// window changed them).
constexpr std::string_view kNoneLeft = "No shop of the list is left to print";

std::string RecordQuestion(std::size_t shops, ContactMethod method) {
    const std::string these = shops == 1 ? "this shop" : "these " + Counted(shops, "shop");
    return "Record " + these + " as sent today by " + std::string(MethodName(method)) + "? (Y/N)";
}

// After a run that sent something by method to these shops: the offer
// to record them as sent today, and the recording; the note that ends
// it, or none when they were not recorded (the caller's note says what
// was printed).
struct Offered {
    ListPrintEnd end = ListPrintEnd::Back;
    std::string note;  // Recorded: what was recorded
};

Offered OfferToRecord(ProgramState& ps, std::span<const FoundShop> sentTo, ContactMethod method) {
    std::vector<ContactedShop> shops;
    for (const FoundShop& shop : sentTo)
        shops.push_back({std::string(kStateTable[static_cast<std::size_t>(shop.stateRow)].file), shop.record,
                         shop.bytes});
    if (shops.empty() || !AskYesNo(ps.tk, RecordQuestion(shops.size(), method))) return {};
    const CalendarDate today = Today(ps.tk);
    const RecordedOnScreen recorded = RecordContactsOnScreen(ps, shops, today, method, {});
    switch (recorded.way) {
        case RecordedOnScreen::Way::Quit: return {.end = ListPrintEnd::Quit, .note = {}};
        case RecordedOnScreen::Way::GaveUp: return {};
        case RecordedOnScreen::Way::Recorded: break;
    }
    return {.end = ListPrintEnd::Recorded, .note = RecordedNote(recorded.result, method, today)};
}

// One of the four runs of a state over the shops.
ListPrintEnd PrintTextRun(ProgramState& ps, PrintRun run, const std::vector<FoundShop>& shops) {
    Toolkit& tk = ps.tk;
    const std::optional<int> printed =
        PrintRecords(tk, run, static_cast<int>(shops.size()),
                     [&shops](int n) { return UnpackRecord(shops[static_cast<std::size_t>(n - 1)].bytes); });
    if (!printed) {
        StatusMessage(tk, kPrinterNotReady);
        return ListPrintEnd::Back;
    }
    // Where it went is told unless the shops were recorded, which is
    // told instead.
    if (const std::optional<ContactMethod> method = SendingOf(run)) {
        std::vector<FoundShop> sentTo;
        for (const FoundShop& shop : shops)
            if (SentTo(run, shop)) sentTo.push_back(shop);
        const Offered offered = OfferToRecord(ps, sentTo, *method);
        if (offered.end == ListPrintEnd::Recorded) ShowStatusNote(tk, offered.note);
        if (offered.end != ListPrintEnd::Back) return offered.end;
    }
    SayPrinted(tk, *printed);
    return ListPrintEnd::Back;
}

// A PDF run over the shops, and the offer to record those it was for as
// sent by Mail: a label or an envelope went to each, a letter goes in an
// envelope.
ListPrintEnd PrintPdfRun(ProgramState& ps, PrintKind kind, const std::vector<FoundShop>& shops) {
    const std::optional<PdfRunDone> done = PrintListedPdf(ps, kind, shops);
    if (!done) return ListPrintEnd::Back;
    const Offered offered = OfferToRecord(ps, done->printedFor, ContactMethod::Mail);
    if (offered.end == ListPrintEnd::Quit) return offered.end;
    // Recorded, the count is the contacts': the path keeps the room.
    const std::string head = offered.end == ListPrintEnd::Recorded ? offered.note + "; " + std::string(KindWord(kind))
                             : done->written                       ? done->what
                                                                   : "Printed " + done->what;
    ShowStatusNote(ps.tk, PdfRunNote(head, *done));
    return offered.end;
}

}  // namespace

ListPrintEnd PrintListedShops(ProgramState& ps, const EveryListedShop& every, std::string_view jobName) {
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
        const std::vector<FoundShop> shops = every();
        if (shops.empty()) {
            ShowStatusNote(tk, kNoneLeft);
            continue;
        }
        NamePrintJob(tk, jobName);
        const ListPrintEnd end = *item < kFirstPdfItem
                                     ? PrintTextRun(ps, static_cast<PrintRun>(*item), shops)
                                     : PrintPdfRun(ps, static_cast<PrintKind>(*item - kFirstPdfItem), shops);
        if (end != ListPrintEnd::Back) return end;
    }
}

}  // namespace vocatrek
