#include "app/screens/WorkSearchWindow.h"

#include "app/screens/ShopHistoryWindow.h"
#include "app/screens/ShowHelp.h"
#include "app/widgets/Popups.h"
#include "app/widgets/RecordOnScreen.h"
#include "app/widgets/ScreenColours.h"
#include "store/files/TemporaryFile.h"
#include "store/history/ClaimWeeks.h"
#include "store/history/ContactOrder.h"
#include "store/history/HistoryReader.h"
#include "store/settings/SettingsFile.h"
#include "text/Cp437.h"
#include "tui/controls/StatusMessage.h"

namespace vocatrek {

namespace {

// Rows 2..24, columns 2..79: 21 lines of 76 inside.
constexpr PanelSpec kWorkSearchPanel{.top = 2, .left = 2, .bottom = 24, .right = 79, .frame = 1,
                                     .attr = kListFrameAttr, .title = "Work Search"};
constexpr std::size_t kLineWidth = 76;
static_assert(FitsSaveArea(kWorkSearchPanel, PanelNumber::WorkSearch));
constexpr std::size_t kWeeksShown = 12;
constexpr std::size_t kContactsShown = 4;
constexpr int kLongestBar = 50;  // cells

std::string Counted(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// "1 of 3 employer contacts this week, on 1 day: 2 more by Saturday 01/09/27".
std::string Summary(const ClaimWeek& week, const Settings& claim) {
    const std::string by = std::string(WeekdayName(claim.weekEnds)) + " " + ShortDate(week.ends);
    const std::string days = ", on " + Counted(week.days, "day", "days");
    if (!claim.minimum)
        return Counted(week.employerContacts, "employer contact", "employer contacts") + " this week" + days +
               "; it ends " + by;
    std::string line = std::to_string(week.employerContacts) + " of " +
                       Counted(*claim.minimum, "employer contact", "employer contacts") + " this week" + days;
    const int more = week.Short(claim.minimum);
    return line + (more > 0 ? ": " + std::to_string(more) + " more by " + by : ": the minimum is met");
}

// "Mon 01/04/27  Mail       ACME CAD".
std::string ContactRow(const Contact& c) {
    std::string day(WeekdayName(WeekdayOf(c.date)).substr(0, 3));
    std::string method(MethodName(c.method));
    method.resize(10, ' ');
    return "  " + day + " " + ShortDate(c.date) + "  " + method + (c.shop.name.empty() ? c.note : c.shop.name);
}

// The bar of a week: a block a contact, or a block for two and a half
// block for one when the longest bar would not fit.
std::string Bar(int count, int perBlock) {
    std::string bar;
    for (int k = 0; k < count / perBlock; ++k) bar += "█"_cp;
    if (perBlock == 2 && count % 2 == 1) bar += "▌"_cp;
    return bar;
}

// The last week ending on the day that ends today's claim week, and the
// first of the weeks shown.
struct WeeksShown {
    CalendarDate firstEnd, thisEnd;
};
WeeksShown WeeksShownOn(const CalendarDate& today, Weekday weekEnds) {
    const CalendarDate thisEnd = WeekEnding(today, weekEnds);
    return {DateFromDays(DaysFromEpoch(thisEnd) - 7 * static_cast<long>(kWeeksShown - 1)), thisEnd};
}

// The window's lines of the weeks shown, oldest first, each keeping at
// least the contacts listed of its own.
std::vector<std::string> LinesOfWeeks(const std::vector<ClaimWeek>& weeks, const Settings& claim) {
    const ClaimWeek& week = weeks.back();
    std::vector<std::string> lines;
    // A summary too long for its line goes on after its colon.
    const std::string summary = Summary(week, claim);
    const std::size_t colon = summary.find(": ");
    if (summary.size() <= kLineWidth || colon == std::string::npos) {
        lines.push_back(summary);
    } else {
        lines.push_back(summary.substr(0, colon + 1));
        lines.push_back("  " + summary.substr(colon + 2));
    }
    const std::size_t top = lines.size();
    lines.push_back("This week:");
    std::size_t shown = 0;
    for (const Contact& c : week.contacts)
        if (shown++ < kContactsShown) lines.push_back(ContactRow(c));
    if (week.count == 0) lines.push_back("  none yet");
    if (week.count > static_cast<int>(kContactsShown))
        lines.push_back("  ... and " + std::to_string(week.count - static_cast<int>(kContactsShown)) +
                        " more: vocatrek log");
    while (lines.size() < top + 1 + kContactsShown + (top == 1 ? 1 : 0)) lines.emplace_back();
    lines.push_back("The last " + std::to_string(kWeeksShown) + " weeks, employer contacts:");
    int longest = 0;
    for (const ClaimWeek& w : weeks) longest = std::max(longest, w.employerContacts);
    const int perBlock = longest > kLongestBar ? 2 : 1;
    for (const ClaimWeek& w : weeks) {
        std::string row = "  " + ShortDate(w.ends) + "  " + Bar(w.employerContacts, perBlock);
        row += (w.employerContacts > 0 ? " " : "") + std::to_string(w.employerContacts);
        if (w.Short(claim.minimum) > 0) row += " (" + std::to_string(w.Short(claim.minimum)) + " short)";
        lines.push_back(row);
    }
    return lines;
}

// The weeks shown as the history holds them, read streaming in the log's
// order, each week keeping only the contacts listed.
std::vector<ClaimWeek> WeeksRead(ProgramState& ps, HistoryReader& reader, const WeeksShown& shown,
                                 Weekday weekEnds) {
    std::vector<ClaimWeek> weeks;
    ClaimWeekTally tally(shown.firstEnd, shown.thisEnd, weekEnds, kContactsShown,
                         [&](ClaimWeek&& week) { weeks.push_back(std::move(week)); });
    if (reader.head().present && reader.head().ours) {
        // Past the places held in memory, runs in a file of no name in
        // the temporary folder (the data may be read-only).
        ContactOrder order(ps.io,
                           [&] { return OpenTemporaryFile(ps.io, "the order of the weeks", ps.getenv("TMPDIR")); });
        ChooseContacts(reader, {.from = tally.From(), .to = shown.thisEnd, .states = {}, .everyLine = false}, order);
        ForEachChosenContact(reader, order, [&](const Contact& contact, const ContactPlace&) { tally.Add(contact); });
    }
    tally.Finish();
    return weeks;
}

}  // namespace

std::vector<std::string> WorkSearchLines(const ContactHistory& history, const Settings& claim,
                                         const CalendarDate& today) {
    const WeeksShown shown = WeeksShownOn(today, claim.weekEnds);
    return LinesOfWeeks(ClaimWeeks(history, shown.firstEnd, shown.thisEnd, claim.weekEnds), claim);
}

void ShowWorkSearch(ProgramState& ps) {
    HistoryReader reader(ps.io);
    if (reader.head().linkToNothing) {
        StatusMessage(ps.tk, kHistoryLinkToNothingMessage);
        return;
    }
    const Settings claim = SettingsInForce(ps.io, ps.getenv);
    const std::vector<ClaimWeek> weeks = WeeksRead(ps, reader, WeeksShownOn(Today(ps.tk), claim.weekEnds), claim.weekEnds);
    reader.Close();
    ShowScrollingText(ps, kWorkSearchPanel, PanelNumber::WorkSearch, LinesOfWeeks(weeks, claim));
}

}  // namespace vocatrek
