// The work-search log: which contacts a range holds, in what order, and
// the pages they make: 60 lines each, title and footer on every page, no
// block split between pages, no line over 78 characters, no control byte.

#include "cli/history/ContactLog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/JobShopRecords.h"

namespace vocatrek::cli {
namespace {

Contact ContactOn(const CalendarDate& date, const std::string& name, const std::string& state = "IL",
                  ContactMethod method = ContactMethod::Mail) {
    return ContactWith(state, PackRecord(testing::Shop(name)), date, method, "note of " + name);
}

std::vector<std::string> Names(const std::vector<Contact>& contacts) {
    std::vector<std::string> names;
    for (const Contact& c : contacts) names.push_back(c.shop.name);
    return names;
}

TEST(ContactLogTest, ARangeHoldsItsDaysAndStatesOldestFirst) {
    ContactHistory history;
    history.contacts = {ContactOn({2026, 12, 20}, "B DAY TWENTY"), ContactOn({2026, 12, 18}, "BEFORE"),
                        ContactOn({2026, 12, 19}, "FIRST DAY"),    ContactOn({2026, 12, 25}, "LAST DAY"),
                        ContactOn({2026, 12, 26}, "AFTER"),        ContactOn({2026, 12, 20}, "A DAY TWENTY, LATER"),
                        ContactOn({2026, 12, 21}, "TEXAS", "TX")};
    const LogRange week{{2026, 12, 19}, {2026, 12, 25}};
    EXPECT_EQ(Names(ContactsInRange(history, week, {})),
              (std::vector<std::string>{"FIRST DAY", "B DAY TWENTY", "A DAY TWENTY, LATER", "TEXAS", "LAST DAY"}));
    EXPECT_EQ(Names(ContactsInRange(history, week, {"TX"})), std::vector<std::string>{"TEXAS"});
    EXPECT_EQ(Names(ContactsInRange(history, {{2026, 12, 18}, {2026, 12, 18}}, {})),
              std::vector<std::string>{"BEFORE"});
    EXPECT_TRUE(ContactsInRange(history, week, {"CA"}).empty());
}

TEST(ContactLogTest, AContactIsOneBlockOfWhatAnOfficeAsksFor) {
    JobShopRecord shop = testing::Shop("COPPERLINE DESIGN ASSOC.");
    shop[Field::Attention] = "M. OKAFOR";
    const ContactDetails details{.position = "CAD drafter", .result = ContactResult::InterviewSet,
                                 .reference = "posting " + std::string(70, '7'), .person = "",
                                 .next = CalendarDate{2026, 12, 30}};
    const Contact mail =
        ContactWith("CA", PackRecord(shop), {2026, 12, 25}, ContactMethod::Mail, "r\x82sum\x82 v3", details);
    Settings claim = TypedSettings({});
    claim.claimant = "Dana Kirkeby";
    claim.claimId = "UI-2026-4471";
    const std::vector<std::string> lines = LogPages({mail}, {{2026, 12, 19}, {2026, 12, 25}}, claim);
    ASSERT_EQ(lines.size(), 60u);
    const std::vector<std::string> top(lines.begin(), lines.begin() + 21);
    EXPECT_EQ(top, (std::vector<std::string>{
                       "WORK-SEARCH CONTACT LOG                               12/19/2026 to 12/25/2026",
                       "Claimant: Dana Kirkeby                                     Claim: UI-2026-4471",
                       std::string(78, '-'),
                       "Week ending Saturday 12/26/2026",
                       "",
                       "Date:     Friday 12/25/2026",
                       "Employer: COPPERLINE DESIGN ASSOC.",
                       "Address:  12 MAIN ST",
                       "          SPRINGFIELD, CA 62701",
                       "Phone:    (217) 555-0100",
                       "Contact:  M. OKAFOR",
                       "Method:   Mail",
                       "Position: CAD drafter",
                       "Result:   Interview set",
                       "Job ref.: posting " + std::string(60, '7'),
                       "          " + std::string(10, '7'),
                       "Next:     Wednesday 12/30/2026",
                       "Note:     r\x82sum\x82 v3",
                       "",
                       "",
                       "",
                   }));
    EXPECT_EQ(lines[58], "1 contact                                                          Page 1 of 1");
    EXPECT_EQ(lines[59], "");
    // Without a claimant or an id, no line of them.
    EXPECT_EQ(LogPages({mail}, {{2026, 12, 19}, {2026, 12, 25}})[1], std::string(78, '-'));

    const Contact fax = ContactWith("CA", PackRecord(shop), {2026, 12, 25}, ContactMethod::Fax, "");
    EXPECT_EQ(LogPages({fax}, {{2026, 12, 25}, {2026, 12, 25}})[10], "Method:   Fax to (217) 555-0199");
    shop[Field::Fax] = "None";
    const Contact noFax = ContactWith("CA", PackRecord(shop), {2026, 12, 25}, ContactMethod::Fax, "");
    EXPECT_EQ(LogPages({noFax}, {{2026, 12, 25}, {2026, 12, 25}})[10], "Method:   Fax");
    const Contact fair = ActivityContact({2026, 12, 22}, "job fair");
    EXPECT_EQ(LogPages({fair}, {{2026, 12, 19}, {2026, 12, 25}})[5], "Employer: (a work-search activity, no employer)");
}

// Pages of 60 lines go by claim week: a week starts a page, a week of more
// blocks than a page holds goes on to the next; no block is split.
TEST(ContactLogTest, PagesAreSixtyLinesByClaimWeekAndNoBlockIsSplit) {
    struct Case {
        std::size_t firstWeek, secondWeek;  // contacts of the two weeks
        std::size_t pages;
    };
    // A page holds four blocks of thirteen lines under its five of top.
    const Case cases[] = {{1, 0, 1}, {4, 0, 1}, {5, 0, 2}, {1, 1, 2}, {4, 4, 2}, {5, 9, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstWeek) + " and " + std::to_string(c.secondWeek));
        std::vector<Contact> contacts;
        for (std::size_t k = 0; k < c.firstWeek; ++k) contacts.push_back(ContactOn({2026, 12, 25}, "SHOP " + std::to_string(k)));
        for (std::size_t k = 0; k < c.secondWeek; ++k) contacts.push_back(ContactOn({2026, 12, 28}, "NEXT " + std::to_string(k)));
        const std::vector<std::string> lines = LogPages(contacts, {{2026, 12, 19}, {2027, 1, 2}});
        ASSERT_EQ(lines.size(), c.pages * 60);
        std::size_t blocks = 0;
        for (std::size_t page = 0; page < c.pages; ++page) {
            const auto first = lines.begin() + static_cast<std::ptrdiff_t>(page * 60);
            EXPECT_EQ(first[0].rfind("WORK-SEARCH CONTACT LOG", 0), 0u);
            EXPECT_EQ(first[2].rfind("Week ending Saturday ", 0), 0u) << first[2];
            const std::string footer = first[58];
            EXPECT_NE(footer.find("Page " + std::to_string(page + 1) + " of " + std::to_string(c.pages)), std::string::npos)
                << footer;
            EXPECT_EQ(first[59], "");
            // Every block whole on its page, and of the page's week.
            const bool second = first[2].find("01/02/2027") != std::string::npos;
            for (int at = 0; at < 58; ++at) {
                if (first[at].rfind("Date:", 0) != 0) continue;
                ++blocks;
                ASSERT_LT(at + 11, 58);
                EXPECT_EQ(first[at + 11].rfind("Note:", 0), 0u);
                EXPECT_EQ(first[at + 1].find(second ? "NEXT" : "SHOP"), 10u) << first[at + 1];
            }
        }
        EXPECT_EQ(blocks, c.firstWeek + c.secondWeek);
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 78u) << line;
            EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char ch) {
                return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F;
            })) << line;
        }
    }
}

TEST(ContactLogTest, AControlByteInAShopsFieldIsPrintedAsABlank) {
    JobShopRecord shop = testing::Shop("TWO\r\nLINES\x1B[2J");
    const Contact c = ContactWith("IL", PackRecord(shop), {2026, 12, 25}, ContactMethod::Phone, "");
    EXPECT_EQ(LogPages({c}, {{2026, 12, 25}, {2026, 12, 25}})[5], "Employer: TWO  LINES [2J");
}

TEST(ContactLogTest, DatesCarryTheirWeekday) {
    EXPECT_EQ(LongDate({1970, 1, 1}), "Thursday 01/01/1970");
    EXPECT_EQ(LongDate({2026, 12, 25}), "Friday 12/25/2026");
    EXPECT_EQ(LongDate({2024, 2, 29}), "Thursday 02/29/2024");
    EXPECT_EQ(LongDate({1969, 12, 28}), "Sunday 12/28/1969");
}

// The claim weeks as a table: contacts and the weekday weeks end on,
// against the lines log --weeks prints.
TEST(ClaimWeeksTest, EachWeekIsOneLineOfItsEmployerContactsDaysAndActivities) {
    auto at = [](const CalendarDate& date, const std::string& name, ContactMethod method = ContactMethod::Mail) {
        return name.empty() ? ActivityContact(date, "job fair")
                            : ContactWith("MA", PackRecord(testing::Shop(name)), date, method, "");
    };
    struct Case {
        const char* what;
        std::vector<Contact> contacts;
        Weekday weekEnds;
        CalendarDate from, to;
        std::optional<int> minimum;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"across a month and a year end",
         {at({2026, 12, 28}, "ACME"), at({2026, 12, 31}, "BETA", ContactMethod::Phone), at({2027, 1, 1}, "GAMMA"),
          at({2027, 1, 2}, "")},
         Weekday::Saturday, {2026, 12, 27}, {2027, 1, 2}, 3,
         {"Week ending Saturday 01/02/2027: 3 employer contacts on 3 days, 1 activity"}},
        {"a minimum met on one day",
         {at({2027, 1, 5}, "ACME"), at({2027, 1, 5}, "BETA"), at({2027, 1, 5}, "GAMMA", ContactMethod::Online)},
         Weekday::Saturday, {2027, 1, 3}, {2027, 1, 9}, 3,
         {"Week ending Saturday 01/09/2027: 3 employer contacts on 1 day"}},
        {"short of the minimum, activities apart",
         {at({2027, 1, 4}, "ACME"), at({2027, 1, 6}, "BETA"), at({2027, 1, 7}, ""), at({2027, 1, 8}, "")},
         Weekday::Saturday, {2027, 1, 3}, {2027, 1, 9}, 3,
         {"Week ending Saturday 01/09/2027: 2 employer contacts on 2 days, 2 activities \u2014 1 short of 3"}},
        {"an empty week among others, no minimum",
         {at({2027, 1, 4}, "ACME"), at({2027, 1, 19}, "BETA")}, Weekday::Saturday, {2027, 1, 3}, {2027, 1, 23},
         std::nullopt,
         {"Week ending Saturday 01/09/2027: 1 employer contact on 1 day",
          "Week ending Saturday 01/16/2027: 0 employer contacts on 0 days",
          "Week ending Saturday 01/23/2027: 1 employer contact on 1 day"}},
        {"the same employer the week before",
         {at({2027, 1, 8}, "ACME"), at({2027, 1, 11}, "ACME", ContactMethod::Phone), at({2027, 1, 12}, "BETA")},
         Weekday::Saturday, {2027, 1, 10}, {2027, 1, 16}, 2,
         {"Week ending Saturday 01/16/2027: 2 employer contacts on 2 days; the week before too: ACME"}},
        {"weeks that end on Sunday",
         {at({2027, 1, 9}, "ACME"), at({2027, 1, 10}, "BETA"), at({2027, 1, 11}, "GAMMA")}, Weekday::Sunday,
         {2027, 1, 4}, {2027, 1, 11}, 2,
         {"Week ending Sunday 01/10/2027: 2 employer contacts on 2 days",
          "Week ending Sunday 01/17/2027: 1 employer contact on 1 day \u2014 1 short of 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContactHistory history;
        history.contacts = c.contacts;
        std::vector<std::string> lines;
        for (const ClaimWeek& week :
             ClaimWeeks(history, WeekEnding(c.from, c.weekEnds), WeekEnding(c.to, c.weekEnds), c.weekEnds))
            lines.push_back(WeekLine(week, c.weekEnds, c.minimum));
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
}  // namespace vocatrek::cli
