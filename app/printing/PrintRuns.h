#pragma once
// The four print runs over a row of shops, each record in one of the
// printed layouts with the page filling of the paged lists: mailing
// labels (the list-date label after the last), a phone list, a fax list
// (59 lines a page) and full information (3 shops a page). A whole state
// and a list of shops are printed by the same runs.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "store/records/JobShopRecord.h"

namespace vocatrek {

struct Toolkit;

enum class PrintRun { MailingLabels, PhoneNumbers, FaxNumbers, AllInformation };

// The items of a print menu that choose the runs, in PrintRun order.
inline constexpr int kPrintRunCount = 4;

// All spaces as stored: an address of control bytes is not empty, it is
// printed (as spaces). A shop without an address gets no label.
bool AddressIsEmpty(const JobShopRecord& record);

// Records 1 to count (count >= 1) in order, recordAt(n) giving record n,
// under the progress window ("Record n of count": a state holds at most
// 32,767 records, a list of every state more); the job is ended with
// the window still shown. How many shops were printed, or none when the
// printer stopped taking bytes, which ends the run at once (what it took
// stays printed), or refused the job.
std::optional<int> PrintRecords(Toolkit& tk, PrintRun run, int count,
                                const std::function<JobShopRecord(int n)>& recordAt);

}  // namespace vocatrek
