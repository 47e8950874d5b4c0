#include "app/printing/PrintRuns.h"

#include <string>

#include "ListDate.h"
#include "app/printing/PrintLayouts.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

namespace {

// A paged list page holds 59 list lines; a full-information page three
// records of 18 lines (the block and 5 empty lines).
constexpr std::int16_t kListFooterLine = 60;
constexpr std::int16_t kAllInfoLines = 18;
constexpr std::int16_t kAllInfoFooterLine = 55;
constexpr int kAllInfoGap = 5;

// One record of a run, with the page filling that follows it; false when
// the run leaves it out.
bool PrintRecord(PrintRun run, const JobShopRecord& record, std::int16_t& pageLine, std::string& out) {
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

}  // namespace

bool AddressIsEmpty(const JobShopRecord& record) {
    return FitToWidth(record[Field::Address], Spec(Field::Address).width).find_first_not_of(' ') ==
           std::string::npos;
}

std::optional<int> PrintRecords(Toolkit& tk, PrintRun run, int count,
                                const std::function<JobShopRecord(int n)>& recordAt) {
    const WindowGuard progress = OpenPrintProgress(tk, count);
    std::int16_t pageLine = 1;
    int shops = 0;
    for (int n = 1;; ++n) {
        const JobShopRecord record = recordAt(n);
        CountPrintProgress(tk, n);
        std::string out;
        if (PrintRecord(run, record, pageLine, out)) ++shops;
        if (n == count) {
            // The last page is filled like every other; a footer just
            // printed by the last record already closed it.
            if (run == PrintRun::MailingLabels)
                ListDateLabel(out, kListDate);
            else if (pageLine != 1)
                PageFooter(out, pageLine, kListDate);
        }
        if (!SendToPrinter(tk, out)) return std::nullopt;
        if (n == count) break;
    }
    // The job ends with the progress window still shown: a spooler may
    // take a moment to take it.
    if (!FinishPrintJob(tk)) return std::nullopt;
    return shops;
}

}  // namespace vocatrek
