// The contacts of a range in the log's order, read in bounded memory:
// the places sorted in memory and through runs in a temporary file give
// the same order, and the contacts chosen and read again by their places
// are those the whole history in memory gives, in its order.

#include "store/history/ContactOrder.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "store/history/ClaimWeeks.h"
#include "store/history/HistoryCsv.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek {
namespace {

int AnonymousFile() { return ::open("/tmp", O_TMPFILE | O_RDWR, 0600); }

std::vector<std::pair<std::int32_t, std::int64_t>> Visited(ContactOrder& order) {
    std::vector<std::pair<std::int32_t, std::int64_t>> seen;
    order.ForEach([&](const ContactPlace& p) { seen.emplace_back(p.day, p.offset); });
    return seen;
}

// Places of few days, scrambled: the order by day, one day's by offset,
// whether they stay in memory or go through runs of every length.
TEST(ContactOrderTest, PlacesComeBackByDayThenOffsetFromMemoryAndFromRuns) {
    std::mt19937 random(7);
    std::vector<ContactPlace> places;
    for (int k = 0; k < 500; ++k) {
        ContactPlace p;
        p.offset = static_cast<std::int64_t>(random() % 100000);
        p.day = static_cast<std::int32_t>(random() % 9);
        p.length = 100;
        places.push_back(p);
    }
    std::vector<std::pair<std::int32_t, std::int64_t>> expected;
    for (const ContactPlace& p : places) expected.emplace_back(p.day, p.offset);
    std::sort(expected.begin(), expected.end());
    PosixFileIo io;
    for (const std::size_t memory : {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{499},
                                     std::size_t{500}, ContactOrder::kMemoryPlaces}) {
        SCOPED_TRACE(memory);
        ContactOrder order(io, AnonymousFile, memory);
        for (const ContactPlace& p : places) order.Add(p);
        EXPECT_EQ(order.size(), places.size());
        EXPECT_EQ(Visited(order), expected);
        // As often as asked.
        EXPECT_EQ(Visited(order), expected);
    }
    ContactOrder inMemory(io, {}, 3);
    for (const ContactPlace& p : places) inMemory.Add(p);
    EXPECT_EQ(Visited(inMemory), expected);
}

const std::string kHeader = std::string(kHistoryHeader) + "\r\n";

Contact At(std::string_view state, const std::string& name, const CalendarDate& date, std::string_view note) {
    return ContactWith(state, PackRecord(testing::Shop(name)), date, ContactMethod::Mail, note);
}

// A history written mostly in date order but not wholly, with a damaged
// line, an empty one, an activity of no shop and a torn last line.
std::string MixedHistory() {
    std::string bytes = kHeader;
    bytes += HistoryLine(At("IL", "ACME CAD", {2026, 12, 1}, "first"));
    bytes += HistoryLine(At("TX", "ZETA", {2026, 12, 3}, "second"));
    bytes += HistoryLine(At("IL", "ACME CAD", {2026, 12, 2}, "recorded a day late"));
    bytes += "2026-12-02,IL,BROKEN,1,Nothing,,,,,,,,,,,,x\r\n";
    bytes += "\r\n";
    bytes += HistoryLine(ActivityContact({2026, 12, 3}, "job fair"));
    bytes += HistoryLine(At("CA", "WEST", {2026, 11, 20}, "before the range"));
    bytes += HistoryLine(At("IL", "BETA", {2026, 12, 3}, "same day, later line"));
    bytes += HistoryLine(At("TX", "ZETA", {2027, 1, 5}, "after the range"));
    bytes += "2026-12-04,IL,TORN";
    return bytes;
}

std::vector<std::string> Notes(const std::vector<Contact>& contacts) {
    std::vector<std::string> notes;
    for (const Contact& c : contacts) notes.push_back(c.note);
    return notes;
}

// The contacts chosen are those of the range and states that the history
// read whole holds, by date and one day's in the order written; a line
// that holds none is counted when every line is parsed.
TEST(ContactOrderTest, TheChosenContactsAreTheRangesInTheLogsOrder) {
    const std::string bytes = MixedHistory();
    const ContactHistory whole = ParseContactHistory(bytes);
    struct Case {
        CalendarDate from, to;
        std::vector<std::string> states;
        bool everyLine;
        long passedOver;  // of the lines parsed
    };
    const Case cases[] = {
        {{2026, 12, 1}, {2026, 12, 31}, {}, true, 2},
        {{2026, 12, 1}, {2026, 12, 31}, {"IL"}, true, 2},
        {{2026, 12, 2}, {2026, 12, 3}, {"TX", "CA"}, true, 2},
        {{2026, 11, 1}, {2027, 12, 31}, {}, true, 2},
        // A window parses only the lines its range may hold: the torn
        // line is always looked at, the damaged one of the 2nd is inside.
        {{2026, 12, 3}, {2026, 12, 3}, {}, false, 1},
        {{2026, 12, 1}, {2026, 12, 2}, {}, false, 2},
    };
    PosixFileIo io;
    for (const Case& c : cases) {
        SCOPED_TRACE(IsoDate(c.from) + " " + IsoDate(c.to));
        std::vector<std::string> expected;
        for (const Contact& contact : whole.contacts) {
            if (contact.date < c.from || c.to < contact.date) continue;
            if (!c.states.empty() && !contact.shop.state.empty() &&
                std::find(c.states.begin(), c.states.end(), contact.shop.state) == c.states.end())
                continue;
            expected.push_back(contact.note);
        }
        std::stable_sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
            auto date = [&](const std::string& note) {
                return std::find_if(whole.contacts.begin(), whole.contacts.end(),
                                    [&](const Contact& k) { return k.note == note; })
                    ->date;
            };
            return date(a) < date(b);
        });
        // Small blocks: lines cut by blocks and read again across them.
        HistoryReader reader(bytes, 64);
        ContactOrder order(io, AnonymousFile, 2);
        const ContactChoice choice{.from = c.from, .to = c.to, .states = c.states, .everyLine = c.everyLine};
        EXPECT_EQ(ChooseContacts(reader, choice, order), c.passedOver);
        std::vector<Contact> read;
        ForEachChosenContact(reader, order, [&](const Contact& contact, const ContactPlace&) { read.push_back(contact); });
        EXPECT_EQ(Notes(read), expected);
    }
}

// The weeks tallied from contacts given in the log's order keep as many
// of each week's contacts as asked and count them all.
TEST(ContactOrderTest, AWeekKeepsTheContactsAskedForAndCountsThemAll) {
    const std::vector<Contact> contacts = {At("IL", "ACME CAD", {2026, 11, 30}, "a"),
                                           At("IL", "BETA", {2026, 12, 1}, "b"),
                                           At("TX", "ZETA", {2026, 12, 2}, "c"),
                                           At("IL", "ACME CAD", {2026, 12, 9}, "d")};
    std::vector<ClaimWeek> weeks;
    ClaimWeekTally tally({2026, 12, 5}, {2026, 12, 19}, Weekday::Saturday, 2,
                         [&](ClaimWeek&& week) { weeks.push_back(std::move(week)); });
    EXPECT_EQ(tally.From(), (CalendarDate{2026, 11, 22}));
    for (const Contact& c : contacts) tally.Add(c);
    tally.Finish();
    ASSERT_EQ(weeks.size(), 3u);
    EXPECT_EQ(Notes(weeks[0].contacts), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(weeks[0].count, 3);
    EXPECT_EQ(weeks[0].employerContacts, 3);
    EXPECT_EQ(weeks[0].days, 3);
    EXPECT_EQ(weeks[1].count, 1);
    // ACME CAD both weeks.
    EXPECT_EQ(weeks[1].again, std::vector<std::string>{"ACME CAD"});
    EXPECT_EQ(weeks[2].count, 0);
    EXPECT_EQ(weeks[2].ends, (CalendarDate{2026, 12, 19}));
}

}  // namespace
}  // namespace vocatrek
