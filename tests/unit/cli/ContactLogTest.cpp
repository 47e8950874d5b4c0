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
    const Contact mail = ContactWith("CA", PackRecord(shop), {2026, 12, 25}, ContactMethod::Mail, "r\x82sum\x82 v3");
    const std::vector<std::string> lines = LogPages({mail}, {{2026, 12, 19}, {2026, 12, 25}});
    ASSERT_EQ(lines.size(), 60u);
    const std::vector<std::string> top(lines.begin(), lines.begin() + 12);
    EXPECT_EQ(top, (std::vector<std::string>{
                       "WORK-SEARCH CONTACT LOG                               12/19/2026 to 12/25/2026",
                       std::string(78, '-'),
                       "",
                       "Date:     Friday 12/25/2026",
                       "Employer: COPPERLINE DESIGN ASSOC.",
                       "Address:  12 MAIN ST",
                       "          SPRINGFIELD, CA 62701",
                       "Phone:    (217) 555-0100",
                       "Contact:  M. OKAFOR",
                       "Method:   Mail",
                       "Note:     r\x82sum\x82 v3",
                       "",
                   }));
    EXPECT_EQ(lines[58], "1 contact                                                          Page 1 of 1");
    EXPECT_EQ(lines[59], "");

    const Contact fax = ContactWith("CA", PackRecord(shop), {2026, 12, 25}, ContactMethod::Fax, "");
    EXPECT_EQ(LogPages({fax}, {{2026, 12, 25}, {2026, 12, 25}})[9], "Method:   Fax to (217) 555-0199");
    shop[Field::Fax] = "None";
    const Contact noFax = ContactWith("CA", PackRecord(shop), {2026, 12, 25}, ContactMethod::Fax, "");
    EXPECT_EQ(LogPages({noFax}, {{2026, 12, 25}, {2026, 12, 25}})[9], "Method:   Fax");
}

TEST(ContactLogTest, PagesAreSixtyLinesAndNoBlockIsSplit) {
    for (const std::size_t count : {1u, 5u, 6u, 7u, 12u, 13u, 40u}) {
        SCOPED_TRACE(count);
        std::vector<Contact> contacts;
        for (std::size_t k = 0; k < count; ++k) contacts.push_back(ContactOn({2026, 12, 25}, "SHOP " + std::to_string(k)));
        const std::vector<std::string> lines = LogPages(contacts, {{2026, 12, 19}, {2026, 12, 25}});
        const std::size_t pages = (count + 5) / 6;
        ASSERT_EQ(lines.size(), pages * 60);
        std::size_t blocks = 0;
        for (std::size_t page = 0; page < pages; ++page) {
            const auto first = lines.begin() + static_cast<std::ptrdiff_t>(page * 60);
            EXPECT_EQ(first[0].rfind("WORK-SEARCH CONTACT LOG", 0), 0u);
            const std::string footer = first[58];
            EXPECT_NE(footer.find("Page " + std::to_string(page + 1) + " of " + std::to_string(pages)), std::string::npos)
                << footer;
            EXPECT_EQ(footer.rfind(std::to_string(count) + (count == 1 ? " contact " : " contacts "), 0), 0u) << footer;
            EXPECT_EQ(first[57], "");
            EXPECT_EQ(first[59], "");
            // Every block whole on its page: its date line and, eight lines on, its note.
            for (int at = 0; at < 58; ++at) {
                if (first[at].rfind("Date:", 0) != 0) continue;
                ++blocks;
                ASSERT_LT(at + 7, 58);
                EXPECT_EQ(first[at + 7].rfind("Note:", 0), 0u);
            }
        }
        EXPECT_EQ(blocks, count);
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 78u) << line;
            EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
            })) << line;
        }
    }
}

TEST(ContactLogTest, AControlByteInAShopsFieldIsPrintedAsABlank) {
    JobShopRecord shop = testing::Shop("TWO\r\nLINES\x1B[2J");
    const Contact c = ContactWith("IL", PackRecord(shop), {2026, 12, 25}, ContactMethod::Phone, "");
    EXPECT_EQ(LogPages({c}, {{2026, 12, 25}, {2026, 12, 25}})[4], "Employer: TWO  LINES [2J");
}

TEST(ContactLogTest, DatesCarryTheirWeekday) {
    EXPECT_EQ(LongDate({1970, 1, 1}), "Thursday 01/01/1970");
    EXPECT_EQ(LongDate({2026, 12, 25}), "Friday 12/25/2026");
    EXPECT_EQ(LongDate({2024, 2, 29}), "Thursday 02/29/2024");
    EXPECT_EQ(LongDate({1969, 12, 28}), "Sunday 12/28/1969");
}

}  // namespace
}  // namespace vocatrek::cli
